// The FileTrans, Reorg and Copy tasks on the real orvale with the demo application, their
// dialogs answered by a scripted person through ORVALE_SCRIPT; the files they leave are read
// back with Python's csv module and orvale-db.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/orvale_run.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

class TransferAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "orvale-trans-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root = tmpl;
    fs::create_directories(root / "DE");
    fs::copy(fs::path(ORVALE_SOURCE_DIR) / "apps/demo/data", root / "DE" / "data",
             fs::copy_options::recursive);
    datas = root / "DE" / "datas";
    fs::create_directories(datas);
    test::Outcome seed = Run("PrcExec SEED.PRX", "");
    ASSERT_EQ(seed.exit_code, 0) << seed.errors;
  }
  void TearDown() override { fs::remove_all(root); }

  // Runs one task with the person's steps; the run must end on its own.
  test::Outcome Run(const std::string& task, const std::string& script) {
    std::ofstream(datas / "script.txt", std::ios::binary) << script;
    std::string script_path = (datas / "script.txt").string();
    return test::RunOrvale(datas, {"/APNAME:DE", "/DPATH:../data", "/RUN:'" + task + "'"}, nullptr,
                           script_path.c_str());
  }
  void Put(const std::string& name, const std::string& bytes) {
    std::ofstream(datas / name, std::ios::binary) << bytes;
  }
  // The output of a command, or "<failed>" and it.
  std::string Command(const std::string& cmd) {
    std::string out = (root / "out.txt").string();
    int rc = std::system((cmd + " > " + out + " 2>&1").c_str());
    std::string text = test::ReadFile(out);
    return rc == 0 ? text : "<failed>\n" + text;
  }
  std::string Dump(const char* file) {
    return Command(std::string(ORVALE_DB) + " --app " + (root / "DE").string() +
                   " --prefix DE dump " + file);
  }
  // orvale-db check over every file: empty when all is well, else what it printed.
  std::string Check() {
    std::string out =
        Command(std::string(ORVALE_DB) + " --app " + (root / "DE").string() + " --prefix DE check");
    return out.find("<failed>") == std::string::npos ? std::string() : out;
  }
  // The code and name of each row of a CSV file as Python's csv module reads them.
  std::string CsvRows(const std::string& name) {
    return Command(
        "python3 -c \"import csv,sys\nfor r in csv.reader(open(sys.argv[1], "
        "encoding='cp1252', newline='')): print(r[0] + '|' + r[1])\" " +
        (datas / name).string());
  }
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(datas))
      if (e.path().filename() != "script.txt") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root, datas;
};

// Steps shared by the cases (after each task's own questions, whether to save the
// configuration is asked): the column dialog, one check box per field, confirmed with its
// Ok button, the relational update type left at 0, a file typed in the file chooser and
// then confirmed with the append choice, and the bounds. Steps after a transfer that runs
// under the progress window follow a pause, which the progress window does not take as
// input meant for it.
std::string Columns() {
  return "click 3100\nkey Enter\n";
}
constexpr const char* kAfterProgress = "wait 1\n";
std::string FileChosen(const std::string& name) {
  return "key Tab\ntype " + name + "\nkey Enter\nkey Enter\nkey Enter\n";
}
std::string Bounds(const std::string& low, const std::string& high) {
  return (low.empty() ? "" : "type " + low + "\n") + "key Enter\n" +
         (high.empty() ? "" : "type " + high + "\n") + "key Enter\n";
}

constexpr const char* kNewCustomers =
    "4,\"Delta, \"\"the\"\" Fourth\",\"\",\"Bilbao\",\"\",20260301,\r\n"
    "5,\"Epsilon\",\"\",\"Soria\",\"\",20260302,12.5\r\n";

