// The demo's ASK.PRX on the real orvale: a person types three values into the procedure's
// window, or the INPUT file gives them; either way the procedure writes them to asked.txt,
// and in batch the OUTPUT file receives the confirmed values. Also the demo's Queries (the
// short form of AcceptRun running a procedure and a report) and a procedure's MESSAGE,
// WINMENU and BOUNDS answered by a scripted person.
#include <gtest/gtest.h>

#include <string>

#include "support/demo_app.h"

namespace orv {
namespace {

class DemoAcceptTest : public test::DemoAppTest {};

TEST_F(DemoAcceptTest, APersonTypesTheValues) {
  Put("datas/script.txt", "type Ana\nkey Enter\ntype 12.5\nkey Enter\ntype 20261213\nkey Enter\n");
  std::string script = (app_ / "datas/script.txt").string();
  test::Outcome run = Orvale({"/RUN:'PrcExec ASK.PRX'"}, script.c_str());
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(test::ReadFile(app_ / "datas/asked.txt"), "Ana;     12,50;20261213\r\n");
}

TEST_F(DemoAcceptTest, AfterAnActionTheFieldHasTheFocusWithItsTextSelected) {
  // F1 shows the demo's help page, PgDn runs the field's change actions (it has none): after
  // either, what is typed replaces what the field shows.
  Put("datas/script.txt",
      "type Ana\nkey F1\nanswer ok\ntype Eva\nkey Enter\ntype 99\nkey PgDn\ntype 12.5\n"
      "key Enter\ntype 20261213\nkey Enter\n");
  std::string script = (app_ / "datas/script.txt").string();
  test::Outcome run = Orvale({"/RUN:'PrcExec ASK.PRX'"}, script.c_str());
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(test::ReadFile(app_ / "datas/asked.txt"), "Eva;     12,50;20261213\r\n");
}

TEST_F(DemoAcceptTest, TheInputFileGivesTheValuesInBatch) {
  Put("datas/lote.txt", "PrcExec ASK.PRX\r\n'Ana','12.5','20261213'\r\n");
  std::string output = (app_ / "datas/salida.txt").string();
  test::Outcome run = Orvale({"/INPUT:lote.txt", "/OUTPUT:" + output, "/RUN:'ExpEval X=1'"});
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(test::ReadFile(app_ / "datas/asked.txt"), "Ana;     12,50;20261213\r\n");
  EXPECT_EQ(test::ReadFile(app_ / "datas/salida.txt"), "'Ana','12.50','20261213'\r\n");
}

TEST_F(DemoAcceptTest, CancelStopsTheCountingLoop) {
  // The Cancel press waits in the input until the procedure runs under its progress window.
  Put("datas/script.txt", "click 1110\n");
  std::string script = (app_ / "datas/script.txt").string();
  test::Outcome run = Orvale({"/RUN:'PrcExec COUNT.PRX'"}, script.c_str());
  // The user's own cancel is reported, not a failure.
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_NE(run.errors.find("Cancelado por el usuario"), std::string::npos) << run.errors;
  std::string counted = test::ReadFile(app_ / "datas/counted.txt");
  ASSERT_NE(counted, "<missing>");
  EXPECT_LT(std::stol(counted), 100000) << counted;
}

TEST_F(DemoAcceptTest, TheCityQueryRunsItsProcedureInBatch) {
  Put("datas/lote.txt", "PrcExec SEED.PRX\r\nAcceptRun DEASK,2\r\n'Madrid'\r\n");
  test::Outcome run = Orvale({"/INPUT:lote.txt", "/RUN:'ExpEval X=1'"});
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(test::ReadFile(app_ / "datas/city.txt"), "Customers of Madrid\r\nAlvarez Hardware\r\n");
}

TEST_F(DemoAcceptTest, TheNameRangeQueryPrintsTheCustomerList) {
  Put("datas/lote.txt", "PrcExec SEED.PRX\r\n");
  // The limits window comes back after each report until it is left with Esc.
  Put("datas/script.txt", "type B\nkey Enter\ntype D\nclick 3100\nkey Esc\n");
  std::string script = (app_ / "datas/script.txt").string();
  test::Outcome run = Orvale({"/INPUT:lote.txt", "/RUN:'AcceptRun DEASK,1'"}, script.c_str());
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  std::string list = test::ReadFile(app_ / "datas/custnames.txt");
  EXPECT_NE(list.find("Berg Tools"), std::string::npos) << list;
  EXPECT_NE(list.find("Castell Supplies"), std::string::npos) << list;
  EXPECT_EQ(list.find("Alvarez"), std::string::npos) << list;
}

TEST_F(DemoAcceptTest, StatStepsAndTheStepsKindApplyTheLineUpdatesAgain) {
  // The invoice lines' stock update (option 2 of invoices) applied again over invoice 1001
  // by STATSTEPS, then over the invoice a person would give, 1002, by AcceptRun's kind 7.
  Put("data/DESTEPS.PPN",
      " 1 STEPS$=\"'3,2'\"\r\n 1 RESET$=\"2\"\r\n 1 COND$=\"NUMBER{3}==1001\"\r\n"
      " 2 ACBOUND$=\"'Invoice:':'N8':INVOICE\"\r\n 2 STEPS$=\"'3,2'\"\r\n"
      " 2 RESET$=\"2\"\r\n 2 COND$=\"NUMBER{3}==INVOICE\"\r\n");
  Put("data/STEPS.PRX",
      "FILESELECT 'customers;8,items;8,invoices'\n"
      "STATSTEPS 'DESTEPS,1'\n");
  // The passes run on the files open: STOCK.PRX keeps the three open for the AcceptRun line.
  Put("data/STOCK.PRX",
      "FILESELECT 'customers;8,items;8,invoices'\n"
      "R=FILEFIND('A1';items;1)\nA#=STOCK{items}\n"
      "R=FILEFIND('B2';items;1)\nB#=STOCK{items}\n"
      "R=FILEFIND('C3';items;1)\nC#=STOCK{items}\n"
      "R=WRITE('stock.txt';-1;FN$FLDS(A#)+'|'+FN$FLDS(B#)+'|'+FN$FLDS(C#)+.lf$)\n");
  Put("datas/lote.txt",
      "PrcExec SEED.PRX\r\nPrcExec STOCK.PRX\r\nPrcExec STEPS.PRX\r\nPrcExec STOCK.PRX\r\n"
      "AcceptRun DESTEPS,2\r\n'1002'\r\nPrcExec STOCK.PRX\r\n");
  test::Outcome run = Orvale({"/INPUT:lote.txt", "/RUN:'ExpEval X=1'"});
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(test::ReadFile(app_ / "datas/stock.txt"), "484|280|74\r\n474|280|70\r\n468|260|70\r\n");
}

TEST_F(DemoAcceptTest, TheStepsKindOpensWhatItNeeds) {
  // Started with no file open, as from the menu, the short form opens the files the updates
  // reach and closes them again: OPEN$, else every file but the target, which is then a
  // virtual file of the run (its updates are not kept).
  Put("data/STOCK.PRX",
      "FILESELECT 'customers;8,items;8,invoices'\n"
      "R=FILEFIND('A1';items;1)\nA#=STOCK{items}\n"
      "R=FILEFIND('B2';items;1)\nB#=STOCK{items}\n"
      "R=FILEFIND('C3';items;1)\nC#=STOCK{items}\n"
      "R=WRITE('stock.txt';-3;FN$FLDS(A#)+'|'+FN$FLDS(B#)+'|'+FN$FLDS(C#)+.lf$)\n");
  struct Case {
    const char* open;  // OPEN$ of the record
    const char* stock;
  } cases[] = {
      {"", "484|280|74\r\n"},
      {" 2 OPEN$=\"customers,items\"\r\n", "478|260|74\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open);
    Put("data/DESTEPS.PPN", std::string(" 2 ACBOUND$=\"'Invoice:':'N8':INVOICE\"\r\n") +
                                " 2 STEPS$=\"'3,2'\"\r\n 2 RESET$=\"2\"\r\n" +
                                " 2 COND$=\"NUMBER{3}==INVOICE\"\r\n" + c.open);
    Put("datas/lote.txt", "PrcExec SEED.PRX\r\n");
    ASSERT_EQ(Orvale({"/INPUT:lote.txt", "/RUN:'ExpEval X=1'"}).exit_code, 0);
    Put("datas/lote.txt", "AcceptRun DESTEPS,2\r\n'1002'\r\nPrcExec STOCK.PRX\r\n");
    test::Outcome run = Orvale({"/INPUT:lote.txt", "/RUN:'ExpEval X=1'"});
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(test::ReadFile(app_ / "datas/stock.txt"), c.stock);
  }
}

TEST_F(DemoAcceptTest, MessageWinMenuAndBoundsAnsweredByAPerson) {
  Put("data/ASKALL.PRX",
      "MESSAGE 'Go on?','1'\n"
      "A=_STAT\n"
      "WINMENU 'Colour','Red,Green,Blue'\n"
      "B=_STAT\n"
      "BOUNDS \"'From:':'A6':LOW${}>=,'To:':'A6':HIGH${}<=\"\n"
      "MESSAGE 'Done'\n"
      "R=WRITE('asked.txt';-3;FN$FLDS(A)+'|'+FN$FLDS(B)+'|'+LOW$+'|'+HIGH$+.lf$)\n");
  struct Case {
    const char* name;
    const char* script;
    const char* written;  // asked.txt afterwards
  } cases[] = {
      {"yes, the second button, a range",
       "answer yes\nclick 1501\ntype a\nkey Enter\ntype m\nclick 3100\nanswer ok\n", "1|2|a|m\r\n"},
      // No and Esc leave 0 in _STAT, which FN$FLDS writes as nothing.
      {"no, Esc in the menu, an empty range", "answer no\nkey Esc\nclick 3100\nanswer ok\n",
       "|||\r\n"},
      // Esc in BOUNDS cancels: the procedure stops there.
      {"BOUNDS cancelled", "answer yes\nclick 1500\nkey Esc\n", "<missing>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(app_ / "datas/asked.txt");
    Put("datas/script.txt", c.script);
    std::string script = (app_ / "datas/script.txt").string();
    test::Outcome run = Orvale({"/RUN:'PrcExec ASKALL.PRX'"}, script.c_str());
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(test::ReadFile(app_ / "datas/asked.txt"), c.written) << run.errors;
  }
}

}  // namespace
}  // namespace orv
