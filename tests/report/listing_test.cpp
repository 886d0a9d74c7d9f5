// A stock listing of 1 000 records with a group break, page overflow with a doubled-marker
// page header and footer (the footer carrying the group's quantity so far), totals per group,
// compared line by line with an independent model of the listing written in Python
// (listing_model.py), as text and as PDF.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "report/report_fixture.h"

namespace orv {
namespace {

std::vector<StockRow> Thousand() {
  std::vector<StockRow> rows;
  for (int i = 0; i < 1000; ++i) {
    char code[8], group[8], name[40];
    std::snprintf(code, sizeof code, "C%04d", (i * 389) % 1000);
    // One large group (several pages), one of a single record, ten of about 80.
    int g = i < 200 ? 0 : i == 200 ? 99 : 1 + (i * 7) % 10;
    std::snprintf(group, sizeof group, "G%02d", g);
    std::snprintf(name, sizeof name, i % 3 ? "Item %d" : "Widget number %d, extra long", i);
    rows.push_back({code, group, name, (i * 13) % 100, (i * 7919) % 10000});
  }
  return rows;
}

class ListingTest : public ReportTest {
 protected:
  // listing.pdc: headings at rows 1 to 5 (also after each page overflow; the first with a
  // doubled marker), the detail from row 6 ending at each change of group, the group total
  // right below it, and a page footer at row 64 with the group's quantity so far, which page
  // overflow prints too (doubled marker) and which limits the detail rows to 62.
  static std::string Listing() {
    std::ifstream in(ORVALE_SOURCE_DIR "/tests/report/listing.pdc", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void WriteCsv(const std::vector<StockRow>& rows) {
    std::ofstream out(root_ / "data.csv");
    for (const StockRow& r : rows)
      out << r.code << ',' << r.group << ",\"" << r.name << "\"," << r.qty << ',' << r.cents
          << "\n";
  }
  // Runs the model against a file of the report; its exit status.
  int Model(const std::string& file, const std::string& option = "") {
    std::string cmd = "python3 '" ORVALE_SOURCE_DIR "/tests/report/listing_model.py' '" +
                      (root_ / "data.csv").string() + "' '" + (root_ / file).string() + "' " +
                      option;
    return std::system(cmd.c_str());
  }
};

TEST_F(ListingTest, TextListingMatchesTheModel) {
  std::vector<StockRow> rows = Thousand();
  AddRows(rows);
  WriteCsv(rows);
  ASSERT_EQ(Print(Listing(), "list.txt /LP:66"), 0);
  EXPECT_EQ(Model("list.txt"), 0);
}

TEST_F(ListingTest, PdfListingPassesQpdfAndMatchesTheModel) {
  std::vector<StockRow> rows = Thousand();
  AddRows(rows);
  WriteCsv(rows);
  ASSERT_EQ(Print(Listing(), "list.pdf /LP:66"), 0);
  EXPECT_EQ(Model("list.pdf", "--pdf"), 0);
}

}  // namespace
}  // namespace orv
