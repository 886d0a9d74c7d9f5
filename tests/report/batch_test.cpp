// Reports of the demo application run in batch by the real orvale executable: a report
// menu record named on the command line, and a report menu whose hidden titles do not
// shift the records the visible ones run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "report/demo_batch.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

TEST_F(ReportBatchTest, AReportMenuRecordWritesItsFileAndExitsZero) {
  test::Outcome run = Run("Report DEreport.ppn,3");
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  std::string text = Datas("customers.txt");
  std::vector<std::vector<std::string>> customers = Customers();
  ASSERT_EQ(customers.size(), 3u);
  long cents = 0;
  for (const auto& c : customers) {
    char line[128];
    double balance = std::stod(c[3]);
    std::snprintf(line, sizeof line, "%6s %-24.24s %-15.15s %12.2f\r\n", c[0].c_str(), c[1].c_str(),
                  c[2].c_str(), balance);
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
    cents += std::lround(balance * 100);
  }
  char total[128];
  std::snprintf(total, sizeof total, "%34sTotal balance %12.2f\r\n", "", double(cents) / 100);
  EXPECT_NE(text.find(total), std::string::npos) << total << "\nin:\n" << text;
  EXPECT_EQ(text.rfind("Customers with balances    1\r\n", 0), 0u);
  size_t lines = 0;
  for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  EXPECT_EQ(lines, 66u);  // one whole page

  run = Run("Report DEreport.ppn,5");
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(Datas("stock.pdf").rfind("%PDF-", 0), 0u);
}

TEST_F(ReportBatchTest, HiddenTitlesKeepTheChosenReport) {
  std::ofstream(dir_ / "demo/data/HIreport.ppn")
      << " 0 FD$=\"'Customers','Stock'\"\r\n"
      << " 0 HIDDEN$=\"'Customers'\"\r\n"
      << " 1 DOCNAME$=\"CUSTLIST.PDC\"\r\n 1 OPEN$=\"customers\"\r\n"
      << " 1 DEVICE$=\"customers.txt\"\r\n"
      << " 2 DOCNAME$=\"STOCK.PDC\"\r\n 2 OPEN$=\"items\"\r\n 2 DEVICE$=\"stock.txt\"\r\n";
  // The only title offered is Stock: choosing item 1 runs record 2, then the menu ends.
  test::Outcome run = Run("Report HIreport.ppn", "1;cancel");
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_NE(Datas("stock.txt").find("Stock sheet"), std::string::npos);
  EXPECT_EQ(Datas("customers.txt"), "<missing>");
  EXPECT_EQ(run.errors.find("Customers"), std::string::npos) << run.errors;
}

TEST_F(ReportBatchTest, ProceduresPrintReportsDocumentsAndTextFiles) {
  std::ofstream(dir_ / "demo/data/REP.PRX")
      << "FILESELECT 'items'\r\n"
      << "REPORT 'stock2.txt,STOCK.PDC',,'STOCK{items}>100',2\r\n"
      << "S1=_STAT\r\n"
      << "REPORT 'copy.txt<" << (dir_ / "demo/data/DEMENU.PMT").string() << "'\r\n"
      << "R=FILELOCATE('TOP';items)\r\n"
      << "DOCPRINT 'one.txt,STOCK.PDC','','','A1'\r\n"
      << "REPORT 'none.txt,STOCK.PDC',,'STOCK{items}>100000',2\r\n"
      << "R=WRITE('stat.txt';-1;'[S1] [_STAT]')\r\n"
      << "DEVICE 'dev.txt /LP:0'\r\n"
      << "DPRINT 'before'\r\n"
      << "R=FILELOCATE('TOP';items)\r\n"
      << "REPORT 'STOCK.PDC',',,0',,2\r\n"
      << "DPRINT 'after'\r\n"
      << "ENDDEVICE\r\n";
  test::Outcome run = Run("PrcExec REP.PRX");
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  std::string stock = Datas("stock2.txt");
  EXPECT_NE(stock.find("A1 "), std::string::npos) << stock;
  EXPECT_NE(stock.find("B2 "), std::string::npos) << stock;
  EXPECT_EQ(stock.find("C3 "), std::string::npos) << stock;
  // Each line of the file, whatever its line end, followed by CR LF.
  std::string menu = test::ReadFile(dir_ / "demo/data/DEMENU.PMT"), copy;
  for (size_t at = 0, end; at < menu.size(); at = end + 1) {
    end = menu.find('\n', at);
    if (end == std::string::npos) end = menu.size();
    std::string line = menu.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    copy += line + "\r\n";
  }
  EXPECT_EQ(Datas("copy.txt"), copy);
  std::string one = Datas("one.txt");
  EXPECT_NE(one.find("A1 "), std::string::npos) << one;
  EXPECT_EQ(one.find("B2 "), std::string::npos) << one;
  EXPECT_EQ(Datas("stat.txt"), "0 127");  // no record selected: "No hay datos" in _STAT
  // A report while a DEVICE is open prints on it.
  std::string dev = Datas("dev.txt");
  EXPECT_EQ(dev.rfind("before\r\nStock sheet    1\r\n", 0), 0u) << dev;
  EXPECT_NE(dev.find("\r\nafter"), std::string::npos) << dev;
}

