// Defined reports: their layout, the generated template and the report menu records.
#include <gtest/gtest.h>

#include <string>

#include "report/report_fixture.h"
#include "report/reportdef.h"

namespace orv {
namespace {

// Columns and blanks of 60 characters: width 80, margin 9.
const std::string kSixty = "NAME{1},NAME{1},CODE{1},GRP{1},CODE{1}";

// Joins `n` copies of `s` with `sep` between them and none at the ends; `n` of zero or less gives
// an empty string. Example: `Repeat("NAME{1}", 3, ",")` gives `"NAME{1},NAME{1},NAME{1}"`.
std::string Repeat(const std::string& s, int n, const std::string& sep) {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? sep : "") + s;
  return out;
}

class ReportDefineTest : public ReportTest {
 protected:
  // Every definition reads file 1, uses index 1 with the same ACBOUND$ fields, and names `t.pdc`
  // as its template, so only the title and the columns vary between tests; `number_` receives the
  // number the menu gives the new report.
  Status Define(const std::string& title, const std::string& columns = kSixty) {
    ReportDefinition def;
    def.title = title;
    def.file = 1;
    def.columns = columns;
    def.acbound = "'Desde:':'A4'";
    def.index = 1;
    def.template_file = "t.pdc";
    ScratchScope scope;
    return ReportDefineWrite("TTreport.ppn"_v, def, &number_);
  }
  uint16_t number_ = 0;
};

// Every case fits margin = (width − underline)/2 − 1: for 60 that is (80 − 60)/2 − 1 = 9, and for
// 39 it is 41/2 − 1 = 19. Underlines up to 38 take width 40, and the two widest take their
// underline plus 2.
TEST_F(ReportDefineTest, Layouts) {
  struct {
    int underline, width, margin;
  } cases[] = {{60, 80, 9}, {36, 40, 1}, {38, 40, 0}, {39, 80, 19}, {231, 233, 0}, {251, 253, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.underline);
    ReportLayout l = ReportLayoutFor(c.underline);
    EXPECT_EQ(l.width, c.width);
    EXPECT_EQ(l.margin, c.margin);
  }
  // A20, A20, A6, A4 and A6 with a blank between each pair: 20 + 1 + 20 + 1 + 6 + 1 + 4 + 1 + 6 =
  // 60.
  EXPECT_EQ(ReportColumnsWidth(ValOf(kSixty)), 60);
}

TEST_F(ReportDefineTest, TheFirstReportWritesTheMenuAndTheTemplate) {
  ASSERT_EQ(Define("Stock"), 0);
  // With no menu file yet, the report takes number 1, and record 0 holds the list of quoted
  // titles.
  EXPECT_EQ(number_, 1);
  EXPECT_EQ(Get("TTreport.ppn"),
            " 0 FD$=\"'Stock'\"\r\n"
            " 1 FD$=\"Stock\"\r\n"
            " 1 ACBOUND$=\"'Desde:':'A4'\"\r\n"
            " 1 OPEN$=\"stock\"\r\n"
            " 1 INDEX%=1\r\n"
            " 1 DOCNAME$=\"t.pdc\"\r\n"
            " 1 DEVICE$=\" /WD=80\"\r\n");
  // The title is centred on 80 columns: (80 − 5)/2 truncates to 37 blanks. The heading, underline
  // and detail lines start at column 10, one past the margin of 9.
  EXPECT_EQ(Get("t.pdc"),
            " 1  1Pg. \\  \\\x17 FN$TRIM(_DEVPAG)\r\n"
            " 3  1" +
                std::string(37, ' ') +
                "Stock\r\n"
                " 6 10NAME                 NAME                 CODE   GRP  CODE  \r\n"
                " 7 10-------------------- -------------------- ------ ---- ------\r\n"
                " 8 10A20|A20|A6|A4|A6          \x19" +
                kSixty);
  // The generated template prints: the table starts at column 10.
  AddRows({{"A1", "G1", "Bolt", 5, 150}});
  ASSERT_EQ(Print(Get("t.pdc"), "out.txt /LP:0"), 0);
  std::string out = Get("out.txt");
  // The nine blanks before the first Bolt are the margin.
  EXPECT_NE(out.find("\r\n         Bolt                 Bolt                 A1     G1   A1    "),
            std::string::npos)
      << out;
  EXPECT_EQ(out.rfind("Pg. 1   \r\n", 0), 0u) << out;
}

// The old template has no final line break, so one must be added before the new lines are
// appended.
TEST_F(ReportDefineTest, MenusAndTemplatesGrow) {
  Put("t.pdc", "01001old line");  // no line break at its end
  Put("TTreport.ppn", " 0 FD$=\"'First'\"\r\n 0 HIDDEN$=\"'First'\"\r\n 1 FD$=\"First\"\r\n");
  ASSERT_EQ(Define("A title far longer than the forty characters of its report", "NAME{1},QTY{1}"),
            0);
  // Record 1 already exists, so the new report becomes number 2 and its title is appended to
  // record 0's list.
  EXPECT_EQ(number_, 2);
  std::string menu = Get("TTreport.ppn");
  EXPECT_EQ(menu.rfind(" 0 FD$=\"'First','A title far longer than the forty characters of its "
                       "report'\"\r\n 0 HIDDEN$=\"'First'\"\r\n 1 FD$=\"First\"\r\n 2 FD$=",
                       0),
            0u)
      << menu;
  // NAME{1} and QTY{1} take 20 + 1 + 8 = 29 columns, which is at most 38, so the width is 40.
  EXPECT_NE(menu.find(" 2 DEVICE$=\" /WD=40\"\r\n"), std::string::npos);
  std::string tmpl = Get("t.pdc");
  EXPECT_EQ(tmpl.rfind("01001old line\r\n 1  1Pg.", 0), 0u) << tmpl;
  // A title wider than the report is not indented; a numeric name is right-aligned.
  EXPECT_NE(tmpl.find("\r\n 3  1A title far"), std::string::npos) << tmpl;
  // (40 − 29)/2 − 1 = 4 puts the lines at column 5. QTY is right-aligned in its 8 columns, so 4 +
  // 16 + 1 + 5 = 26 columns come before its name.
  EXPECT_NE(tmpl.find("\r\n 6  5NAME" + std::string(22, ' ') + "QTY\r\n"), std::string::npos)
      << tmpl;
  // The same title again: 165, and nothing changes.
  EXPECT_EQ(Define("First"), kFileExists);
  EXPECT_EQ(Get("TTreport.ppn"), menu);
  EXPECT_EQ(Get("t.pdc"), tmpl);
}

TEST_F(ReportDefineTest, WideReportsAndFullMenus) {
  // Twelve A20 columns with 11 blanks make 251, which the Layouts cases give width 253 and margin
  // 0.
  std::string twelve = Repeat("NAME{1}", 12, ",");
  ASSERT_EQ(Define("Wide", twelve), 0);
  std::string tmpl = Get("t.pdc");
  EXPECT_NE(tmpl.find("\r\n 8  1A20|"), std::string::npos) << tmpl;  // margin 0
  EXPECT_NE(Get("TTreport.ppn").find("DEVICE$=\" /WD=253\""), std::string::npos);
  std::string titles;
  // Record 0 is refilled with 99 titles, so one more is refused and the file stays as it was.
  for (int i = 1; i <= 99; ++i) titles += (i > 1 ? "," : "") + ("'T" + std::to_string(i) + "'");
  Put("TTreport.ppn", " 0 FD$=\"" + titles + "\"\r\n");
  EXPECT_EQ(Define("One more"), kDataOutBound);
  EXPECT_EQ(Get("TTreport.ppn"), " 0 FD$=\"" + titles + "\"\r\n");
}

}  // namespace
}  // namespace orv
