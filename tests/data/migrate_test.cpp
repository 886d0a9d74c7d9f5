// orvale-db migrate: a data file of 100 000 records into the table of a database and back
// into empty files, with the dumps in the order of every key equal before and after; equal
// keys keep their order when the slots no longer follow it, and a file whose runs of equal
// keys ask for crossing orders still arrives whole.
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/fields.h"
#include "data_fixture.h"

namespace orv {
namespace {

constexpr int kRecords = 100000;

// Where two dumps first differ ("" when they are equal), short enough to be read.
std::string FirstDifference(const std::string& a, const std::string& b) {
  if (a == b) return "";
  size_t at = size_t(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
  size_t line = size_t(std::count(a.begin(), a.begin() + long(at), '\n')) + 1;
  size_t from = a.rfind('\n', at == 0 ? 0 : at - 1);
  from = from == std::string::npos ? 0 : from + 1;
  return "line " + std::to_string(line) + ": \"" + a.substr(from, a.find('\n', from) - from) +
         "\" became \"" + b.substr(from, b.find('\n', from) - from) + "\"";
}

class MigrateTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    // These tests are about the database whichever backend the others run on.
    if (!TestOnDatabase()) {
      ASSERT_NO_FATAL_FAILURE(UseNewDatabase());
    }
    // stock: CODE A6, GRP A3, NAME A30, QTY N8, PRICE 2/10; keys CODE, GRP (long runs of
    // equal keys), NAME then CODE.
    std::string dicc =
        Lines({"01**00stock", FieldLine(1, 6, 'A', "CODE"), FieldLine(1, 3, 'A', "GRP"),
               FieldLine(1, 30, 'A', "NAME"), FieldLine(1, 8, 'N', "QTY"),
               FieldLine(1, 10, '2', "PRICE"), "31<0001006", "31<0007003", "31<00100300001006"});
    for (const char* app : {"big", "back"}) {
      std::filesystem::create_directories(root_ / app / "data");
      std::filesystem::create_directories(root_ / app / "datas");
      Put(std::string(app) + "/data/MGDICC.DAT", dicc);
    }
  }
  // Runs orvale-db on application `app` (on the test's database when `on_database`): its
  // exit code; standard output and error go to *out.
  int Tool(const std::string& app, bool on_database, const std::string& args, std::string* out) {
    std::string why;
    PgCluster* c = TestCluster(&why);
    EXPECT_NE(c, nullptr) << why;
    std::string file = (root_ / "tool.out").string();
    std::string cmd = std::string(ORVALE_DB) + " --app " + (root_ / app).string() + " --prefix MG ";
    if (on_database && c)
      cmd += "--host " + c->socket_dir() + ":" + std::to_string(c->port()) + " --database " +
             database_ + " --user postgres ";
    cmd += args + " >" + file + " 2>&1";
    int rc = std::system(cmd.c_str());
    *out = Get("tool.out");
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  // Data file `file` dumped in the order of each of its three keys.
  std::string Dumps(const std::string& app, bool on_database, const std::string& file = "stock") {
    std::string all;
    for (int k = 1; k <= 3; ++k) {
      std::string out;
      std::string args = "dump " + file + " --key " + std::to_string(k);
      EXPECT_EQ(Tool(app, on_database, args, &out), 0) << out;
      all += out;
    }
    return all;
  }
};

TEST_F(MigrateTest, AHundredThousandRecordsIntoTheDatabaseAndBack) {
  // Inserted in a scrambled order of their codes, with texts beyond ASCII (given in UTF-8).
  {
    std::ofstream in(root_ / "records.txt", std::ios::binary);
    const char* words[] = {"Tornillo", "Tuerca ñ", "Arandela é", "Clavo €", "Bisagra"};
    char line[128];
    for (int i = 0; i < kRecords; ++i) {
      int code = int((uint64_t(i) * 7919) % kRecords);
      std::snprintf(line, sizeof line, "%06d%-3s%-30.30s%8d%10d\n", code,
                    ("G" + std::to_string(code % 37)).c_str(),
                    (std::string(words[code % 5]) + " " + std::to_string(code % 1000)).c_str(),
                    code % 500, code * 3 % 100000);
      in << line;
    }
  }
  std::string out;
  ASSERT_EQ(Tool("big", false, "load stock <" + (root_ / "records.txt").string(), &out), 0) << out;
  ASSERT_NE(out.find("100000 inserted, 0 with a duplicate key"), std::string::npos) << out;
  std::string before = Dumps("big", false);
  ASSERT_EQ(std::count(before.begin(), before.end(), '\n'), 3 * kRecords);

  ASSERT_EQ(Tool("big", true, "migrate to", &out), 0) << out;
  EXPECT_NE(out.find("orvale-db: stock: 100000 of 100000 records"), std::string::npos) << out;
  EXPECT_NE(out.find("stock: 100000 records copied"), std::string::npos) << out;
  EXPECT_EQ(FirstDifference(before, Dumps("big", true)), "");

  ASSERT_EQ(Tool("back", true, "migrate from", &out), 0) << out;
  EXPECT_EQ(FirstDifference(before, Dumps("back", false)), "");
  EXPECT_EQ(Tool("back", false, "check", &out), 0) << out;
}

TEST_F(MigrateTest, EqualKeysKeepTheirOrderAfterDeletesAndChanges) {
  // pairs: ID A2, X A1, Y A1; keys ID, X, Y. Written here on files, by this program.
  DataUseDatabase({});
  Put("pairs/data/MGDICC.DAT",
      Lines({"01**00pairs", FieldLine(1, 2, 'A', "ID"), FieldLine(1, 1, 'A', "X"),
             FieldLine(1, 1, 'A', "Y"), "31<0001002", "31<0003001", "31<0004001"}));
  std::filesystem::create_directories(root_ / "pairs/datas");
  std::filesystem::current_path(root_ / "pairs/datas");
  ASSERT_EQ(DictLoad(ValOf((root_ / "pairs/data").string()), "MG"_v, ""_v), 0);
  ASSERT_EQ(DataFileOpen(1, 0), 0);
  for (const char* rec : {"01ab", "02ab", "03ab", "04ab"}) ASSERT_EQ(Insert(rec), 0);
  // 05 takes the slot 02 left: the order of the slots is no longer the order of the runs.
  ASSERT_EQ(DataFileFind(1, 1, "02"_v, 0), kFound);
  ASSERT_EQ(DataFileDelete(1, 0), 0);
  ASSERT_EQ(Insert("05ab"), 0);
  ASSERT_EQ(DataFileClose(1), 0);
  std::string before = Dumps("pairs", false, "pairs");
  ASSERT_NE(before.find("01ab\n03ab\n04ab\n05ab\n01ab\n03ab\n04ab\n05ab"), std::string::npos)
      << before;
  std::string out;
  ASSERT_EQ(Tool("pairs", true, "migrate to", &out), 0) << out;
  EXPECT_EQ(Dumps("pairs", true, "pairs"), before);

  // 03 leaves X's run and comes back last: X's run and Y's now ask for orders that cross.
  // Whatever order the copy takes, every record arrives.
  ASSERT_EQ(DataFileOpen(1, 0), 0);
  ASSERT_EQ(DataFileFind(1, 1, "03"_v, 0), kFound);
  for (Val x : {"c"_v, "a"_v}) {
    ASSERT_EQ(DataFileWriteField(1, 2, x), 0);
    ASSERT_EQ(DataFileUpdate(1), 0);
  }
  ASSERT_EQ(DataFileClose(1), 0);
  std::string why;
  database_ += "_again";
  ASSERT_TRUE(TestCluster(&why)->CreateDatabase(database_));
  ASSERT_EQ(Tool("pairs", true, "migrate to", &out), 0) << out;
  EXPECT_NE(out.find("pairs: 4 records copied"), std::string::npos) << out;
  ASSERT_EQ(Tool("pairs", true, "dump pairs", &out), 0) << out;
  EXPECT_EQ(out, "01ab\n03ab\n04ab\n05ab\n");
}

}  // namespace
}  // namespace orv