TEST_F(ReportBatchTest, AReportWithoutRecordsSaysSo) {
  std::ofstream(dir_ / "demo/data/NOreport.ppn")
      << " 0 FD$=\"'None'\"\r\n 1 DOCNAME$=\"STOCK.PDC\"\r\n 1 OPEN$=\"items\"\r\n"
      << " 1 LIMITS$=\"'X','Y'\"\r\n 1 DEVICE$=\"none.txt\"\r\n";
  // Once, from the task or from the menu.
  for (const char* task : {"Report NOreport.ppn,1", "Report NOreport.ppn"}) {
    test::Outcome run = Run(task, "1;cancel");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    size_t at = run.errors.find("No hay datos");
    EXPECT_NE(at, std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("No hay datos", at + 1), std::string::npos) << run.errors;
    EXPECT_EQ(Datas("none.txt"), "<missing>");
  }
}

TEST_F(ReportBatchTest, TheReportsMenuInAScriptedSession) {
  // Reports > Customer list shows the report window; Reports > Report menu offers the
  // titles, the third prints the text file, and the menu comes back until cancelled.
  fs::path script = dir_ / "session.script";
  std::ofstream(script) << "menu 1512\nkey Esc\nmenu 1511\nkey Down\nkey Down\nkey Enter\nkey Esc\n"
                           "key Esc\nanswer yes\n";
  test::Outcome run = test::RunOrvale(dir_ / "demo/datas",
                                      {"/APNAME:DE", "/DPATH:" + (dir_ / "demo/data").string()},
                                      nullptr, script.c_str());
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_NE(run.errors.find("| Customers with balances    1\n"), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("(9 items) -> Customer list to text\n"), std::string::npos)
      << run.errors;
  EXPECT_NE(run.errors.find("(9 items) -> cancelled\n"), std::string::npos) << run.errors;
  EXPECT_NE(Datas("customers.txt").find("Total balance"), std::string::npos);
}

TEST_F(ReportBatchTest, AMissingReportMenuSaysSoAndEndsWell) {
  test::Outcome run = Run("Report NOreport.ppn");
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_FALSE(run.errors.empty());
}

// The steps of a person defining a report: its title, the customers file, CODE as a range,
// the columns but the address, phone and date, and a new template file.
constexpr const char* kDefineSalesByCity =
    "type Sales by city\nkey Enter\nkey Enter\ntype L\nclick 3100\n"
    "click 2002\nclick 2004\nclick 2005\nclick 3100\n"
    "click 1103\ntype SALES.PDC\nclick 1\nanswer ok\n";

