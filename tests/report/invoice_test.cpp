// The demo's invoice document (INVOICE.PDC) printed by the real orvale from its report menu,
// the invoice number asked in the limits window (answered by the INPUT file), checked against
// an independent decimal model of the invoices (invoice_model.py) as text and as PDF.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "report/demo_batch.h"

namespace orv {
namespace {

class InvoiceTest : public ReportBatchTest {
 protected:
  void SetUp() override {
    ReportBatchTest::SetUp();
    // Two more invoices whose amounts and VAT fall on half cents: 0.3 x 1.75 = 0.525, and a
    // subtotal of 12.50 whose 21 % is 2.625.
    std::ofstream(dir_ / "demo/data/MORE.PRX") << "FILESELECT 'customers;8,items;8,invoices'\r\n"
                                               << "CALL LINE,SEED.PRX,1 1004;1;3;'B2';0.3\r\n"
                                               << "CALL LINE,SEED.PRX,1 1004;2;3;'C3';2.5\r\n"
                                               << "CALL LINE,SEED.PRX,1 1005;1;1;'A1';5\r\n";
    ASSERT_EQ(Run("PrcExec MORE.PRX").exit_code, 0);
  }

  // Runs record `record` of the demo's report menu with `number` typed in the limits window.
  test::Outcome Print(int record, const std::string& number) {
    std::ofstream(dir_ / "demo/datas/batch.txt")
        << "Report DEreport.ppn," << record << "\r\n'" << number << "'\r\n";
    return test::RunOrvale(dir_ / "demo/datas",
                           {"/APNAME:DE", "/DPATH:" + (dir_ / "demo/data").string(),
                            "/INPUT:batch.txt", "/RUN:'ExpEval X=1'"});
  }

  // The model's verdict on a printed file: 0 when it matches.
  int Model(const std::string& file, const std::string& args) {
    std::string cmd =
        "python3 '" ORVALE_SOURCE_DIR "/tests/report/invoice_model.py' '" ORVALE_DB "' '" +
        (dir_ / "demo").string() + "' '" + (dir_ / "demo/datas" / file).string() + "' " + args;
    return std::system(cmd.c_str());
  }
};

TEST_F(InvoiceTest, OneInvoiceAsTextMatchesTheModel) {
  for (const char* number : {"1002", "1004", "1005"}) {
    SCOPED_TRACE(number);
    test::Outcome run = Print(9, number);
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(Model("invoice.txt", number), 0);
  }
}

TEST_F(InvoiceTest, AnEmptyNumberPrintsEveryInvoiceOnItsOwnPage) {
  test::Outcome run = Print(9, "");
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(Model("invoice.txt", ""), 0);
}

TEST_F(InvoiceTest, ThePdfPassesQpdfAndHoldsTheModelsText) {
  test::Outcome run = Print(8, "");
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(Model("invoice.pdf", "--pdf"), 0);
  run = Print(8, "1004");
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(Model("invoice.pdf", "--pdf 1004"), 0);
}

// DOCPRINT prints one document from the current record of the current file, up to the last
// key value given: the whole invoice once, each line once.
TEST_F(InvoiceTest, DocPrintPrintsTheDocumentOfTheCurrentRecord) {
  std::ofstream(dir_ / "demo/data/DOC.PRX")
      << "FILESELECT 'customers,items,invoices'\r\n"
      << "R=FILEFIND('    1004';invoices;1)\r\n"
      << "DOCPRINT 'invoice.txt /LP:66,INVOICE.PDC','','','    1004'\r\n";
  test::Outcome run = Run("PrcExec DOC.PRX");
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(Model("invoice.txt", "1004"), 0);
}

// The invoice window with printing on (Alt+8) prints a saved invoice through DOC$ on
// DEVICE$: the document of the window's own file, although the lookups of its items left
// another file current.
TEST_F(InvoiceTest, TheInvoiceWindowPrintsTheSavedInvoice) {
  std::ofstream(dir_ / "demo/datas/input.txt") << "LnManMain INVOICE,1,70,20,3\r\n";
  std::ofstream(dir_ / "demo/datas/script.txt")
      << "key Alt+8\ntype 2001\nkey Enter\ntype 2\nkey Enter\ntype 20261213\nkey Enter\n"
      << "type A1\nkey Enter\ntype 5\nkey Enter\ntype B2\nkey Enter\ntype 0.3\nkey Enter\n"
      << "type C3\nkey Enter\ntype 2\nkey Enter\nkey Ctrl+End\nkey Esc\nkey Esc\nanswer yes\n";
  test::Outcome run =
      test::RunOrvale(dir_ / "demo/datas",
                      {"/APNAME:DE", "/DPATH:" + (dir_ / "demo/data").string(), "/INPUT:input.txt"},
                      nullptr, (dir_ / "demo/datas/script.txt").c_str());
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(Model("invoice.txt", "2001"), 0);
}

TEST_F(InvoiceTest, AnInvoiceThatDoesNotExistSaysSo) {
  test::Outcome run = Print(9, "999");
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_NE(run.errors.find("No hay datos"), std::string::npos) << run.errors;
  EXPECT_EQ(Datas("invoice.txt"), "<missing>");
}

}  // namespace
}  // namespace orv
