// The real orvale on the demo application's maintenance windows, driven by a scripted person
// through ORVALE_SCRIPT; the data files are read back with orvale-db.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/orvale_run.h"
#include "support/pty_pair.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

class MantAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "orvale-mant-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root = tmpl;
    fs::create_directories(root / "DE" / "data");
    fs::copy(fs::path(ORVALE_SOURCE_DIR) / "apps/demo/data", root / "DE" / "data",
             fs::copy_options::recursive);
    datas = root / "DE" / "datas";
    fs::create_directories(datas);
    test::Outcome seed = test::RunOrvale(
        datas, {"/APNAME:DE", "/DPATH:../data", "/RUN:'PrcExec SEED.PRX'"}, nullptr, nullptr);
    ASSERT_EQ(seed.exit_code, 0) << seed.errors;
    // An expression, a task that is no lookup and a titled maintenance window; a lookup
    // whose condition is false.
    InvoiceVariant("INVE", ",,'ExpEval _CUSTOMER#=3';'ExpEval _CUSTOMER#=5,,,,,,,,Five'");
    InvoiceVariant("INVR", ",,'Reorg'");
    InvoiceVariant("INVF", ",,'MantMain CUST,1,64,9,1';0");
    // An Accept lookup behind the field's check.
    InvoiceVariant("INVA", ",,'AcceptRun PICK,1,40,6'");
    std::ofstream(root / "DE" / "data" / "INVA.PPN", std::ios::app | std::ios::binary)
        << "01 ALARM$=\",,'Lookups are closed' OPEN==1\"\r\n";
    // Deletes every item.
    std::ofstream(root / "DE" / "data" / "NOITEMS.PRX", std::ios::binary)
        << "FILESELECT 'items;8'\r\nS=FILELOCATE('TOP';items)\r\nDO_WHILE S==0\r\n"
           "  RC_DELETE items\r\n  S=FILELOCATE('TOP';items)\r\nLOOP\r\nEND\r\n";
  }
  void TearDown() override { fs::remove_all(root); }
  // A variant of the invoices' screen whose fields have the lookup options `windows`.
  void InvoiceVariant(const std::string& name, const std::string& windows) {
    fs::path data = root / "DE" / "data";
    fs::copy_file(data / "INV.PAN", data / (name + ".PAN"));
    std::string params = test::ReadFile(data / "INV.PPN");
    size_t at = params.find("01 WINDOWS$=");
    params.replace(at, params.find("\r\n", at) - at, "01 WINDOWS$=\"" + windows + "\"");
    std::ofstream(data / (name + ".PPN"), std::ios::binary) << params;
  }
  test::Outcome Run(const std::string& task, const std::string& script) {
    std::ofstream(datas / "input.txt", std::ios::binary) << task << "\r\n";
    std::ofstream(datas / "script.txt", std::ios::binary) << script;
    std::string script_path = (datas / "script.txt").string();
    return test::RunOrvale(datas, {"/APNAME:DE", "/DPATH:../data", "/INPUT:input.txt"}, nullptr,
                           script_path.c_str());
  }
  std::string Dump(const char* file) {
    std::string out = (root / "dump.txt").string();
    std::string cmd = std::string(ORVALE_DB) + " --app " + (root / "DE").string() +
                      " --prefix DE dump " + file + " > " + out + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return test::ReadFile(out);
  }

  // orvale-db check over every file: empty when all is well, else what it printed.
  std::string Check() {
    std::string out = (root / "check.txt").string();
    std::string cmd = std::string(ORVALE_DB) + " --app " + (root / "DE").string() +
                      " --prefix DE check > " + out + " 2>&1";
    return std::system(cmd.c_str()) == 0 ? std::string() : test::ReadFile(out);
  }

  fs::path root, datas;
};