// The Report task without parameters defines a report as a person does. The report menu gets
// the title and the record; the report then runs with the limits typed in its limits window.
TEST_F(ReportBatchTest, APersonDefinesAReportThatThenRuns) {
  fs::path script = dir_ / "define.script";
  std::ofstream(script) << kDefineSalesByCity;
  std::vector<std::string> args = {"/APNAME:DE", "/DPATH:" + (dir_ / "demo/data").string(),
                                   "/RUN:'Report'"};
  test::Outcome run = test::RunOrvale(dir_ / "demo/datas", args, nullptr, script.c_str());
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_NE(run.errors.find("-> customers"), std::string::npos) << run.errors;
  std::string menu = test::ReadFile(dir_ / "demo/data/DEreport.ppn");
  EXPECT_NE(menu.find("'Invoice to text','Sales by city'\"\r\n"), std::string::npos) << menu;
  std::string record =
      "10 FD$=\"Sales by city\"\r\n"
      "10 ACBOUND$=\"'CODE (From):':'N6':CODE{}>=,'CODE (To):':'N6':CODE{}<=\"\r\n"
      "10 OPEN$=\"customers\"\r\n10 INDEX%=1\r\n";
  EXPECT_NE(menu.find(record), std::string::npos) << menu;
  EXPECT_NE(menu.find("10 DEVICE$=\" /WD=132\""), std::string::npos) << menu;
  std::string tmpl = Datas("SALES.PDC");
  EXPECT_NE(tmpl.find(" 8 23N6|A40|A25|212" + std::string(23, ' ') +
                      "\x19"
                      "CODE{1},NAME{1},CITY{1},BALANCE{1}"),
            std::string::npos)
      << tmpl;

  // The same title again is refused and changes nothing.
  run = test::RunOrvale(dir_ / "demo/datas", args, nullptr, script.c_str());
  EXPECT_EQ(run.exit_code, 165) << run.errors;
  EXPECT_NE(run.errors.find("Fichero Existente: 'Sales by city'"), std::string::npos) << run.errors;
  EXPECT_EQ(test::ReadFile(dir_ / "demo/data/DEreport.ppn"), menu);

  // Run on a text file (the device a person would choose), customers 2 to 3.
  size_t at = menu.find("10 DEVICE$=\" /WD=132\"");
  menu.replace(at, 22, "10 DEVICE$=\"sales.txt /WD=132\"");
  std::ofstream(dir_ / "demo/data/DEreport.ppn", std::ios::binary) << menu;
  std::ofstream(dir_ / "demo/datas/batch.txt") << "Report DEreport.ppn,10\r\n'2','3'\r\n";
  run =
      test::RunOrvale(dir_ / "demo/datas", {"/APNAME:DE", "/DPATH:" + (dir_ / "demo/data").string(),
                                            "/INPUT:batch.txt", "/RUN:'ExpEval X=1'"});
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  std::string sales = Datas("sales.txt");
  EXPECT_EQ(sales.find("Alvarez"), std::string::npos) << sales;
  EXPECT_NE(sales.find("     2 Berg Tools"), std::string::npos) << sales;
  EXPECT_NE(sales.find("     3 Castell Supplies"), std::string::npos) << sales;
}

// The demo's Reports menu as a person uses it: "Define a report" defines a report of the
// customers (CODE a range; the columns code, name, city and balance) whose title then appears
// in the report menu, which runs it with the limits typed in its limits window and shows it
// in the report window, until the person cancels the limits and then the menu.
TEST_F(ReportBatchTest, AReportDefinedFromTheMenuRunsFromTheReportMenu) {
  fs::path script = dir_ / "menu.script";
  std::ofstream(script) << "menu 1518\n"
                        << kDefineSalesByCity
                        << "menu 1511\nkey End\nkey Enter\ntype 2\nkey Enter\ntype 3\nkey Enter\n"
                           "key Esc\nkey Esc\nkey Esc\nkey Esc\nanswer yes\n";
  test::Outcome run = test::RunOrvale(dir_ / "demo/datas",
                                      {"/APNAME:DE", "/DPATH:" + (dir_ / "demo/data").string()},
                                      nullptr, script.c_str());
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  std::string menu = test::ReadFile(dir_ / "demo/data/DEreport.ppn");
  EXPECT_NE(menu.find("'Invoice to text','Sales by city'\"\r\n"), std::string::npos) << menu;
  EXPECT_NE(menu.find("\\demo\\datas\\SALES.PDC\"\r\n10 DEVICE$=\" /WD=132\""), std::string::npos)
      << menu;
  EXPECT_NE(run.errors.find("choice \"Report Selection\" (10 items) -> Sales by city\n"),
            std::string::npos)
      << run.errors;
  // The report window: the page number, the title centred in 132 columns, the table centred
  // (margin 23), customers 2 and 3 only.
  size_t at = run.errors.find("report window text:\n");
  ASSERT_NE(at, std::string::npos) << run.errors;
  std::string shown = run.errors.substr(at, run.errors.find("viewer \"ReportWin\"", at) - at);
  std::string want = "report window text:\n| Pg. 1   \n| \n|" + std::string(60, ' ') +
                     "Sales by city\n| \n| \n|" + std::string(25, ' ') + "CODE NAME" +
                     std::string(37, ' ') + "CITY" + std::string(27, ' ') + "BALANCE\n|" +
                     std::string(23, ' ') + "------ " + std::string(40, '-') + " " +
                     std::string(25, '-') + " " + std::string(12, '-') + "\n";
  EXPECT_EQ(shown.substr(0, want.size()), want) << shown;
  char line[160];
  for (auto [code, name, city, balance] :
       {std::tuple{"2", "Berg Tools", "Zaragoza", "50.00"},
        std::tuple{"3", "Castell Supplies", "Valencia", "100.00"}}) {
    std::snprintf(line, sizeof line, "\n|%23s%6s %-40s %-25s %12s", "", code, name, city, balance);
    EXPECT_NE(shown.find(line), std::string::npos) << line << "\nin:\n" << shown;
  }
  EXPECT_EQ(shown.find("Alvarez"), std::string::npos) << shown;
  EXPECT_NE(run.errors.find("choice \"Report Selection\" (10 items) -> cancelled\n"),
            std::string::npos)
      << run.errors;
}

