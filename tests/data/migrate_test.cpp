// orvale-db migrate on a data file of 100 000 records: into the table of a database and back
// into empty files, with the dumps in the order of every key equal before and after.
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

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
    if (!TestOnDatabase()) ASSERT_NO_FATAL_FAILURE(UseNewDatabase());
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
  // The file dumped in the order of each of its three keys.
  std::string Dumps(const std::string& app, bool on_database) {
    std::string all;
    for (int k = 1; k <= 3; ++k) {
      std::string out;
      EXPECT_EQ(Tool(app, on_database, "dump stock --key " + std::to_string(k), &out), 0) << out;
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

}  // namespace
}  // namespace orv
