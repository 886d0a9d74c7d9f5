// The real orvale on the demo's invoice document screen, driven by a scripted person through
// ORVALE_SCRIPT; the invoices, the items' stock and the customers' balances are read back with
// orvale-db and checked against the sums of the lines that remain.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/demo_app.h"

namespace orv {
namespace {

constexpr const char* kInvoices = "LnManMain INVOICE,1,70,20,3";
constexpr const char* kQuit = "key Esc\nanswer yes\n";

// A number as orvale-db shows it; 0 for blanks or a text cut short.
double Number(const std::string& line, size_t at, size_t len) {
  std::string f = at < line.size() ? line.substr(at, len) : std::string();
  return f.find_first_not_of(' ') == std::string::npos ? 0.0 : std::stod(f);
}

class DocAppTest : public test::DemoAppTest {
 protected:
  void SetUp() override {
    test::DemoAppTest::SetUp();
    test::Outcome seed = Orvale({"/RUN:'PrcExec SEED.PRX'"});
    ASSERT_EQ(seed.exit_code, 0) << seed.errors;
  }
  test::Outcome Run(const std::string& script, const std::string& task = kInvoices) {
    Put("datas/input.txt", task + "\r\n");
    Put("datas/script.txt", script);
    std::string script_path = (app_ / "datas" / "script.txt").string();
    return Orvale({"/INPUT:input.txt"}, script_path.c_str());
  }
  // A copy of the invoice screen under another name with more parameters.
  void Variant(const std::string& name, const std::string& params) {
    Put("data/" + name + ".PAN", test::ReadFile(app_ / "data" / "INVOICE.PAN"));
    Put("data/" + name + ".PPN", test::ReadFile(app_ / "data" / "INVOICE.PPN") + params);
  }
  std::string Db(const std::string& args) {
    std::string out = (app_ / "db.txt").string();
    std::string cmd = std::string(ORVALE_DB) + " --app " + app_.string() + " --prefix DE " + args +
                      " > " + out + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << args;
    return test::ReadFile(out);
  }
  // The invoice records, "number/line/customer/item/quantity" each, in key order.
  std::vector<std::string> Invoices() {
    std::vector<std::string> out;
    std::istringstream in(Db("dump 3"));
    for (std::string r; std::getline(in, r);) {
      if (r.size() < 48) continue;
      auto field = [&](size_t at, size_t len) {
        std::string f = r.substr(at, len);
        f.erase(0, f.find_first_not_of(' '));
        f.erase(f.find_last_not_of(' ') + 1);
        return f;
      };
      out.push_back(field(0, 8) + "/" + field(8, 4) + "/" + field(12, 6) + "/" + field(26, 10) +
                    "/" + field(36, 10));
    }
    return out;
  }
  // A new working folder with the seed's records.
  void Reseed() {
    std::filesystem::remove_all(app_ / "datas");
    std::filesystem::create_directory(app_ / "datas");
    ASSERT_EQ(Orvale({"/RUN:'PrcExec SEED.PRX'"}).exit_code, 0);
  }
  // The records of invoice `number`, as Invoices() gives them.
  std::vector<std::string> InvoiceRecords(const std::string& number) {
    std::vector<std::string> out;
    for (const std::string& r : Invoices())
      if (r.rfind(number + "/", 0) == 0) out.push_back(r);
    return out;
  }
  // Each item's stock and each customer's balance must be the seed's less (plus) what the
  // remaining lines take (add): stock 500, 300, 80 and balances 0 but customer 3's 100.
  void CheckSums() {
    std::map<std::string, double> taken, owed;
    std::istringstream in(Db("dump 3"));
    for (std::string r; std::getline(in, r);) {
      if (r.size() < 36 || r.substr(8, 4) == "    ") continue;
      std::string item = r.substr(26, 10);
      item.erase(item.find_last_not_of(' ') + 1);
      taken[item] += Number(r, 36, 10);
      owed[r.substr(12, 6)] += Number(r, 56, 12);
    }
    std::string items = Db("dump 2");
    std::map<std::string, double> seeded{{"A1", 500}, {"B2", 300}, {"C3", 80}};
    for (const auto& [code, stock] : seeded) {
      char want[80];
      std::snprintf(want, sizeof want, "%8d", int(stock - taken[code]));
      size_t at = items.find(code + std::string(10 - code.size(), ' '));
      ASSERT_NE(at, std::string::npos) << items;
      EXPECT_EQ(items.substr(at + 60, 8), want) << code << "\n" << items;
    }
    std::map<std::string, double> balances;
    std::istringstream customers(Db("dump 1"));
    for (std::string r; std::getline(customers, r);) balances[r.substr(0, 6)] = Number(r, 134, 12);
    for (const char* code : {"     1", "     2"})
      EXPECT_NEAR(balances[code], owed[code], 0.001) << code;
    EXPECT_EQ(Db("check"), "customers: ok\nitems: ok\ninvoices: ok\n");
  }
  // A line-by-line run that stopped waiting for input (129): the line counter shows
  // `status` (when given), what it wrote holds `shown` (when given), invoice 1001's records
  // are `records`, and stock and balances agree with the lines.
  void CheckLinesRun(const test::Outcome& run, const char* status, const char* shown,
                     const std::vector<std::string>& records) {
    EXPECT_EQ(run.exit_code, 129) << run.errors;
    if (status) {
      EXPECT_NE(run.errors.find(std::string("EDIT id=1480 \"") + status + "\""), std::string::npos)
          << run.errors;
    }
    if (shown) {
      EXPECT_NE(run.errors.find(shown), std::string::npos) << run.errors;
    }
    EXPECT_EQ(InvoiceRecords("1001"), records) << run.errors;
    CheckSums();
  }
  // After kNewInvoice: the seed's five records, then invoice 2001's header and three lines.
  void CheckNewInvoice(const test::Outcome& run) {
    std::vector<std::string> all = Invoices();
    std::vector<std::string> doc(all.begin() + 5, all.end());
    EXPECT_EQ(doc, (std::vector<std::string>{"2001//2//", "2001/1/2/A1/5.00", "2001/2/2/B2/3.00",
                                             "2001/3/2/C3/2.00"}))
        << run.errors;
    CheckSums();
  }
};

// A new invoice of three lines typed as a person does: number, customer and date, then each
// line's item and quantity (Enter past the quantity goes to the next line), Ctrl+End saves.
const std::string kNewInvoice =
    "type 2001\nkey Enter\ntype 2\nkey Enter\ntype 20261213\nkey Enter\n"
    "type A1\nkey Enter\ntype 5\nkey Enter\n"
    "type B2\nkey Enter\ntype 3\nkey Enter\n"
    "type C3\nkey Enter\ntype 2\nkey Enter\n"
    "key Ctrl+End\n";

TEST_F(DocAppTest, NewInvoiceWithThreeLines) {
  test::Outcome run = Run(kNewInvoice + "key Esc\n" + kQuit);
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  CheckNewInvoice(run);
}

TEST_F(DocAppTest, ReopenChangeAQuantityDeleteALineAndDeleteAnotherInvoice) {
  // Invoice 1001 reopened: line 1's quantity becomes 7 (Tab to it), line 2 deleted with F8,
  // saved; invoice 1002 deleted with Alt+7 (Anular Doc.) after the question.
  std::string script =
      "type 1001\nkey Enter\nkey Enter\nkey Enter\n"
      "key Tab\ntype 7\nkey Enter\n"
      "key F8\nkey Ctrl+End\n"
      "type 1002\nkey Enter\nkey Alt+7\nanswer yes\n"
      "key Esc\n";
  test::Outcome run = Run(script + kQuit);
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(Invoices(),
            (std::vector<std::string>{"1001//1//", "1001/1/1/A1/7.00", "1003/1/3/C3/2"}))
      << run.errors;
  CheckSums();
}

TEST_F(DocAppTest, StatusShowsTheLineAndTheTotal) {
  // On the lines of 1001: " 1 / 2" then, one line down, " 2 / 2"; the total is 25 + 16.80.
  test::Outcome run = Run("type 1001\nkey Enter\nkey Enter\nkey Enter\nkey Down\n");
  EXPECT_EQ(run.exit_code, 129) << run.errors;
  EXPECT_NE(run.errors.find("EDIT id=1480 \" 2 / 2\""), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("41,80"), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("Edicion de lineas"), std::string::npos) << run.errors;
}

TEST_F(DocAppTest, LineCommandsOutsideTheLinesAndUnloadedDeletesDoNothing) {
  // INS (F9) and DEL (F8) in the header, DDE (Alt+7) before any document: no question, no error.
  test::Outcome run = Run("key Alt+7\ntype 1001\nkey Enter\nkey F9\nkey F8\nkey Esc\nkey Esc\n" +
                          std::string(kQuit));
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(run.errors.find("Anular"), std::string::npos) << run.errors;
  EXPECT_EQ(run.errors.find("Error"), std::string::npos) << run.errors;
  EXPECT_EQ(Invoices().size(), 5u);
}

// Saved from the header (line 1 current), a document keeps every one of its lines.
TEST_F(DocAppTest, SavingFromTheHeaderKeepsEveryLine) {
  test::Outcome run = Run("type 1001\nkey Enter\nkey Ctrl+End\nkey Esc\n" + std::string(kQuit));
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  std::vector<std::string> lines;
  for (const std::string& r : Invoices())
    if (r.rfind("1001/", 0) == 0) lines.push_back(r.substr(0, r.rfind('/')));
  EXPECT_EQ(lines, (std::vector<std::string>{"1001//1/", "1001/1/1/A1", "1001/2/1/C3"}));
  CheckSums();
}

// With printing on (Alt+8, Modo Impr.) a saved invoice is printed with DOC$ on DEVICE$.
TEST_F(DocAppTest, APrintedSaveWritesTheInvoice) {
  test::Outcome run = Run("key Alt+8\n" + kNewInvoice + "key Esc\n" + kQuit);
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  std::string text = test::ReadFile(app_ / "datas" / "invoice.txt");
  EXPECT_NE(text.find("Invoice:      2001\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("1001"), std::string::npos) << text;
}

// Moving between lines: Up on line 1 stays there, Down past the last line starts a new one, and
// Down on that new line while it is blank stays on it; with MAXLIN% 2 Down on line 2 stays.
TEST_F(DocAppTest, UpOnTheFirstLineAndDownPastTheLast) {
  std::string ppn = test::ReadFile(app_ / "data" / "INVOICE.PPN");
  size_t at = ppn.find("MAXLIN%=\"50\"");
  ASSERT_NE(at, std::string::npos);
  Put("data/MX.PAN", test::ReadFile(app_ / "data" / "INVOICE.PAN"));
  Put("data/MX.PPN", ppn.replace(at, 12, "MAXLIN%=\"2\""));
  struct Step {
    const char* keys;
    const char* status;
  } steps[] = {
      {"key Up\n", " 1 / 2"}, {"key Down\nkey Down\n", " 3 / 2"}, {"key Down\n", " 3 / 2"}};
  const std::string lines = "type 1001\nkey Enter\nkey Enter\nkey Enter\n";
  std::string script = lines;
  test::Outcome full = Run(lines + "key Down\nkey Down\n", "LnManMain MX,1,70,20,3");
  EXPECT_EQ(full.exit_code, 129) << full.errors;
  EXPECT_NE(full.errors.find("EDIT id=1480 \" 2 / 2\""), std::string::npos) << full.errors;
  for (const Step& s : steps) {
    script += s.keys;
    test::Outcome run = Run(script);
    EXPECT_EQ(run.exit_code, 129) << run.errors;
    EXPECT_NE(run.errors.find(std::string("EDIT id=1480 \"") + s.status + "\""), std::string::npos)
        << s.keys << "\n"
        << run.errors;
  }
}

// A window narrower than the grid of lines is widened to hold it.
TEST_F(DocAppTest, AGridWiderThanTheWindowWidensIt) {
  test::Outcome run = Run("", "LnManMain INVOICE,1,30,20,3");
  EXPECT_EQ(run.exit_code, 129) << run.errors;
  size_t at = run.errors.find("#1 MantDlg");
  ASSERT_NE(at, std::string::npos) << run.errors;
  std::string line = run.errors.substr(at, run.errors.find('\n', at) - at);
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_EQ(std::sscanf(line.substr(line.rfind('"') + 1).c_str(), " %d,%d %dx%d", &x, &y, &w, &h),
            4)
      << line;
  size_t grid = run.errors.find("SysListView32 id=3200");
  ASSERT_NE(grid, std::string::npos) << run.errors;
  int gx = 0, gy = 0, gw = 0, gh = 0;
  ASSERT_EQ(
      std::sscanf(run.errors.c_str() + run.errors.find('"', run.errors.find('"', grid) + 1) + 1,
                  " %d,%d %dx%d", &gx, &gy, &gw, &gh),
      4);
  EXPECT_GT(w, gx + gw) << line;
}

// A read-only document (VOIDMODE% bit 0x400) refuses a save of a change (a line deleted).
TEST_F(DocAppTest, AReadOnlyDocumentRefusesTheSave) {
  Put("data/RO.PAN", test::ReadFile(app_ / "data" / "INVOICE.PAN"));
  Put("data/RO.PPN", test::ReadFile(app_ / "data" / "INVOICE.PPN") + "01 VOIDMODE%=\"1024\"\r\n");
  std::string before = Db("dump 3");
  test::Outcome run =
      Run("type 1001\nkey Enter\ntype 2\nkey Enter\nkey Ctrl+End\nanswer ok\nkey Esc\nanswer "
          "yes\nkey Esc\n" +
              std::string(kQuit),
          "LnManMain RO,1,70,20,3");
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_NE(run.errors.find("Datos Cambiados. Grabaci"), std::string::npos) << run.errors;
  EXPECT_EQ(Db("dump 3"), before);
}

// A save that fails on line 2 (its quantity cannot move the stock) is shown, the document
// stays on the screen, and the file holds the old invoice whole: header, lines, stock and
// balances as before.
TEST_F(DocAppTest, AFailedSaveIsShownAndPutsTheOldInvoiceBack) {
  Variant("WF", "01 WRITELINS$=\"QUANTITY{invoices}=(_LNUM-1)*100000000\"\r\n");
  std::string before = Db("dump 3");
  test::Outcome run =
      Run("type 1001\nkey Enter\nkey Ctrl+End\nanswer ok\n", "LnManMain WF,1,70,20,3");
  EXPECT_EQ(run.exit_code, 129) << run.errors;
  // Shown once, with what failed.
  const std::string shown = "not completed; nothing was saved (see the trace log)\" [OK] -> OK";
  EXPECT_NE(run.errors.find(shown), std::string::npos) << run.errors;
  EXPECT_EQ(run.errors.find("DATAOUTBOUND(ExpExec)\""), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("EDIT id=2000 \"    1001\""), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("EDIT id=1480 \" 1 / 2\""), std::string::npos) << run.errors;
  EXPECT_EQ(Db("dump 3"), before);
  CheckSums();
}

// The boxes of serious errors a session showed, but the one for the end of its script (the
// input stopped: a loop failure).
std::vector<std::string> SeriousBoxes(const test::Outcome& run) {
  const std::string box = "message box \"Alerta de Mensaje Fatal\": ";
  std::vector<std::string> out;
  std::istringstream in(run.errors);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(box, 0) == 0 && line.compare(box.size(), 20, "\"Error Fallo de loop") != 0)
      out.push_back(line);
  return out;
}

// The rows of the lines grid on the last screen a session showed, as wide as the invoice's
// columns ("| Item |Quantity |Price |Amount |"), down to the first empty row.
std::vector<std::string> GridRows(const test::Outcome& run) {
  constexpr size_t kWidth = 48;
  size_t at = run.errors.rfind("--- screen ---");
  std::istringstream in(at == std::string::npos ? std::string() : run.errors.substr(at));
  std::vector<std::string> out;
  bool grid = false;
  for (std::string line; std::getline(in, line);) {
    std::string row = line.size() > 4 ? line.substr(4, kWidth) : std::string();
    if (grid && (row.size() < kWidth || row.back() != '|')) break;
    if (grid) out.push_back(row);
    grid = grid || row.rfind("| Item      |Quantity", 0) == 0;
  }
  return out;
}

// The fields of the line being typed sit on its own row of the grid, below the lines before it:
// a new invoice's third line, typed after two.
TEST_F(DocAppTest, TheLineFieldsSitOnTheCurrentLinesRow) {
  test::Outcome run =
      Run("type 2001\nkey Enter\ntype 2\nkey Enter\ntype 20261213\nkey Enter\n"
          "type A1\nkey Enter\ntype 5\nkey Enter\ntype B2\nkey Enter\ntype 3\nkey Enter\n");
  EXPECT_EQ(GridRows(run),
            (std::vector<std::string>{"| A1        |      5,00|      2,50|       12,50|",
                                      "| B2        |      3,00|      1,75|        5,25|",
                                      "| __________|__________|          |            |"}))
      << run.errors;
}

// A serious error on the document's paths is shown once, with its detail: a phase of PRCNAME$
// failing (the procedure it runs is missing), an import whose parameter file is missing, a
// delete the relation updates refuse. The invoices stay whole; only a failure after the save
// leaves the new invoice on file.
TEST_F(DocAppTest, ASeriousErrorIsShownOnceWithItsDetail) {
  // The procedure fails in `phase` only: it runs one that is not there.
  auto failing = [](const std::string& phase) {
    return "IF PHASE$=='" + phase + "'\r\n  X$=EXEC$('A';'NOPE.PRX')\r\nENDIF\r\nEND\r\n";
  };
  struct Case {
    const char* name;
    std::string procedure;
    const char* params;
    std::string script;
    const char* detail;  // in the one box shown
    bool saved;          // invoice 2001 is on file afterwards
    std::string relup;   // the relation updates, when not the demo's
  };
  const std::string load = "type 1002\nkey Enter\n";
  // In the order that keeps invoice 2001 off file until the case that saves it.
  const Case cases[] = {
      {"a failing LOAD", failing("LOAD"), "", load, "Line: 2", false, {}},
      {"a failing CHECK saves nothing", failing("CHECK"), "", kNewInvoice, "Line: 2", false, {}},
      {"a failing DELETE deletes nothing",
       failing("DELETE"),
       "",
       load + "key Alt+7\nanswer yes\n",
       "Line: 2",
       false,
       {}},
      {"a missing import file imports nothing",
       "END\r\n",
       "01 LOAD_IMPORT$=\"NOFILE\"\r\n",
       "type 1001\nkey Enter\nkey Enter\nkey Enter\nkey Alt+6\n",
       "NOFILE.PPN",
       false,
       {}},
      // The stock of the items cannot take back the quantities: the delete fails.
      {"a failed delete deletes nothing", "END\r\n", "", load + "key Alt+7\nanswer yes\n",
       "not completed", false,
       "0302FILEREL(3;2;1;0;STOCK{2}=STOCK{2}-_SGN*QUANTITY{3}+(_SGN==-1)*1000000000)\r\n"
       "0302FILEREL(3;1;1;0;BALANCE{1}=BALANCE{1}+_SGN*AMOUNT{3})\r\n"},
      {"a failing SAVE comes after the save",
       failing("SAVE"),
       "",
       kNewInvoice,
       "Line: 2",
       true,
       {}},
  };
  const std::string relup = test::ReadFile(app_ / "data" / "DERELUP.DAT");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put("data/DERELUP.DAT", c.relup.empty() ? relup : c.relup);
    Variant("PF", std::string("01 PRCNAME$=\"PF.PRX\"\r\n") + c.params);
    Put("data/PF.PRX", c.procedure);
    test::Outcome run = Run(c.script + "answer ok\n", "LnManMain PF,1,70,20,3");
    EXPECT_EQ(run.exit_code, 129) << run.errors;
    std::vector<std::string> shown = SeriousBoxes(run);
    ASSERT_EQ(shown.size(), 1u) << run.errors;
    EXPECT_NE(shown[0].find(c.detail), std::string::npos) << run.errors;
    std::vector<std::string> all = Invoices();
    auto has = [&](const char* record) {
      return std::find(all.begin(), all.end(), record) != all.end();
    };
    EXPECT_EQ(has("2001//2//"), c.saved) << run.errors;
    EXPECT_TRUE(has("1002/1/2/B2/20") && has("1002/2/2/A1/6")) << run.errors;
    Put("data/DERELUP.DAT", relup);
    CheckSums();
  }
}

// A load that fails (the procedure's LOAD phase, the header's or the lines' read) leaves the
// key typed in search mode with nothing loaded and none of its header shown (invoice 2001 has
// a header record, customer 2 of December 1st): what is typed and saved next cannot replace or
// join the invoice's records it never read, as a whole document or line by line.
TEST_F(DocAppTest, AFailedLoadSavesNothingOverTheDocument) {
  ASSERT_EQ(Run("type 2001\nkey Enter\ntype 2\nkey Enter\ntype 20261201\nkey Enter\n"
                "type A1\nkey Enter\ntype 5\nkey Enter\nkey Ctrl+End\n",
                kInvoices)
                .exit_code,
            129);
  const std::string fail = "X$=EXEC$('A';'NOPE.PRX')";
  const std::pair<const char*, std::string> failures[] = {
      {"LOAD", "01 PRCNAME$=\"PF.PRX\"\r\n"},
      {"header", "01 READCABS$=\"," + fail + "\"\r\n"},
      {"lines", "01 READLINS$=\"" + fail + "\"\r\n"}};
  Put("data/PF.PRX", "IF PHASE$=='LOAD'\r\n  " + fail + "\r\nENDIF\r\nEND\r\n");
  const std::vector<std::string> before = Invoices();
  ASSERT_EQ(std::count(before.begin(), before.end(), "2001//2//"), 1);
  for (const char* screen : {"INVOICE", "INVNAV"}) {
    for (const auto& [what, params] : failures) {
      SCOPED_TRACE(std::string(screen) + " " + what);
      Put("data/PF.PAN", test::ReadFile(app_ / "data" / (std::string(screen) + ".PAN")));
      Put("data/PF.PPN", test::ReadFile(app_ / "data" / (std::string(screen) + ".PPN")) + params);
      const std::string load = "type 2001\nkey Enter\nanswer ok\n";
      test::Outcome run = Run(load, "LnManMain PF,1,70,20,3");
      EXPECT_EQ(run.exit_code, 129) << run.errors;
      EXPECT_EQ(SeriousBoxes(run).size(), 1u) << run.errors;
      size_t screen = run.errors.rfind("--- screen ---");
      ASSERT_NE(screen, std::string::npos) << run.errors;
      EXPECT_NE(run.errors.find("|    Number:    2001    ", screen), std::string::npos)
          << run.errors;
      EXPECT_NE(run.errors.find("|  Customer:______    ", screen), std::string::npos) << run.errors;
      EXPECT_EQ(run.errors.find("Date:01-12-26", screen), std::string::npos) << run.errors;
      EXPECT_NE(run.errors.find("| 0 / 0 Busqueda", screen), std::string::npos) << run.errors;
      run = Run(load +
                    "type 1\nkey Enter\ntype 20261213\nkey Enter\n"
                    "type C3\nkey Enter\ntype 9\nkey Enter\nkey Down\nkey Ctrl+End\n",
                "LnManMain PF,1,70,20,3");
      EXPECT_EQ(Invoices(), before) << run.errors;
      CheckSums();
    }
  }
  // Enter on the number retries: the LOAD phase goes through the second time.
  Variant("PF", "01 PRCNAME$=\"PF.PRX\"\r\n");
  Put("data/PF.PRX", "IF PHASE$=='LOAD'\r\n  N=N+1\r\n  IF N==1\r\n    " + fail +
                         "\r\n  ENDIF\r\nENDIF\r\nEND\r\n");
  test::Outcome run =
      Run("type 1002\nkey Enter\nanswer ok\nkey Enter\n", "ExpEval N=0\r\nLnManMain PF,1,70,20,3");
  EXPECT_EQ(SeriousBoxes(run).size(), 1u) << run.errors;
  EXPECT_EQ(GridRows(run),
            (std::vector<std::string>{"| B2        |     20,00|      1,75|       35,00|",
                                      "| A1        |      6,00|      2,50|       15,00|"}))
      << run.errors;
}

// A failing INIT stops the window before it opens: the task gives the error back, shown once.
TEST_F(DocAppTest, AFailingInitIsShownOnce) {
  Variant("PF", "01 PRCNAME$=\"PF.PRX\"\r\n");
  Put("data/PF.PRX", "IF PHASE$=='INIT'\r\n  X$=EXEC$('A';'NOPE.PRX')\r\nENDIF\r\nEND\r\n");
  test::Outcome run = Run("answer ok\n", "LnManMain PF,1,70,20,3");
  std::vector<std::string> shown = SeriousBoxes(run);
  ASSERT_EQ(shown.size(), 1u) << run.errors;
  EXPECT_NE(shown[0].find("Line: 2"), std::string::npos) << run.errors;
}

// The lines of invoice 1001 reached from its number: Enter through the header.
constexpr const char* kToLines = "type 1001\nkey Enter\nkey Enter\nkey Enter\n";

// NAVIGATION mode (the demo's INVNAV): each line is written as the person leaves it, without a
// save: line 1 changed (its record replaced), line 2 passed unchanged, line 3 new (inserted).
// Stock and balances follow each line, and with _TRACE bit 64 each write leaves its audit line.
TEST_F(DocAppTest, NavigationWritesEachLineAsThePersonLeavesIt) {
  test::Outcome run =
      Run(std::string(kToLines) +
              "key Tab\ntype 7\nkey Enter\nkey Down\ntype B2\nkey Enter\ntype 4\nkey Enter\n"
              "key Esc\nkey Esc\nkey Esc\n" +
              kQuit,
          "ExpEval _TRACE=65\r\nLnManMain INVNAV,1,70,20,3");
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(Invoices(),
            (std::vector<std::string>{"1001/1/1/A1/7.00", "1001/2/1/C3/4", "1001/3/1/B2/4.00",
                                      "1002/1/2/B2/20", "1002/2/2/A1/6", "1003/1/3/C3/2"}))
      << run.errors;
  CheckSums();
  std::string log = test::ReadFile(app_ / "datas" / "DElog.txt");
  EXPECT_NE(log.find("Cmd:SVE IER:0 IER():0 Key:<    1001   1> Keyr:<    1001   1> Data:<"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Cmd:INS IER:0 IER():0 Key:<    1001   3> Keyr:<"), std::string::npos) << log;
  EXPECT_EQ(log.find("   1001   2>"), std::string::npos) << log;
}

// With _TRACE bit 64 deleting a line (F8) leaves its audit line, command word DEL with the
// deleted record's key and data; the following line's move up to take its number is no edit
// of the person's and leaves none.
TEST_F(DocAppTest, NavigationAuditsADeletedLine) {
  test::Outcome run = Run(std::string(kToLines) + "key F8\nkey Esc\nkey Esc\nkey Esc\n" + kQuit,
                          "ExpEval _TRACE=65\r\nLnManMain INVNAV,1,70,20,3");
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(Invoices()[0], "1001/1/1/C3/4") << run.errors;
  std::string log = test::ReadFile(app_ / "datas" / "DElog.txt");
  EXPECT_NE(log.find("Cmd:DEL IER:0 IER():"), std::string::npos) << log;
  EXPECT_NE(log.find(" Key:<    1001   1> Keyr:<    1001   1> Data:<    1001   1     "
                     "120261201A1                10       2.5          25>"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("Cmd:SVE"), std::string::npos) << log;
  EXPECT_EQ(log.find("1001   2>"), std::string::npos) << log;
}

// A line whose WRITELINS$ condition (item 2; the demo's: a quantity above 0) fails is not
// written and stays as typed.
TEST_F(DocAppTest, NavigationRefusesALineItsConditionRejects) {
  std::string before = Db("dump 3");
  test::Outcome run = Run(std::string(kToLines) + "key Tab\ntype -3\nkey Down\nanswer ok\n",
                          "LnManMain INVNAV,1,70,20,3");
  EXPECT_EQ(run.exit_code, 129) << run.errors;
  EXPECT_NE(run.errors.find("EDIT id=1480 \" 1 / 2\""), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("-3,00\""), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("\"QUANTITY{invoices}>0\" [OK] -> OK"), std::string::npos)
      << run.errors;
  EXPECT_EQ(Db("dump 3"), before);
}

// NAVIGATION mode, each case from the seed on the lines of invoice 1001 (A1 10, C3 4): what a
// key does to the invoice's records on disk (stock and balances following them) and to the
// grid. `first` runs before, in a session of its own; `relup` replaces the relation updates;
// `params` are added to the screen's parameters.
// IMP (Alt+6) from the lines: MNU_IMPORT$ and LOAD_IMPORT$ offer IMPA, whose ACBOUND$ asks
// the quantity of one line of item A1 (the wait keeps the next keys from the progress window).
constexpr const char* kImports =
    "01 MNU_IMPORT$=\"Hinges,Bolts\"\r\n"
    "01 LOAD_IMPORT$=\"FileTrans IMPC,FileTrans IMPA\"\r\n";
constexpr const char* kImportA1 =
    "01 ACBOUND$=\"'Quantity:':'N3':QTY#:1\"\r\n01 SET$=\"1\"\r\n01 RD_COND$=\"1\"\r\n"
    "01 WR_EXP$=\"ITEM{invoices}='A1';QUANTITY{invoices}=QTY#\"\r\n01 EOT_EXP$=\"1\"\r\n";
constexpr const char* kImport = "key Alt+6\nmenu 1701\n";

TEST_F(DocAppTest, NavigationRecordsFollowTheLines) {
  const std::string seeded_relup = test::ReadFile(app_ / "data" / "DERELUP.DAT");
  // Stock of the item a record is renumbered to line 2 overflows: the update fails.
  const std::string failing_relup =
      "0302FILEREL(3;2;1;0;STOCK{2}=STOCK{2}-_SGN*QUANTITY{3}+(_SGN==1)*(N_LINE{3}==2)*"
      "1000000000)\r\n0302FILEREL(3;1;1;0;BALANCE{1}=BALANCE{1}+_SGN*AMOUNT{3})\r\n";
  struct Case {
    const char* name;
    std::string first, keys, relup, params;
    std::vector<std::string> records;  // invoice 1001's
    const char* status;                // the status field (null: the window closed)
    const char* shown;                 // a message box the keys bring up
  } cases[] = {
      {"Ctrl+End writes the changed line",
       "",
       "key Tab\ntype 7\nkey Ctrl+End\n",
       "",
       "",
       {"1001/1/1/A1/7.00", "1001/2/1/C3/4"},
       " 1 / 2",
       nullptr},
      {"F8 deletes the line's record, the next one takes its number",
       "",
       "key F8\n",
       "",
       "",
       {"1001/1/1/C3/4"},
       " 1 / 1",
       nullptr},
      {"F8 on the last line",
       "",
       "key Down\nkey F8\n",
       "",
       "",
       {"1001/1/1/A1/10"},
       " 2 / 1",
       nullptr},
      {"F9 opens a gap, the new line is inserted when left",
       "",
       "key F9\ntype B2\nkey Enter\ntype 3\nkey Enter\n",
       "",
       "",
       {"1001/1/1/B2/3.00", "1001/2/1/A1/10", "1001/3/1/C3/4"},
       " 2 / 3",
       nullptr},
      {"a line inserted and left blank goes",
       "",
       "key Down\nkey F9\nkey F9\nkey Up\n",
       "",
       "",
       {"1001/1/1/A1/10", "1001/2/1/C3/4"},
       " 1 / 2",
       nullptr},
      {"the gap of a session stopped on a new line closes",
       kToLines + std::string("key F9\n"),
       "key Down\nkey Tab\ntype 9\nkey Up\n",
       "",
       "",
       {"1001/1/1/A1/10", "1001/2/1/C3/9.00"},
       " 1 / 2",
       nullptr},
      {"Up on the first record has none before it",
       "",
       "key Up\nanswer ok\n",
       "",
       "",
       {"1001/1/1/A1/10", "1001/2/1/C3/4"},
       " 1 / 2",
       "\"No hay datos\" [OK] -> OK"},
      {"a failed renumbering leaves records and grid as they were",
       "",
       "key F9\nanswer ok\n",
       failing_relup,
       "",
       {"1001/1/1/A1/10", "1001/2/1/C3/4"},
       " 1 / 2",
       "not completed"},
      {"a click on another row writes the line left",
       "",
       "key Tab\ntype 7\nclick 3200 1\n",
       "",
       "",
       {"1001/1/1/A1/7.00", "1001/2/1/C3/4"},
       " 2 / 2",
       nullptr},
      {"closing the window writes the line as shown",
       "",
       "key Tab\ntype 7\nkey Alt+F4\n",
       "",
       "",
       {"1001/1/1/A1/7.00", "1001/2/1/C3/4"},
       nullptr,
       nullptr},
      {"imported lines are records at once",
       "",
       kImport + std::string("type 3\nclick 3100\nwait 10\n"),
       "",
       kImports,
       {"1001/1/1/A1/10", "1001/2/1/C3/4", "1001/3/1/A1/3"},
       " 4 / 3",
       nullptr},
      {"an imported line refused is no line",
       "",
       kImport + std::string("type -3\nclick 3100\nwait 10\nanswer ok\n"),
       "",
       kImports,
       {"1001/1/1/A1/10", "1001/2/1/C3/4"},
       " 3 / 2",
       "\"QUANTITY{invoices}>0\" [OK] -> OK"},
      {"a read-only document keeps its records",
       "",
       "key Tab\ntype 7\nkey Down\nanswer ok\nkey F8\nanswer ok\nkey F9\nanswer ok\n",
       "",
       "01 VOIDMODE%=\"1024\"\r\n",
       {"1001/1/1/A1/10", "1001/2/1/C3/4"},
       " 2 / 2",
       "\"Datos Cambiados. Grabaci"},
  };
  Put("data/IMPA.PPN", kImportA1);
  const std::string pan = test::ReadFile(app_ / "data" / "INVNAV.PAN");
  const std::string ppn = test::ReadFile(app_ / "data" / "INVNAV.PPN");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put("data/DERELUP.DAT", seeded_relup);
    ASSERT_NO_FATAL_FAILURE(Reseed());
    if (!c.relup.empty()) Put("data/DERELUP.DAT", c.relup);
    Put("data/NAV.PAN", pan);
    Put("data/NAV.PPN", ppn + c.params);
    if (!c.first.empty()) {
      EXPECT_EQ(Run(c.first, "LnManMain NAV,1,70,20,3").exit_code, 129);
    }
    CheckLinesRun(Run(kToLines + c.keys, "LnManMain NAV,1,70,20,3"), c.status, c.shown, c.records);
  }
}

// Keys pressed while the lines grid itself has the focus (a click on its heading, in the
// lines of invoice 1001, line by line) act as in the lines fields: what they refuse is shown,
// the records follow, and the grid's selection never leaves the current line.
TEST_F(DocAppTest, GridKeysActAsInTheLinesFields) {
  struct Case {
    const char* keys;
    const char* params;
    std::vector<std::string> records;  // invoice 1001's
    const char* status;
    const char* shown;  // a message box, or what has the focus
  } cases[] = {
      {"",
       "",
       {"1001/1/1/A1/10", "1001/2/1/C3/4"},
       " 1 / 2",
       "SysListView32 id=3200 \"\" 13,145 554x240 focus"},
      {"key Up\n", "", {"1001/1/1/A1/10", "1001/2/1/C3/4"}, " 1 / 2", "\"No hay datos\" [OK]"},
      {"key PgDn\n", "", {"1001/1/1/A1/10", "1001/2/1/C3/4"}, " 1 / 2", "\"No hay datos\" [OK]"},
      {"key Down\n", "", {"1001/1/1/A1/10", "1001/2/1/C3/4"}, " 2 / 2", "EDIT id=2003 \"C3\""},
      {"key F8\n", "", {"1001/1/1/C3/4"}, " 1 / 1", "EDIT id=2003 \"C3\""},
      {"key F9\n", "", {"1001/2/1/A1/10", "1001/3/1/C3/4"}, " 1 / 3", nullptr},
      {"key Ctrl+End\n", "", {"1001/1/1/A1/7.00", "1001/2/1/C3/4"}, " 1 / 2", nullptr},
      {"key F8\n",
       "01 VOIDMODE%=\"1024\"\r\n",
       {"1001/1/1/A1/10", "1001/2/1/C3/4"},
       " 1 / 2",
       "\"Datos Cambiados. Grabaci"},
      {"key F9\n",
       "01 VOIDMODE%=\"1024\"\r\n",
       {"1001/1/1/A1/10", "1001/2/1/C3/4"},
       " 1 / 2",
       "\"Datos Cambiados. Grabaci"},
  };
  const std::string pan = test::ReadFile(app_ / "data" / "INVNAV.PAN");
  const std::string ppn = test::ReadFile(app_ / "data" / "INVNAV.PPN");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + c.params);
    ASSERT_NO_FATAL_FAILURE(Reseed());
    Put("data/NAV.PAN", pan);
    Put("data/NAV.PPN", ppn + c.params);
    // Ctrl+End saves the quantity typed before the click.
    std::string typed = std::string(c.keys) == "key Ctrl+End\n" ? "key Tab\ntype 7\n" : "";
    CheckLinesRun(Run(kToLines + typed + "click 3200\n" + c.keys, "LnManMain NAV,1,70,20,3"),
                  c.status, c.shown, c.records);
  }
}

// A document screen whose key (INDEX%) does not end with N_LINE could not tell its lines
// apart: the window does not open, the reason is shown and no record changes. By the key
// that ends with N_LINE the same screen works.
TEST_F(DocAppTest, AKeyNotEndingWithTheLineNumberIsRefused) {
  Put("data/DEDICC.DAT", test::ReadFile(app_ / "data" / "DEDICC.DAT") +
                             "33 invoices by number   <0001012\r\n"
                             "33 invoices by item     <00270100001008\r\n");
  ASSERT_NO_FATAL_FAILURE(Reseed());
  const std::string before = Db("dump 3");
  for (const char* screen : {"INVOICE", "INVNAV"}) {
    for (int index : {2, 1}) {
      SCOPED_TRACE(std::string(screen) + " " + std::to_string(index));
      Put("data/K.PAN", test::ReadFile(app_ / "data" / (std::string(screen) + ".PAN")));
      Put("data/K.PPN", test::ReadFile(app_ / "data" / (std::string(screen) + ".PPN")) +
                            "01 INDEX%=\"" + std::to_string(index) + "\"\r\n");
      test::Outcome run = Run(std::string(kToLines) + "key Tab\ntype 7\nkey Down\nkey F8\n",
                              "LnManMain K,1,70,20,3");
      if (index == 2) {
        EXPECT_EQ(run.exit_code, 144) << run.errors;
        EXPECT_NE(run.errors.find("key 2 of invoices does not end with N_LINE"), std::string::npos)
            << run.errors;
        EXPECT_EQ(Db("dump 3"), before);
      } else {
        EXPECT_EQ(run.exit_code, 129) << run.errors;
        EXPECT_NE(run.errors.find("EDIT id=1480 \" 2 / "), std::string::npos) << run.errors;
      }
    }
  }
  EXPECT_EQ(Db("check"), "customers: ok\nitems: ok\ninvoices: ok\n");
}

// A new invoice typed line by line is on disk as the person leaves each line: leaving it asks
// no question about losing data.
TEST_F(DocAppTest, NavigationNewInvoiceIsWrittenWithoutASave) {
  test::Outcome run =
      Run("type 3001\nkey Enter\ntype 2\nkey Enter\ntype 20261213\nkey Enter\n"
          "type A1\nkey Enter\ntype 5\nkey Enter\ntype B2\nkey Enter\ntype 2\nkey Enter\n"
          "key Esc\nkey Esc\nkey Esc\n" +
              std::string(kQuit),
          "LnManMain INVNAV,1,70,20,3");
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(run.errors.find("Posible perdida"), std::string::npos) << run.errors;
  std::vector<std::string> all = Invoices();
  EXPECT_EQ(std::vector<std::string>(all.begin() + 5, all.end()),
            (std::vector<std::string>{"3001/1/2/A1/5.00", "3001/2/2/B2/2.00"}))
      << run.errors;
  CheckSums();
}

// ALONE mode: the lines in a Grid window of their own, typed and saved as in DOCUMENT mode.
TEST_F(DocAppTest, AloneModeKeepsTheLinesInAGridWindow) {
  Variant("ALN", "01 MODE$=\"ALONE\"\r\n");
  test::Outcome shown = Run("", "LnManMain ALN,1,70,20,3");
  EXPECT_EQ(shown.exit_code, 129) << shown.errors;
  size_t grid = shown.errors.find(" Grid ");
  ASSERT_NE(grid, std::string::npos) << shown.errors;
  EXPECT_NE(shown.errors.find("SysListView32 id=3200", grid), std::string::npos) << shown.errors;
  test::Outcome run = Run(kNewInvoice + "key Esc\n" + kQuit, "LnManMain ALN,1,70,20,3");
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  CheckNewInvoice(run);
}

// A right click on a row of the grid makes it the current line and offers "Visualizar,
// Insertar,Eliminar,Buscar": Insertar puts a blank line there, Eliminar deletes it.
TEST_F(DocAppTest, RightClickOnTheGridOffersTheLineMenu) {
  struct Choice {
    const char* item;
    const char* status;
  } choices[] = {{"1700", " 2 / 2"}, {"1701", " 2 / 3"}, {"1702", " 2 / 1"}};
  for (const Choice& c : choices) {
    test::Outcome run =
        Run("type 1001\nkey Enter\nrclick 3200 1\nmenu " + std::string(c.item) + "\n");
    EXPECT_EQ(run.exit_code, 129) << run.errors;
    EXPECT_NE(run.errors.find(std::string("EDIT id=1480 \"") + c.status + "\""), std::string::npos)
        << c.item << "\n"
        << run.errors;
  }
}

// Clearing the document empties the accumulators (_#('CLS')); closing the window writes the
// screen's parameter file (MantAux 0).
TEST_F(DocAppTest, ClearingEmptiesTheAccumulatorsAndClosingWritesTheParameterFile) {
  Variant("PF", "01 PARM_FILE$=\"par.txt\"\r\n01 PARM_FILE_WRITE$=\"A=1+1\"\r\n");
  Put("datas/par.txt", "C=7");
  test::Outcome run =
      Run("key Esc\n" + std::string(kQuit),
          "ExpEval _#(1)=5\r\nExpEval X#=_#(1)\r\nExpEval R=WRITE('out.txt';-1;FN$FLDS(X#)+.lf$)"
          "\r\nLnManMain PF,1,70,20,3\r\nExpEval X#=_#(1)\r\n"
          "ExpEval R=WRITE('out.txt';-1;FN$FLDS(X#)+.lf$)");
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  // 5 before the window, 0 (shown as nothing) after it.
  EXPECT_EQ(test::ReadFile(app_ / "datas" / "out.txt"), "5\r\n\r\n");
  EXPECT_EQ(test::ReadFile(app_ / "datas" / "par.txt"), "A=2;C=7");
}

// Fast find (FASTFIND$, the demo's INVFIND: a customer) shows the customer's first invoice;
// PgDn on it, in the number or in the header, shows the next one the remembered search finds.
// The same search asked field by field in an Accept of its own (the short form of AcceptRun):
// key index, from key, to key (a number as typed) and the condition.
TEST_F(DocAppTest, FastFindAndTheNextMatch) {
  ASSERT_EQ(Run(kNewInvoice + "key Esc\n" + kQuit).exit_code, 0);
  std::string ppn = test::ReadFile(app_ / "data" / "INVOICE.PPN");
  size_t at = ppn.find("AcceptRun INVFIND,1,44,6");
  ASSERT_NE(at, std::string::npos);
  Put("data/FFS.PAN", test::ReadFile(app_ / "data" / "INVOICE.PAN"));
  Put("data/FFS.PPN", ppn.replace(at, 24, "AcceptRun ASKFIND"));
  Put("data/ASKFIND.PPN",
      "01 ACBOUND$=\"'Index:':'N1':FI:1,'From:':'A8':FF$,'To:':'A8':FT$,'If:':'A40':FC$\"\r\n");
  const std::string find = "click 3007\ntype 2\nclick 3100\n";
  auto ask = [](const char* to) {
    return "click 3007\nkey Enter\nkey Enter\ntype " + std::string(to) +
           "\nkey Enter\ntype CUSTOMER{}==2\nclick 3100\nkey PgDn\n";
  };
  constexpr const char* kAsked = "LnManMain FFS,1,70,20,3";
  struct Step {
    std::string keys, number, status, task = kInvoices, said;
  } steps[] = {{find, "1002", " 1 / 2", kInvoices, ""},
               {find + "key PgDn\n", "2001", " 1 / 3", kInvoices, ""},
               {find + "key Enter\nkey PgDn\n", "2001", " 1 / 3", kInvoices, ""},
               {ask("3000"), "2001", " 1 / 3", kAsked, ""},
               {ask("2000"), "1002", " 1 / 2", kAsked, "\"Fin de fichero\" [OK]"}};
  for (const Step& s : steps) {
    test::Outcome run = Run(s.keys, s.task);
    EXPECT_NE(run.errors.find(s.said), std::string::npos) << s.keys << run.errors;
    EXPECT_EQ(run.exit_code, 129) << run.errors;
    EXPECT_NE(run.errors.find("EDIT id=2000 \"    " + s.number + "\""), std::string::npos)
        << s.keys << run.errors;
    EXPECT_NE(run.errors.find("EDIT id=1480 \"" + s.status + "\""), std::string::npos)
        << s.keys << run.errors;
  }
}

// The search is remembered with the fast find's Accept, not by its window: a window opened
// again goes on from the last document found, unless another Accept (the customers' fast
// find, left with Esc) came in between.
TEST_F(DocAppTest, TheNextWindowGoesOnWithTheSearchUntilAnotherAccept) {
  ASSERT_EQ(Run(kNewInvoice + "key Esc\n" + kQuit).exit_code, 0);
  constexpr const char* kInvoicesMenu = "menu 1504\n";
  const std::string find = std::string(kInvoicesMenu) + "click 3007\ntype 2\nclick 3100\nkey Esc\n";
  struct Case {
    std::string between, number, status;
  } cases[] = {{"", "    2001", " 1 / 3"},
               {"menu 1500\nclick 3007\nkey Esc\nkey Esc\n", "", " 0 / 0"}};
  for (const Case& c : cases) {
    Put("datas/script.txt", find + c.between + kInvoicesMenu + "key PgDn\n");
    test::Outcome run = Orvale({}, (app_ / "datas" / "script.txt").string().c_str());
    EXPECT_EQ(run.exit_code, 129) << run.errors;
    size_t second = run.errors.rfind("--- windows ---");
    ASSERT_NE(second, std::string::npos) << run.errors;
    std::string shown = run.errors.substr(second);
    EXPECT_NE(shown.find("EDIT id=2000 \"" + c.number + "\""), std::string::npos)
        << c.between << run.errors;
    EXPECT_NE(shown.find("EDIT id=1480 \"" + c.status + "\""), std::string::npos)
        << c.between << run.errors;
    EXPECT_EQ(run.errors.find("Fin de fichero"), std::string::npos) << run.errors;
  }
}

// IMP (Alt+6) in the lines: MNU_IMPORT$ offers the imports, the chosen item of LOAD_IMPORT$
// names the parameter file, whose ACBOUND$ asks the quantity; the line it adds is saved. (The
// wait keeps the next keys from the progress window, which takes what is typed meanwhile.)
TEST_F(DocAppTest, ImportingLinesThroughItsMenuAndItsValues) {
  Variant("IMP", kImports);
  Put("data/IMPA.PPN", kImportA1);
  test::Outcome run = Run(std::string(kToLines) + kImport +
                              "type 3\nclick 3100\nwait 10\nkey Ctrl+End\nkey Esc\n" + kQuit,
                          "LnManMain IMP,1,70,20,3");
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  std::vector<std::string> lines = InvoiceRecords("1001");
  EXPECT_EQ(lines, (std::vector<std::string>{"1001//1//", "1001/1/1/A1/10.00", "1001/2/1/C3/4",
                                             "1001/3/1/A1/3"}))
      << run.errors;
  CheckSums();
}

// While a document's lines are read, each line's expressions (READLINS$ here) see that
// line's fields, not those of the line shown.
TEST_F(DocAppTest, ReadingLinesShowsEachLineItsOwnFields) {
  Variant("RL", "01 READLINS$=\",R=WRITE('rl.txt';-1;FN$TRIM(_ITEM$)+.lf$)\"\r\n");
  test::Outcome run = Run(kToLines, "LnManMain RL,1,70,20,3");
  EXPECT_EQ(run.exit_code, 129) << run.errors;
  EXPECT_EQ(test::ReadFile(app_ / "datas" / "rl.txt"), "A1\r\nC3\r\n") << run.errors;
  EXPECT_NE(run.errors.find("EDIT id=2003 \"A1\""), std::string::npos) << run.errors;
}

// Imported lines (IMP, Alt+6) each compute their price and amount from their own item and
// quantity, not from the line shown when importing (line 1: A1, 10 at 2.50): the price comes
// through the item's lookup, the amount from the line's quantity and price; a price the import
// gives is kept. In both modes the grid shows each line's cells; saved (DOCUMENT) or written
// at once (NAVIGATION), the records hold them and stock and balances follow.
TEST_F(DocAppTest, ImportedLinesComputeFromTheirOwnValues) {
  Put("data/IMPB.PPN",
      "01 SET$=\"1\"\r\n01 RD_COND$=\"1\"\r\n"
      "01 WR_EXP$=\"N=N+1;ITEM{invoices}=FN$PARM('B2,C3,A1,B2';N);"
      "QUANTITY{invoices}=FN$PARM('3,2,4,1';N);PRICE{invoices}=FN$PARM(',,,9';N)\"\r\n"
      "01 EOT_EXP$=\"N>=4\"\r\n");
  const std::vector<std::string> rows = {"| B2        |      3,00|      1,75|        5,25|",
                                         "| C3        |      2,00|      4,20|        8,40|",
                                         "| A1        |      4,00|      2,50|       10,00|",
                                         "| B2        |      1,00|      9,00|        9,00|"};
  // Line/item/quantity/price/amount of invoice 1001's records.
  const std::vector<std::string> records = {"1/A1/10/2.5/25", "2/C3/4/4.2/16.8", "3/B2/3/1.75/5.25",
                                            "4/C3/2/4.2/8.4", "5/A1/4/2.5/10",   "6/B2/1/9/9"};
  for (const char* screen : {"INVOICE", "INVNAV"}) {
    SCOPED_TRACE(screen);
    ASSERT_NO_FATAL_FAILURE(Reseed());
    Put("data/IM.PAN", test::ReadFile(app_ / "data" / (std::string(screen) + ".PAN")));
    Put("data/IM.PPN", test::ReadFile(app_ / "data" / (std::string(screen) + ".PPN")) +
                           "01 LOAD_IMPORT$=\"FileTrans IMPB\"\r\n");
    const std::string import = std::string(kToLines) + "key Alt+6\nwait 10\n";
    const char* task = "ExpEval N=0\r\nLnManMain IM,1,70,20,3";
    test::Outcome run = Run(import, task);
    EXPECT_EQ(run.exit_code, 129) << run.errors;
    // Invoice 1001's two lines, the four imported and the new line's fields on the row after.
    std::vector<std::string> grid = {"| A1        |     10,00|      2,50|       25,00|",
                                     "| C3        |      4,00|      4,20|       16,80|"};
    grid.insert(grid.end(), rows.begin(), rows.end());
    grid.push_back("| __________|__________|          |            |");
    EXPECT_EQ(GridRows(run), grid) << run.errors;
    EXPECT_NE(run.errors.find("Total:         74,45"), std::string::npos) << run.errors;
    // A document is saved as a whole; line by line the lines are on disk already.
    if (std::string(screen) == "INVOICE") {
      run = Run(import + "key Ctrl+End\n", task);
      EXPECT_EQ(run.exit_code, 129) << run.errors;
    }
    std::vector<std::string> got;
    std::istringstream in(Db("dump 3"));
    for (std::string r; std::getline(in, r);) {
      if (r.size() < 68 || r.compare(0, 8, "    1001") || r.substr(8, 4) == "    ") continue;
      char line[96];
      std::snprintf(line, sizeof line, "%g/%s/%g/%g/%g", Number(r, 8, 4), r.substr(26, 2).c_str(),
                    Number(r, 36, 10), Number(r, 46, 10), Number(r, 56, 12));
      got.push_back(line);
    }
    EXPECT_EQ(got, records) << run.errors;
    CheckSums();
  }
}

// The document-type fixture (tests/ui/doctype): invoices with the date and a kind before the
// number; BEGINFLD% 3 makes the kind, with DOCTYPETXT$ "Invoice,Credit note,Quote", the begin
// field (mode 1), the date before it the header (mode 0).
class DocTypeTest : public DocAppTest {
 protected:
  void SetUp() override {
    DocAppTest::SetUp();
    for (const char* f : {"DT.PAN", "DT.PPN"})
      Put(std::string("data/") + f,
          test::ReadFile(std::filesystem::path(ORVALE_SOURCE_DIR) / "tests/ui/doctype" / f));
    // DTS: the same with the total editable, a summary field (mode 5).
    std::string params = test::ReadFile(app_ / "data" / "DT.PPN");
    params.erase(params.find(",_TOTAL#\"\r\n01 ASSIGN$"), 8);
    Put("data/DTS.PAN", test::ReadFile(app_ / "data" / "DT.PAN"));
    Put("data/DTS.PPN", params);
  }
  // The run's last window list: the text of field n's control ("<none>" without one).
  static std::string FieldText(const test::Outcome& run, int n) {
    std::string id = "EDIT id=" + std::to_string(1999 + n) + " \"";
    size_t at = run.errors.rfind(id);
    if (at == std::string::npos) return "<none>";
    at += id.size();
    return run.errors.substr(at, run.errors.find('"', at) - at);
  }
  // The id of the control with the focus in the last window list ("" for none).
  static std::string Focused(const test::Outcome& run) {
    size_t focus = run.errors.rfind(" focus");
    size_t id = focus == std::string::npos ? focus : run.errors.rfind(" id=", focus);
    return id == std::string::npos ? "" : run.errors.substr(id + 4, 4);
  }
  static bool Shows(const test::Outcome& run, const std::string& text) {
    return run.errors.find(text) != std::string::npos;
  }
};

constexpr const char* kTyped = "LnManMain DT,1,70,20,3";
constexpr const char* kSummed = "LnManMain DTS,1,70,20,3";

// Shift+Tab from the number (or a click) reaches the kind (mode 1) and opens the box below it;
// Up, Down, PgUp, PgDn and a pick with the mouse store the item chosen; leaving mode 1 any way
// closes the box, and coming back shows the kind stored as the chosen item.
TEST_F(DocTypeTest, TheTypeBoxChoosesTheKind) {
  struct Step {
    const char* keys;
    const char* kind;
    const char* mode;
    bool box;
  } steps[] = {
      {"key Shift+Tab\n", "", "Tipo de Documento", true},
      {"key Down\n", "Invoice", "Tipo de Documento", true},
      {"key Down\nkey PgDn\nkey Down\n", "Quote", "Tipo de Documento", true},
      {"key PgUp\n", "Credit note", "Tipo de Documento", true},
      {"click 3500 0\n", "Invoice", "Tipo de Documento", true},
      {"key Tab\n", "Invoice", "Busqueda", false},
      {"key Shift+Tab\nkey Down\n", "Credit note", "Tipo de Documento", true},
      {"key Shift+Tab\n", "Credit note", "Datos Cabecera", false},
      // With the mouse: the number (search), then the kind again.
      {"click 2002\n", "Credit note", "Busqueda", false},
      {"click 2001\n", "Credit note", "Tipo de Documento", true},
  };
  std::string script;
  for (const Step& s : steps) {
    script += s.keys;
    test::Outcome run = Run(script, kTyped);
    EXPECT_EQ(run.exit_code, 129) << run.errors;
    EXPECT_EQ(FieldText(run, 2), s.kind) << script << run.errors;
    EXPECT_TRUE(Shows(run, std::string("id=1481 \"") + s.mode)) << script << run.errors;
    EXPECT_EQ(Shows(run, "COMBOBOX id=3500"), s.box) << script << run.errors;
  }
}

// With one type only there is nothing to choose: no box, and Down on the kind moves on.
TEST_F(DocTypeTest, OneTypeOpensNoBox) {
  std::string params = test::ReadFile(app_ / "data" / "DT.PPN");
  params.replace(params.find("Invoice,Credit note,Quote"), 25, "Invoice");
  Put("data/DT1.PAN", test::ReadFile(app_ / "data" / "DT.PAN"));
  Put("data/DT1.PPN", params);
  test::Outcome on = Run("key Shift+Tab\n", "LnManMain DT1,1,70,20,3");
  EXPECT_TRUE(Shows(on, "id=1481 \"Tipo de Documento")) << on.errors;
  EXPECT_FALSE(Shows(on, "COMBOBOX")) << on.errors;
  test::Outcome down = Run("key Shift+Tab\nkey Down\n", "LnManMain DT1,1,70,20,3");
  EXPECT_EQ(Focused(down), "2002") << down.errors;
  EXPECT_EQ(FieldText(down, 2), "") << down.errors;
}

// A credit note typed in and saved: its records are those of any invoice, and the next
// document starts with the same date and kind, the rest cleared.
TEST_F(DocTypeTest, TheKindAndDateStayForTheNextDocument) {
  test::Outcome run =
      Run("key Shift+Tab\nkey Down\nkey Down\nkey Tab\ntype 2001\nkey Enter\ntype 2\nkey Enter\n"
          "type A1\nkey Enter\ntype 5\nkey Enter\nkey Ctrl+End\n",
          kTyped);
  EXPECT_EQ(run.exit_code, 129) << run.errors;
  std::vector<std::string> all = Invoices();
  EXPECT_EQ(std::vector<std::string>(all.begin() + 5, all.end()),
            (std::vector<std::string>{"2001//2//", "2001/1/2/A1/5.00"}));
  CheckSums();
  EXPECT_EQ(FieldText(run, 2), "Credit note") << run.errors;
  EXPECT_NE(FieldText(run, 1), "") << run.errors;
  EXPECT_EQ(FieldText(run, 3), "") << run.errors;
  EXPECT_EQ(FieldText(run, 4), "") << run.errors;
}

// Esc in each mode, with the begin field (the fixture) and without it (the demo's invoices):
// the mode and field it leaves the window in, or the window closed (focus "").
TEST_F(DocTypeTest, EscInEachMode) {
  const std::string invoices = kInvoices;
  struct Case {
    std::string task, keys, mode, focus;
  } cases[] = {
      // Search with a begin field: the document cleared, the header's first field (mode 0).
      {kTyped, "type 1001\n", "Datos Cabecera", "2000"},
      // Modes 0 and 1: the window closes.
      {kTyped, "key Esc\n", "", ""},
      {kTyped, "key Shift+Tab\n", "", ""},
      // Header: the document cleared, the search (mode 2) on the number.
      {kTyped, "type 1001\nkey Enter\n", "Busqueda", "2002"},
      // Lines and summary: back to the header (mode 3).
      {kTyped, "type 1001\nkey Enter\nkey Enter\n", "Edicion [AvPag", "2003"},
      {kSummed, "type 1001\nkey Enter\nkey Enter\nclick 2008\n", "Edicion [AvPag", "2003"},
      // Search without a begin field: the window closes.
      {invoices, "type 1001\n", "", ""},
      // Back on the kind from a document changed: the question first, and "no" keeps it all.
      {kTyped, "type 1001\nkey Enter\ntype 3\nkey Shift+Tab\n", "Tipo de Documento", "2001"},
  };
  for (const Case& c : cases) {
    std::string script = c.keys + "key Esc\n";
    bool asked = c.keys.find("type 3") != std::string::npos;
    if (asked) script += "answer no\n";
    test::Outcome run = Run(script, c.task);
    EXPECT_EQ(run.exit_code, 129) << run.errors;
    EXPECT_EQ(Shows(run, "Posible perdida"), asked) << c.keys << run.errors;
    if (c.mode.empty()) {
      EXPECT_FALSE(Shows(run, "MantDlg")) << c.task << "\n" << c.keys << run.errors;
      continue;
    }
    EXPECT_TRUE(Shows(run, "id=1481 \"" + c.mode)) << c.task << "\n" << c.keys << run.errors;
    EXPECT_EQ(Focused(run), c.focus) << c.task << "\n" << c.keys << run.errors;
  }
  // The cleared header keeps nothing of invoice 1001 but what comes before the begin field.
  test::Outcome run = Run("type 1001\nkey Enter\nkey Esc\n", kTyped);
  EXPECT_EQ(FieldText(run, 3), "") << run.errors;
  EXPECT_EQ(FieldText(run, 4), "") << run.errors;
}

// A click out of the lines (line 1's quantity changed to 7) onto the total goes to the summary
// (mode 5), onto the customer to the header (mode 3), the line written either way, as the total
// shows; one onto the number keeps the person in the line, on the quantity they left, the 7
// kept. From the header (mode 3) a click onto the number, the kind or the date is Esc then the
// click: the document cleared and the mode the field's; with the customer changed to 3 the
// question comes first, and "no" keeps the person on the customer with the 3.
TEST_F(DocTypeTest, AClickOutOfTheLines) {
  const std::string line = "type 1001\nkey Enter\nkey Enter\nkey Tab\ntype 7\n";
  const std::string header = "type 1001\nkey Enter\n";
  const std::string changed = header + "type 3\n";
  struct Case {
    std::string keys;
    const char *click, *answer, *mode, *focus;
    int field;
    const char* text;
  } cases[] = {
      {line, "2008", nullptr, "Edicion de res", "2008", 9, "       34,30"},
      {line, "2003", nullptr, "Edicion [AvPag", "2003", 9, "       34,30"},
      {line, "2002", nullptr, "Edicion de lineas", "2005", 6, "      7,00"},
      {header, "2002", nullptr, "Busqueda", "2002", 4, ""},
      {header, "2001", nullptr, "Tipo de Documento", "2001", 4, ""},
      {header, "2000", nullptr, "Datos Cabecera", "2000", 3, ""},
      {changed, "2002", "no", "Edicion [AvPag", "2003", 4, "     3"},
      {changed, "2002", "yes", "Busqueda", "2002", 4, ""},
  };
  for (const Case& c : cases) {
    std::string script = c.keys + "click " + c.click + "\n";
    if (c.answer) script += std::string("answer ") + c.answer + "\n";
    test::Outcome run = Run(script, kSummed);
    EXPECT_EQ(run.exit_code, 129) << run.errors;
    EXPECT_EQ(Shows(run, "Posible perdida"), c.answer != nullptr) << script << run.errors;
    EXPECT_TRUE(Shows(run, std::string("id=1481 \"") + c.mode)) << script << run.errors;
    EXPECT_EQ(Focused(run), c.focus) << script << run.errors;
    EXPECT_EQ(FieldText(run, c.field), c.text) << script << run.errors;
  }
}

// A document found by fast find on a screen whose begin field is the date (BEGINFLD% 2): the
// fields up to the begin field come from the found record before it loads, so that the LOAD
// phase of PRCNAME$ sees the found invoice's date.
TEST_F(DocTypeTest, FastFindShowsTheFieldsUpToTheBeginField) {
  std::string params = test::ReadFile(app_ / "data" / "DT.PPN");
  params.replace(params.find("BEGINFLD%=\"3\""), 13, "BEGINFLD%=\"2\"");
  Put("data/DTF.PAN", test::ReadFile(app_ / "data" / "DT.PAN"));
  Put("data/DTF.PPN", params +
                          "01 FASTFIND$=\"AcceptRun INVFIND,1,44,6\"\r\n"
                          "01 PRCNAME$=\"DTLOAD.PRX\"\r\n");
  Put("data/DTLOAD.PRX",
      "IF PHASE$=='LOAD'\r\n  R=WRITE('load.txt';-1;_DATE$+.lf$)\r\nENDIF\r\nEND\r\n");
  test::Outcome run = Run("click 3007\ntype 2\nclick 3100\n", "LnManMain DTF,1,70,20,3");
  EXPECT_EQ(run.exit_code, 129) << run.errors;
  EXPECT_EQ(FieldText(run, 3), "    1002") << run.errors;
  EXPECT_EQ(test::ReadFile(app_ / "datas" / "load.txt"), "20261201\r\n") << run.errors;
}

}  // namespace
}  // namespace orv
