// The report engine on a TXT device: each case a template, the records and the expected
// file, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "expr/sysvars.h"
#include "report/report_fixture.h"

namespace orv {
namespace {

const std::vector<StockRow> kFour = {{"A1", "G1", "Bolt", 5, 150},
                                     {"A2", "G1", "Nut", 7, 25},
                                     {"B1", "G2", "Washer", 11, 5},
                                     {"B2", "G2", "Screw", 2, 1010}};

// Records C101 to C170 of one group.
std::vector<StockRow> Seventy() {
  std::vector<StockRow> rows;
  for (int i = 1; i <= 70; ++i) rows.push_back({"C" + std::to_string(100 + i), "G1", "", i, 0});
  return rows;
}

// Lines joined with CR LF, each ending in one.
std::string L(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

std::string Blank(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += "\r\n";
  return out;
}

// DOCSETS$ whose continuation is false: one document, whatever the records.
const std::string kOneDocument = ",,0";

struct Case {
  const char* name;
  std::string setup;  // expression statements run first
  std::string tmpl;
  std::string expected;
  std::string counter = {};
  std::string docsets = {};
};

class EngineTable : public ReportTest {};

TEST_F(EngineTable, TemplatesPrintAsExpected) {
  AddRows(kFour);
  const Case cases[] = {
      {"total at row 5 column 10", "SUMA=1234", "05010Total:|####.##\x17,SUMA\r\n",
       Blank(4) + "         Total: 1234.00\r\n", "", kOneDocument},
      {"detail without expressions prints fields 1, 2, 3", "",
       "01001\\\\\\\\\\\\|\\\\\\\\|\\\\\\\\\\\\\x19\r\n",
       L({"A1     G1   Bolt  ", "A2     G1   Nut   ", "B1     G2   Washer", "B2     G2   Screw "})},
      {"TOTALBASE%=1 adds three parts to accumulators 1, 2 and 3", "",
       "01001##|###|####\x19QTY{1},QTY{1}*2,QTY{1}*3 /TOTALBASE%=1\r\n"
       "00001\t##|###|####\x17_#(1),_#(2),_#(3)\r\n",
       L({" 5  10   15", " 7  14   21", "11  22   33", " 2   4    6", "25  50   75"})},
      {"false conditional line prints and moves nothing", "X=0",
       "02001A\r\n00001X==1\tB\r\n00001\tC\r\n", L({"", "A", "C"}), "", kOneDocument},
      {"a blank template line places nothing", "", "02001A\r\n\r\n   \r\n03001B\r\n",
       L({"", "A", "B"}), "", kOneDocument},
      {"true conditional line flows below", "X=1", "02001A\r\n00001X==1\tB\r\n00001\tC\r\n",
       L({"", "A", "B", "C"}), "", kOneDocument},
      {"a literal part keeps its text", "", "01003a|\\|c\x17,'X'\r\n", L({"  a X c"}), "",
       kOneDocument},
      {"empty numeric value takes the part's room", "E$=''", "01001[|####|]\x17,E$\r\n",
       L({"[      ]"}), "", kOneDocument},
      {"decimals of ,.# follow _DX", "_DX=3;V=2", "01001#####,.#\x17V\r\n", L({"   2.000"}), "",
       kOneDocument},
      {"COUNTER$=1 prints each document twice", "",
       "01001\\\\\x19"
       "CODE{1}\r\n",
       L({"A1", "A2", "B1", "B2", "A1", "A2", "B1", "B2"}), "1"},
      {"a document per record without a detail line", "", "01001\\\\\\\\\x17NAME{1}\r\n",
       L({"Bolt", "Nut ", "Wash", "Scre"}), "", ",1"},
      {"WD holds for its line only", "", "01001ABCDEFGHIJ /WD=5\r\n03001ABCDEFGHIJ\r\n",
       L({"ABCDE", "FGHIJ", "ABCDEFGHIJ"}), "", kOneDocument},
      {"group break ends the section and the next document starts with its first record", "",
       "01001Group \\\\\x17G$=GRP{1}\r\n"
       "02001\\\\|###\x19"
       "CODE{1},QTY{1} /BRKEND$=GRP{1}<>G$ /TOTALBASE%=1\r\n"
       "00001\tSum|###\x17,_#(2)\r\n",
       L({"Group G1", "A1   5", "A2   7", "Sum  12", "Group G2", "B1  11", "B2   2", "Sum  13"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExprShutdown();
    ASSERT_EQ(ExprInit(), 0);
    ASSERT_EQ(SysSet(kSysCurFil, 1), 0);
    ASSERT_EQ(DataFileMove(1, kMoveFirst), 0);
    if (!c.setup.empty()) Exec(c.setup);
    ReportJob job;
    job.counter = c.counter;
    job.docsets = c.docsets;
    ASSERT_EQ(Print(c.tmpl, "out.txt /LP:0", job), 0);
    EXPECT_EQ(Get("out.txt"), c.expected);
  }
}

TEST_F(ReportTest, AWidthOptionLeavesDevWidAsItWas) {
  AddRows(kFour);
  ReportJob job;
  job.docsets = kOneDocument;
  ASSERT_EQ(Print("01001ABCDEFGHIJ /WD=5\r\n", "out.txt /LP:0 /WD:80", job), 0);
  EXPECT_EQ(SysGet(kSysDevWid), 80);
}

TEST_F(ReportTest, TotalBaseFeedsOneAccumulatorPerPart) {
  AddRows(kFour);
  ASSERT_EQ(Print("01001###|###|###\x19QTY{1},QTY{1}*2,QTY{1}*3 /TOTALBASE%=1\r\n", "out.txt"), 0);
  ScratchScope scope;
  EXPECT_EQ(EvalNumber("_#(0)"_v), 0);
  EXPECT_EQ(EvalNumber("_#(1)"_v), 2500);
  EXPECT_EQ(EvalNumber("_#(2)"_v), 5000);
  EXPECT_EQ(EvalNumber("_#(3)"_v), 7500);
  EXPECT_EQ(EvalNumber("_#(4)"_v), 0);
}

TEST_F(ReportTest, CopiesReprintTheSameRecordsAndTotals) {
  // Two records with the same key: a copy that found its record again by key would print
  // the first one twice.
  AddRows({{"A1", "G1", "First", 1, 0}, {"A1", "G1", "Second", 2, 0}});
  ReportJob job;
  job.counter = "1";
  ASSERT_EQ(
      Print("01001\\\\\\\\\\\\|###\x17NAME{1},QTY{1} /TOTALBASE%=1\r\n", "out.txt /LP:0", job), 0);
  EXPECT_EQ(Get("out.txt"), L({"First    1", "First    1", "Second   2", "Second   2"}));
  ScratchScope scope;
  EXPECT_EQ(EvalNumber("_#(2)"_v), 200);  // the last document's total, once
}

TEST_F(ReportTest, NegativeMaxLineCountsBackFromThePage) {
  AddRows(Seventy());
  ASSERT_EQ(Print("01001\\\\\\\\\x19"
                  "CODE{1} /MAXLINE%=-5\r\n",
                  "out.txt /LP:66"),
            0);
  // Rows 1 to 61 of the first page, rows 1 to 9 of the second, each page 66 lines.
  std::string want;
  for (int i = 101; i <= 161; ++i) want += "C" + std::to_string(i) + "\r\n";
  want += Blank(5);
  for (int i = 162; i <= 170; ++i) want += "C" + std::to_string(i) + "\r\n";
  want += Blank(66 - 9);
  EXPECT_EQ(Get("out.txt"), want);
}

// Without a page length (LP 0) neither a negative MAXLINE% nor the default limit (the page
// length minus 3) stops the detail rows: the records follow one another.
TEST_F(ReportTest, WithoutPageLengthTheDetailHasNoLimit) {
  AddRows(Seventy());
  std::string want;
  for (int i = 101; i <= 170; ++i) want += "C" + std::to_string(i) + "\r\n";
  for (const char* options : {" /MAXLINE%=-5", ""}) {
    SCOPED_TRACE(options);
    ASSERT_EQ(DataFileMove(1, kMoveFirst), 0);
    ASSERT_EQ(Print("01001\\\\\\\\\x19"
                    "CODE{1}" +
                        std::string(options) + "\r\n",
                    "out.txt /LP:0"),
              0);
    EXPECT_EQ(Get("out.txt"), want);
  }
}

TEST_F(ReportTest, RefusedLayoutsEndWithAClearStatus) {
  AddRows(kFour);
  // A detail row below its own limit can never print.
  EXPECT_EQ(Print("05001\\\\\x19"
                  "CODE{1} /MAXLINE%=3\r\n",
                  "out.txt /LP:66"),
            kDataOutBound);
  // A relative row before the first line of the page.
  EXPECT_EQ(Print("60001A\r\n70001B\r\n10001\x18"
                  "C\r\n",
                  "out.txt /LP:66"),
            kDataOutBound);
  // A template that includes itself, directly or through another file.
  EXPECT_EQ(Print("01001X\r\n00000:INCLUDE 'rep.pdc'\r\n", "out.txt"), kLoopFailure);
  Put("a.pdc", "00000:INCLUDE 'b.pdc'\r\n");
  Put("b.pdc", "01001B\r\n00000:INCLUDE 'a.pdc'\r\n");
  EXPECT_EQ(Print("01001X\r\n00000:INCLUDE 'a.pdc'\r\n", "out.txt"), kLoopFailure);
}

TEST_F(ReportTest, IncludeAndDynamicLinesInsertTheirFiles) {
  AddRows(kFour);
  Put("head.pdc", "01001Head\r\n");
  Put("dyn.txt", "X==1\tone\r\nX==2\ttwo\r\n");
  Exec("X=2");
  ReportJob job;
  job.docsets = kOneDocument;
  ASSERT_EQ(
      Print("00000:INCLUDE 'head.pdc'\r\n00000:DYNAMIC_LINE 'dyn.txt'\r\n", "out.txt /LP:0", job),
      0);
  EXPECT_EQ(Get("out.txt"), L({"Head", "two"}));
}

// A report never prints on a file it reads, whatever name reaches it: the template, a file
// its directives insert, an AUXLOAD$ file. Nothing is deleted.
TEST_F(ReportTest, TheFilesAReportReadsAreNeverItsDevice) {
  AddRows(kFour);
  const std::string tmpl = "00000:INCLUDE 'head.pdc'\r\n00000:DYNAMIC_LINE 'dyn.txt'\r\n";
  Put("head.pdc", "01001Head\r\n");
  Put("dyn.txt", "1\tone\r\n");
  Put("aux.txt", " 1 text\r\n");
  std::filesystem::create_hard_link(root_ / "head.pdc", root_ / "other.txt");
  ReportJob job;
  job.docsets = kOneDocument;
  job.auxload = "aux.txt;1";
  for (const char* device : {"rep.pdc", "REP.PDC /LP:0", "head.pdc", "other.txt", "dyn.txt",
                             "aux.txt", "HEAD.PDC,WD:40"}) {
    SCOPED_TRACE(device);
    EXPECT_EQ(Print(tmpl, device, job), 163);
    EXPECT_NE(devices_.detail.find("being read"), std::string::npos);
    EXPECT_EQ(Get("rep.pdc"), tmpl);
    EXPECT_EQ(Get("head.pdc"), "01001Head\r\n");
    EXPECT_EQ(Get("dyn.txt"), "1\tone\r\n");
    EXPECT_EQ(Get("aux.txt"), " 1 text\r\n");
  }
  // The files are the report's own only while it runs.
  EXPECT_TRUE(devices_.reading.empty());
  ASSERT_EQ(Print(tmpl, "out.txt /LP:0", job), 0);
  EXPECT_EQ(Get("out.txt"), L({"Head", "one"}));
}

}  // namespace
}  // namespace orv