// A case: the task, what the person does, then what the transcript must show and what the
// data file must (and must not) hold afterwards. The last steps close the window and the
// application; a case that lets the input run out (129) reads the final screen instead.
struct Case {
  const char* name;
  const char* task;
  const char* script;
  int exit_code;
  std::vector<std::string> shown, absent;
  const char* file;
  std::vector<std::string> held, gone;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

constexpr const char* kQuit = "key Esc\nanswer yes\n";

std::vector<Case> Cases() {
  return {
      {"DeleteAnsweredNoKeepsTheRecord",
       "MantMain CUST,1,64,9,1",
       "type 2\nkey Enter\nclick 3010\nanswer no\nkey Esc\n",
       0,
       {"\"\xc2\xbf"
        "Anular Registro(s)?\" [Yes/No] -> No"},
       {},
       "1",
       {"     2Berg Tools"},
       {}},
      {"FindChangeSaveBrowseNewDelete",
       "MantMain CUST,1,64,9,1",
       // Find 2, rename it, save; PgDn shows 3; a new customer 7; 1 found and deleted.
       "type 2\nkey Enter\ntype Renamed Ltd\nclick 3008\nkey PgDn\n"
       "click 3001\ntype 7\nkey Enter\ntype Newcomer\nclick 3008\n"
       "key Esc\ntype 1\nkey Enter\nclick 3010\nanswer yes\nkey Esc\n",
       0,
       {},
       {"Posible perdida"},
       "1",
       {"     2Renamed Ltd  ", "     3Castell Supplies", "     7Newcomer"},
       {"Berg Tools", "Alvarez Hardware"}},
      // Enter past the last editable field completes the screen, which saves the record; the
      // balance keeps the file's own form.
      {"EnterPastTheLastFieldSaves",
       "MantMain CUST,1,64,9,1",
       "type 2\nkey Enter\ntype Via Enter\nkey Enter\nkey Enter\nkey Enter\nkey Enter\nkey Esc\n",
       0,
       {},
       {"Posible perdida"},
       "1",
       {"     2Via Enter  ", "Zaragoza                                20260101          50"},
       {}},
      {"PgDnInSearchModeShowsTheNextRecord",
       "MantMain CUST,1,64,9,1",
       "type 1\nkey Enter\nkey Esc\nkey PgDn\n",
       129,
       {"EDIT id=2000 \"     2\"", "Edicion"},
       {},
       nullptr,
       {},
       {}},
      // Window flag 0x20 ('v' = 0x76) refreshes every field and opens in edit mode; a new
      // record is mode 8, whose line is the ninth item of "0027".
      {"RefreshFlagOpensInEditMode",
       "MantMain CUST,1,64,9,1,,v",
       "",
       129,
       {"EDIT id=1481 \"Edicion [AvPag/RePag]\"", "EDIT id=2001 \"Alvarez Hardware\""},
       {},
       nullptr,
       {},
       {}},
      // A file without records: the window starts a new one.
      {"EmptyFileOpensInModeEight",
       "PrcExec NOITEMS.PRX\r\nMantMain ITEM,1,64,7,2",
       "",
       129,
       {"EDIT id=1481 \"Modificaci\xc3\xb3n\""},
       {},
       nullptr,
       {},
       {}},
      {"NewStartsModeEight",
       "MantMain CUST,1,64,9,1",
       "click 3001\n",
       129,
       {"EDIT id=1481 \"Modificaci\xc3\xb3n\"", "EDIT id=2000 \"\" 130,49 72x24 focus"},
       {},
       nullptr,
       {},
       {}},
      {"StatusButtonCyclesTheIndexesAndWraps",
       "MantMain CUST,1,64,9,1",
       "click 3101\n",
       129,
       {"BUTTON id=3101 \"[ 2 ]\""},
       {},
       nullptr,
       {},
       {}},
      {"StatusButtonWrapsToTheFirstIndex",
       "MantMain CUST,1,64,9,1",
       "click 3101\nclick 3101\n",
       129,
       {"BUTTON id=3101 \"[ 1 ]\""},
       {},
       nullptr,
       {},
       {}},
      {"ShortCaptionsAtThirtyColumns",
       "MantMain CUST,1,30,9,1",
       "",
       129,
       {"BUTTON id=3002 \"<<\"", "BUTTON id=3010 \"X\"", "BUTTON id=3008 \"[x]\""},
       {},
       nullptr,
       {},
       {}},
      {"ChangedKeyWithNextIsDiscarded",
       "MantMain CUST,1,64,9,1,,R",
       "type 2\nkey Enter\nclick 2000\nkey End\nkey Back\ntype 9\nclick 3005\nanswer ok\nkey Esc\n",
       0,
       {"\"Modificaci\xc3\xb3n de Clave descartada\""},
       {},
       "1",
       {"     2Berg Tools", "     3Castell"},
       {"     9"}},
      {"ScannedCodeOfTwentyOneCharactersIsIgnored",
       "MantMain CUST,1,64,9,1",
       "key Ctrl+]\ntype 222222222222222222222\nkey Enter\n",
       129,
       {"EDIT id=2001 \"Alvarez Hardware\"", "Busqueda"},
       {},
       nullptr,
       {},
       {}},
      {"ScannedCodeFindsTheRecord",
       "MantMain CUST,1,64,9,1",
       "key Ctrl+]\ntype 3\nkey Enter\n",
       129,
       {"EDIT id=2001 \"Castell Supplies\"", "Edicion"},
       {},
       nullptr,
       {},
       {}},
      // A search without an exact key leaves the file on the next item: a save inserts the
      // item typed and leaves that one alone.
      {"SaveAfterANonExactSearchInserts",
       "MantMain ITEM,1,64,7,2",
       "type B1\nkey Enter\nanswer ok\nclick 3008\nkey Esc\nkey Esc\n",
       0,
       {"\"Clave no encontrada\""},
       {},
       "2",
       {"B1        ", "B2        Nuts, box of 100"},
       {}},
      // Yes to the loss of changes puts the record back: the move after it saves nothing.
      {"YesToLosingChangesRestoresTheRecord",
       "MantMain CUST,1,64,9,1",
       "type 2\nkey Enter\ntype Lost Name\nkey Esc\nanswer yes\nkey PgDn\nkey Esc\nkey Esc\n",
       0,
       {"\"Posible perdida de datos. Por favor confirmar\" [Yes/No] -> Yes"},
       {},
       "1",
       {"     2Berg Tools"},
       {"Lost Name"}},
      // Fast find: what is typed is a condition, never a value of the record shown.
      {"FastFindShowsTheMatchAndWritesNothing",
       "MantMain CUST,1,64,9,1",
       "click 3007\nkey Enter\ntype Castell Supplies\nclick 3100\nkey PgUp\nkey Esc\nkey Esc\n",
       0,
       {},
       {"Posible perdida", "Clave no encontrada"},
       "1",
       {"     1Alvarez Hardware", "     2Berg Tools", "     3Castell Supplies"},
       {}},
      // The generated invoice screen: line 1 of invoice 1001 takes 15 of A1 instead of 10,
      // and the item's stock follows by the difference (484 after the seed).
      {"InvoiceLineMovesTheStock",
       "MantAuto 3",
       "type 1001\nkey Enter\ntype 1\nkey Enter\nkey Enter\nkey Enter\nkey Enter\ntype 15\n"
       "key Alt+7\nkey Esc\n",
       0,
       {},
       {},
       "2",
       {"A1        Bolts, box of 100                              2.5     479"},
       {}},
      // Enter on the invoice's empty customer field opens the customers' lookup window; the
      // record found there goes back into the field with Alt+0 (the window's Ok).
      {"LookupHandsTheChosenCodeBack",
       "MantMain INV,1,64,12,3",
       "click 3001\ntype 1005\nkey Enter\ntype 1\nkey Enter\nkey Enter\n"
       "key Esc\ntype 2\nkey Enter\nkey Alt+0\n"
       "key Enter\ntype A1\nkey Enter\ntype 4\nkey Ctrl+End\nkey Esc\nanswer yes\nkey Esc\n",
       0,
       {},
       {},
       "3",
       {"    1005   1     2"},
       {}},
      // A code typed after Ctrl+] that is no item's (SCANWIN$) empties the field and opens its
      // lookup; the item chosen there goes into the field.
      {"ScannedUnknownCodeOpensTheLookup",
       "MantMain INV,1,64,12,3",
       "click 3001\ntype 1005\nkey Enter\ntype 1\nkey Enter\ntype 3\nkey Enter\nkey Enter\n"
       "key Ctrl+]\ntype ZZ9\nkey Enter\nkey Esc\ntype C3\nkey Enter\nkey Alt+0\n"
       "type 2\nkey Ctrl+End\nkey Esc\nanswer yes\nkey Esc\n",
       0,
       {},
       {"ZZ9"},
       "3",
       {"    1005   1     3", "C3                 2"},
       {}},
      {"ExpEvalLookupWritesTheField",
       "MantMain INVE,1,64,12,3",
       "click 3001\ntype 1005\nkey Enter\ntype 1\nkey Enter\nkey Enter\n",
       129,
       {"EDIT id=2002 \"     3\" 130,97 72x24 focus"},
       {},
       nullptr,
       {},
       {}},
      // F1 lists the field's options, untitled ones as "Ventana Desconocida n", and runs the
      // one chosen.
      {"FieldMenuRunsTheChosenOption",
       "MantMain INVE,1,64,12,3",
       "click 3001\ntype 1005\nkey Enter\ntype 1\nkey Enter\nkey F1\nkey Down\nkey Enter\n",
       129,
       {"EDIT id=2002 \"     5\""},
       {},
       nullptr,
       {},
       {}},
      {"AcceptLookupChecksTheFieldFirst",
       "ExpEval OPEN=0\r\nMantMain INVA,1,64,12,3",
       "click 3001\ntype 1005\nkey Enter\ntype 1\nkey Enter\nkey Enter\nanswer ok\n",
       129,
       {"Lookups are closed"},
       {"Elegir cliente"},
       nullptr,
       {},
       {}},
      {"ATaskThatIsNoLookupIsRefused",
       "MantMain INVR,1,64,12,3",
       "click 3001\ntype 1005\nkey Enter\ntype 1\nkey Enter\nkey Enter\nanswer ok\n",
       129,
       {"SINTAXERROR: Reorg"},
       {},
       nullptr,
       {},
       {}},
      {"FalseLookupConditionRefusesTheField",
       "MantMain INVF,1,64,12,3",
       "click 3001\ntype 1005\nkey Enter\ntype 1\nkey Enter\nkey Enter\nanswer ok\n",
       129,
       {"\"Datos incorrectos\"", "EDIT id=2002 \"\" 130,97 72x24 focus"},
       {"Busqueda"},
       nullptr,
       {},
       {}},
      // PgDn on the quantity, whose change refreshes the amount (UPDFIELDS$), runs that change
      // and stays on the line instead of moving to the next one.
      {"PgDnOnAFieldWithUpdatesRunsItsChange",
       "MantMain INV,1,64,12,3",
       "type 1001\nkey Enter\ntype 1\nkey Enter\nkey Enter\nkey Enter\nkey Enter\ntype 12\n"
       "key PgDn\n",
       129,
       {"EDIT id=2001 \"   1\"", "EDIT id=2007 \"       30,00\""},
       {},
       nullptr,
       {},
       {}},
      // The close box (Alt+F4) asks "0018" as Esc does: No keeps the window, Yes closes it
      // without saving.
      {"CloseBoxAsksBeforeLosingChanges",
       "MantMain CUST,1,64,9,1",
       "type 2\nkey Enter\ntype Changed\nkey Alt+F4\nanswer no\nkey Alt+F4\nanswer yes\n",
       0,
       {"\"Posible perdida de datos. Por favor confirmar\" [Yes/No] -> No",
        "\"Posible perdida de datos. Por favor confirmar\" [Yes/No] -> Yes"},
       {},
       "1",
       {"     2Berg Tools"},
       {"Changed"}},
      // A price read as 1.75 is shown as 1,75 with the field's two decimals: no change to
      // confirm when the window is left.
      {"ItemWithDecimalsLeftWithoutQuestion",
       "MantMain ITEM,1,64,7,2",
       "type B2\nkey Enter\nkey Esc\nkey Esc\n",
       0,
       {},
       {"Posible perdida"},
       "2",
       {"B2        Nuts, box of 100                              1.75"},
       {}},
      // A scanner port that cannot be opened is reported; the records can still be kept.
      {"UnopenableScannerIsReportedAndTheWindowOpens",
       "ExpEval CHKSCAN=1\r\nExpEval COM1$='/nonexistent/tty'\r\nMantMain INV,1,64,12,3",
       "answer ok\n",
       129,
       {"\"Error DEVICEIOERROR: COM1:9600,8,N,1\" [OK] -> OK", "Busqueda"},
       {},
       nullptr,
       {},
       {}},
      // A screen whose lines area wraps (the invoice document's) keeps its modes as a record
      // screen too: searching a line's key and browsing.
      {"LinesAreaScreenKeepsItsModes",
       "MantMain INVOICE,1,70,20,3",
       "type 1001\nkey Enter\nkey PgDn\n",
       129,
       {"Edicion"},
       {},
       nullptr,
       {},
       {}},
      {"CustomerNeedsAName",
       "MantMain CUST,1,64,9,1",
       "click 3001\ntype 8\nkey Enter\nkey Enter\nanswer ok\nkey Esc\nanswer yes\nkey Esc\n",
       0,
       {"A customer needs a name"},
       {},
       "1",
       {},
       {"     8"}},
  };
}

// A variant of the customer screen: its layout with the demo's parameters and `extra` lines.
void Variant(const fs::path& data, const std::string& name, const std::string& extra) {
  fs::copy_file(data / "CUST.PAN", data / (name + ".PAN"));
  std::string params = test::ReadFile(data / "CUST.PPN");
  std::ofstream(data / (name + ".PPN"), std::ios::binary) << params << extra;
}

// SAVED$ runs once for a save, and VOIDMODE% takes bits off every operation word: with
// 0x0F00 a save sends the word 0 and writes nothing.
TEST_F(MantAppTest, SavedRunsOnceAndVoidModeRemovesTheSave) {
  fs::path data = root / "DE" / "data";
  Variant(data, "CUSTS", "01 SAVED$=\"SAVES#=SAVES#+1\"\r\n");
  Variant(data, "CUSTV", "01 VOIDMODE%=\"3840\"\r\n");
  const std::string change = "type 2\nkey Enter\ntype Changed\nclick 3008\nkey Esc\n";
  test::Outcome run =
      Run("ExpEval SAVES#=0\r\nMantMain CUSTS,1,64,9,1\r\n"
          "ExpEval R=WRITE('out.txt';-1;FN$FLDS(SAVES#)+.lf$)\r\nMantMain CUSTV,1,64,9,1",
          change + "type 1\nkey Enter\ntype Voided\nclick 3008\nkey Esc\n" + kQuit);
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(test::ReadFile(datas / "out.txt"), "1\r\n");
  std::string dump = Dump("1");
  EXPECT_NE(dump.find("     2Changed  "), std::string::npos) << dump;
  EXPECT_NE(dump.find("     1Alvarez Hardware"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("Voided"), std::string::npos) << dump;
  EXPECT_EQ(Check(), "");
}

// The Accept of a field's lookup runs with the lookup's window flags 0x6A, which make it the
// short form: PICK has no layout, its ACBOUND$ field is asked (here filled from the INPUT
// file's next line, as a batch run does) and the kind of its PARM_FILE$ runs.
TEST_F(MantAppTest, AcceptLookupRunsWithItsWindowFlags) {
  std::ofstream(root / "DE" / "data" / "PICK.PPN", std::ios::binary)
      << "01 ACBOUND$=\"'Cliente:':'N6':PICKED#\"\r\n01 WINNAME$=\"Elegir cliente\"\r\n"
         "01 PARM_FILE$=\"pick.txt\"\r\n";
  std::ofstream(datas / "pick.txt", std::ios::binary) << "PICKED#=0";
  test::Outcome run =
      Run("ExpEval OPEN=1\r\nMantMain INVA,1,64,12,3\r\n4\r\n"
          "ExpEval R=WRITE('out.txt';-1;FN$FLDS(PICKED#)+.lf$)",
          "click 3001\ntype 1005\nkey Enter\ntype 1\nkey Enter\nkey Enter\nkey Esc\nanswer yes\n"
          "key Esc\n" +
              std::string(kQuit));
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(run.errors.find("PICK.PAN"), std::string::npos) << run.errors;
  EXPECT_EQ(test::ReadFile(datas / "out.txt"), "4\r\n") << run.errors;
}

// The window lets go of the record it shows when it closes, by the close box or by Esc: a
// file that stays open after it (window flags without 0x10 open no OPEN$ list to restore)
// no longer holds that record as its current one, and the next window over it starts a new
// record (Esc goes on to search mode).
TEST_F(MantAppTest, ClosingReleasesTheRecord) {
  const std::string name = "ExpEval R=WRITE('out.txt';-1;'<'+FN$TRIM(NAME{customers})+'>'+.lf$)";
  const std::string window = "MantMain CUST,1,64,9,1,,4\r\n";
  test::Outcome run =
      Run(window + name + "\r\n" + window + name,
          "type 2\nkey Enter\nkey Alt+F4\nkey Esc\ntype 3\nkey Enter\nkey Esc\nkey Esc\n" +
              std::string(kQuit));
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(test::ReadFile(datas / "out.txt"), "<>\r\n<>\r\n");
}

// The customers' lookup window opens the scanner port of the invoice window beneath (the
// same SCANDEF$) and gives it back when it closes: _SERIAL is the port + 256 again there.
TEST_F(MantAppTest, ALookupGivesTheScannerBack) {
  InvoiceVariant("INVS", ",,'MantMain CUST,1,64,9,1';'ExpEval SEEN=_SERIAL'");
  test::Pty scanner;
  ASSERT_FALSE(scanner.path.empty());
  test::Outcome run =
      Run("ExpEval CHKSCAN=1\r\nExpEval COM1$='" + scanner.path +
              "'\r\nMantMain INVS,1,64,12,3\r\n"
              "ExpEval R=WRITE('out.txt';-1;FN$FLDS(SEEN)+.lf$)",
          "click 3001\ntype 1005\nkey Enter\ntype 1\nkey Enter\nkey Enter\nkey Esc\nkey Esc\n"
          "key F1\nkey Down\nkey Enter\nkey Esc\nanswer yes\nkey Esc\n" +
              std::string(kQuit));
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(test::ReadFile(datas / "out.txt"), "256\r\n") << run.errors;
}

// MantAux 0 updates the assignment file PARM_FILE$ with PARM_FILE_WRITE$ and runs it.
TEST_F(MantAppTest, MantAuxZeroWritesTheParameterFile) {
  std::ofstream(datas / "par.txt", std::ios::binary) << "A=1;C=7";
  test::Outcome run = Run(
      "ExpEval PARM_FILE$='par.txt'\r\nExpEval PARM_FILE_WRITE$='A=1+1,B$'\r\nExpEval B$='x'\r\n"
      "MantAux 0\r\nExpEval R=WRITE('out.txt';-1;FN$FLDS(A)+FN$FLDS(C)+.lf$)",
      kQuit);
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(test::ReadFile(datas / "par.txt"), "A=2;B$='x';C=7");
  EXPECT_EQ(test::ReadFile(datas / "out.txt"), "27\r\n");
}

class MantTable : public MantAppTest, public ::testing::WithParamInterface<Case> {};

TEST_P(MantTable, Runs) {
  const Case& c = GetParam();
  std::string script = c.script;
  if (c.exit_code == 0) script += kQuit;
  test::Outcome run = Run(c.task, script);
  EXPECT_EQ(run.exit_code, c.exit_code) << run.errors;
  for (const std::string& s : c.shown)
    EXPECT_NE(run.errors.find(s), std::string::npos) << s << "\n" << run.errors;
  for (const std::string& s : c.absent)
    EXPECT_EQ(run.errors.find(s), std::string::npos) << s << "\n" << run.errors;
  if (!c.file) return;
  std::string dump = Dump(c.file);
  for (const std::string& s : c.held)
    EXPECT_NE(dump.find(s), std::string::npos) << s << "\n" << dump;
  for (const std::string& s : c.gone)
    EXPECT_EQ(dump.find(s), std::string::npos) << s << "\n" << dump;
  EXPECT_EQ(Check(), "") << run.errors;
}

INSTANTIATE_TEST_SUITE_P(Demo, MantTable, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace orv