// An Accept screen whose parameters name a template (accept kind 5) prints that report with
// its own parameters when confirmed: the invoice whose number a person types.
TEST_F(ReportBatchTest, AnAcceptScreenWithDocNamePrintsItsReport) {
  std::ofstream(dir_ / "demo/data/INVPRINT.PAN")
      << "\"0100101<?>Print an invoice\"\r\n\"0100203Invoice:\"\r\n\"0110212000108N\"\r\n";
  std::ofstream(dir_ / "demo/data/INVPRINT.PPN")
      << "01 FD$=\"INVNO$\"\r\n01 DOCNAME$=\"INVOICE.PDC\"\r\n"
      << "01 DEVICE$=\"invoice.txt,LP:66\"\r\n01 OPEN$=\"customers,items,invoices\"\r\n"
      << "01 LIMITS$=\"'',''\"\r\n01 COND$=\"NUMBER{}==FN#VALN(INVNO$)\"\r\n";
  fs::path script = dir_ / "print.script";
  // 999 has no invoice: "No data" keeps the screen for another number.
  std::ofstream(script) << "type 999\nkey Enter\nanswer ok\nkey Ctrl+A\ntype 1003\nkey Enter\n";
  test::Outcome run = test::RunOrvale(
      dir_ / "demo/datas",
      {"/APNAME:DE", "/DPATH:" + (dir_ / "demo/data").string(), "/RUN:'AcceptRun INVPRINT,1,40,4'"},
      nullptr, script.c_str());
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_NE(run.errors.find("No hay datos"), std::string::npos) << run.errors;
  std::string text = Datas("invoice.txt");
  EXPECT_NE(text.find("Invoice:      1003\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("1001"), std::string::npos) << text;
  EXPECT_NE(text.find("C3         Hinge"), std::string::npos) << text;
}

// The short form of AcceptRun: a parameter record with ACBOUND$ and DOCNAME$ asks the limits
// in a window titled WINNAME$ (answered by the INPUT file) and prints the report; a record
// that asks for no report is refused naming ACCEPT_PRC%.
TEST_F(ReportBatchTest, AcceptRunsShortFormAsksTheLimitsAndPrints) {
  std::ofstream(dir_ / "demo/data/INVLIM.PPN")
      << "01 WINNAME$=\"Which invoice\"\r\n01 ACBOUND$=\"'Invoice:':'N8':NUMBER{}==\"\r\n"
      << "01 DOCNAME$=\"INVOICE.PDC\"\r\n01 DEVICE$=\"invoice.txt,LP:66\"\r\n"
      << "01 OPEN$=\"customers,items,invoices\"\r\n01 LIMITS$=\"'',''\"\r\n"
      << "02 WINNAME$=\"Nothing\"\r\n02 ACBOUND$=\"'X:':'A1'\"\r\n";
  std::ofstream(dir_ / "demo/datas/batch.txt") << "AcceptRun INVLIM,1\r\n'1001'\r\n";
  std::vector<std::string> args = {"/APNAME:DE", "/DPATH:" + (dir_ / "demo/data").string(),
                                   "/INPUT:batch.txt", "/RUN:'ExpEval X=1'"};
  test::Outcome run = test::RunOrvale(dir_ / "demo/datas", args);
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  std::string text = Datas("invoice.txt");
  EXPECT_NE(text.find("Invoice:      1001\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("1002"), std::string::npos) << text;

  std::ofstream(dir_ / "demo/datas/batch.txt") << "AcceptRun INVLIM,2\r\n";
  run = test::RunOrvale(dir_ / "demo/datas", args);
  EXPECT_EQ(run.exit_code, 163) << run.errors;
  EXPECT_NE(run.errors.find("ACCEPT_PRC%"), std::string::npos) << run.errors;
}

}  // namespace
}  // namespace orv