TEST_F(TransferAppTest, ExportSavedThenRunAgainWithBounds) {
  // Address and phone are left out.
  test::Outcome run =
      Run("FileTrans 52,customers,1", "click 2002\nclick 2004\n" + Columns() +
                                          "answer yes\ntype Customers CSV\nkey Enter\nanswer ok\n" +
                                          FileChosen("customers.csv") + Bounds("", "") +
                                          kAfterProgress + "answer ok\n");
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_NE(run.errors.find("Contados 3 registros en customers"), std::string::npos) << run.errors;
  EXPECT_EQ(CsvRows("customers.csv"), "1|Alvarez Hardware\n2|Berg Tools\n3|Castell Supplies\n");
  std::string saved = test::ReadFile(root / "DE/data/DEtrans.ppn");
  EXPECT_NE(saved.find(" 0 FD$=\"Customers CSV\"\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find(" 1 TRANSPARMSMODE%=52\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find(" 1 STRUCT$=\"CODE,NAME,CITY,SINCE,BALANCE\"\r\n"), std::string::npos)
      << saved;
  EXPECT_NE(saved.find(" 1 ACBOUND$=\"1{},1{}\"\r\n"), std::string::npos) << saved;

  // The saved transfer from the list, into another file, customers 2 to 3 only; Esc on
  // the list ends.
  run = Run("FileTrans 0", "dblclick 3350 0\n" + FileChosen("two.csv") + Bounds("2", "3") +
                               kAfterProgress + "answer ok\nkey Esc\n");
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_NE(run.errors.find("Contados 2 registros en customers"), std::string::npos) << run.errors;
  EXPECT_EQ(CsvRows("two.csv"), "2|Berg Tools\n3|Castell Supplies\n");

  // A name saved already is refused (165) and asked again; the new one is appended.
  run = Run("FileTrans 128,customers,1",
            "answer yes\ntype Customers CSV\nkey Enter\nanswer ok\ntype Count\nkey Enter\n"
            "answer ok\n" +
                Bounds("", "") + "answer ok\n");
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_NE(run.errors.find("Fichero Existente: Customers CSV"), std::string::npos) << run.errors;
  saved = test::ReadFile(root / "DE/data/DEtrans.ppn");
  EXPECT_NE(saved.find(" 0 FD$=\"Customers CSV,Count\"\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find(" 2 TRANSPARMSMODE%=128\r\n"), std::string::npos) << saved;
}

TEST_F(TransferAppTest, ImportCancelledInTheProgressWindowChangesNothing) {
  Put("new.csv", kNewCustomers);
  std::string before = Dump("customers");
  std::vector<std::string> files = Files();
  std::string steps = Columns() + "answer no\n" + FileChosen("new.csv") + Bounds("", "");
  // The Cancel button or Esc in the progress window.
  for (const char* cancel : {"click 1110\n", "key Esc\n"}) {
    SCOPED_TRACE(cancel);
    test::Outcome run = Run("FileTrans 53,customers,1", steps + cancel);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.errors.find("Contados"), std::string::npos) << run.errors;
    EXPECT_EQ(Dump("customers"), before);
    EXPECT_EQ(Files(), files);
    EXPECT_EQ(Check(), "");
  }
  // Not cancelled, the same import adds both customers.
  test::Outcome run = Run("FileTrans 53,customers,1", steps + kAfterProgress + "answer ok\n");
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_NE(run.errors.find("Contados 2 registros en customers"), std::string::npos) << run.errors;
  std::string after = Dump("customers");
  EXPECT_NE(after.find("     4Delta, \"the\" Fourth"), std::string::npos) << after;
  EXPECT_NE(after.find("     5Epsilon"), std::string::npos) << after;
}

TEST_F(TransferAppTest, ConfirmationOfEachRecord) {
  Put("new.csv", kNewCustomers);
  Put("ASKEACH.PRX",
      "new.csv.FILE=1\r\n"
      "new.csv.ACCONFIRM$=\"'Importar:':'L1'::1\"\r\n"
      "IMPORT 'new.csv',48\r\n"
      "R=WRITE('stat.txt';-3;FN$MASK('##0';_STAT)+' '+FN$MASK('##0';_COUNT))\r\n"
      "END\r\n");
  std::string before = Dump("customers");
  // Esc on the second confirmation stops the import before anything was stored; _STAT
  // tells the cancel, which does not fail the procedure.
  test::Outcome run = Run("PrcExec ASKEACH.PRX", "key Enter\nkey Esc\n");
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(test::ReadFile(datas / "stat.txt"), "122   1");
  EXPECT_EQ(Dump("customers"), before);
  fs::remove(datas / "stat.txt");
  run = Run("PrcExec ASKEACH.PRX", "key Enter\nkey Enter\n");
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(test::ReadFile(datas / "stat.txt"), "  0   2");
  EXPECT_NE(Dump("customers").find("     5Epsilon"), std::string::npos);
}

TEST_F(TransferAppTest, CountingShowsTheCountOrNoData) {
  test::Outcome run =
      Run("FileTrans 128,customers,1", "answer no\n" + Bounds("", "") + "answer ok\n");
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_NE(run.errors.find("Contados 3 registros en customers"), std::string::npos) << run.errors;
  // Nothing in the bounds is no error: the information box says so.
  run = Run("FileTrans 128,customers,1", "answer no\n" + Bounds("7", "9") + "answer ok\n");
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_NE(run.errors.find("No hay datos"), std::string::npos) << run.errors;
}

TEST_F(TransferAppTest, ReorgBackupAndRestoreFromTheirDialogs) {
  // The first file of the list, the customers.
  test::Outcome run = Run("Reorg", "dblclick 3350 0\nwait 1\nanswer ok\n");
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_NE(run.errors.find("Proceso Completado Satisfactoriamente"), std::string::npos)
      << run.errors;
  EXPECT_EQ(Check(), "");
  // The backup goes to the folder the chooser starts in.
  run = Run("Copy 0", "click 1\nwait 1\nanswer ok\n");
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  fs::path backup;
  for (const auto& e : fs::recursive_directory_iterator(datas / "Backups"))
    if (e.path().filename() == "customers.FD") backup = e.path();
  ASSERT_FALSE(backup.empty()) << run.errors;
  std::string before = Dump("customers");
  run = Run("FileTrans 8,customers,1",
            "answer no\n" + Bounds("", "") + kAfterProgress + "answer ok\n");
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(Dump("customers"), "");
  run = Run("Copy 1", "key Tab\ntype " + backup.string() + "\nkey Enter\nanswer ok\n");
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(Dump("customers"), before);
  EXPECT_EQ(Check(), "");
}

}  // namespace
}  // namespace orv
