// The report task's selection of records (limits, keys holding quotes, the limits window),
// text reports, the progress display, StatMove and the choice of the PDF header image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files.h"
#include "expr/sysvars.h"
#include "report/report_fixture.h"

namespace orv {
namespace {

std::string L(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// A document per record (no detail line), or the records as one detail section.
const std::string kPerRecord = "01001" + std::string(6, '\\') + "\x17NAME{1}\r\n";
const std::string kDetail = "01001" + std::string(6, '\\') + "\x19NAME{1}\r\n";

struct LimitCase {
  const char* name;
  std::string limits;
  std::string tmpl;
  std::string expected;
};

class ReportRunTest : public ReportTest {
 protected:
  Status RunReport(const std::string& tmpl, int flags = 0) {
    Put("rep.pdc", tmpl);
    params_[kRepDocName] = "rep.pdc";
    params_[kRepDevice] = "out.txt,LP:0";
    return ReportRun(&env_, flags, ReportOverrides{});
  }
};

TEST_F(ReportRunTest, LastKeyValuesAreComparedAsTheyAre) {
  // Groups holding quotes and the characters above 'z': the last key value is compared
  // over its own length, never pasted into an expression.
  AddRows({{"1", "A'A", "qa", 1, 0},
           {"1", "B'B", "qb", 1, 0},
           {"1", "C'C", "qc", 1, 0},
           {"2", "B", "b", 1, 0},
           {"3", "Bz", "bz", 1, 0},
           {"4", "B~", "btilde", 1, 0},
           {"5", "C", "c", 1, 0}});
  const LimitCase cases[] = {
      {"documents up to a key with a quote", "'',\"B'B\"", kPerRecord,
       L({"qa    ", "b     ", "qb    "})},
      {"detail up to a key with a quote", "'',\"B'B\"", kDetail, L({"qa    ", "b     ", "qb    "})},
      {"a one-letter range takes every key it begins", "'B','B'", kPerRecord,
       L({"b     ", "qb    ", "bz    ", "btilde"})},
      {"from a key with a quote to the end", "\"B'B\",''", kDetail,
       L({"qb    ", "bz    ", "btilde", "c     ", "qc    "})},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    params_[kRepLimits] = c.limits;
    ASSERT_EQ(RunReport(c.tmpl), 0);
    EXPECT_EQ(Get("out.txt"), c.expected);
  }
  params_[kRepLimits] = "'X','Y'";
  EXPECT_EQ(RunReport(kDetail), kNoData);
}

TEST_F(ReportRunTest, TheLimitsWindowShowsOnlyForAcBound) {
  AddRows({{"1", "G1", "one", 1, 0}, {"2", "G1", "two", 9, 0}, {"3", "G2", "three", 7, 0}});
  int shown = 0;
  env_.limits_window = [&](std::string_view fields, std::string* cond) -> Status {
    EXPECT_EQ(fields, "'From:':'A4'");
    *cond = "QTY{1}>5";
    return ++shown == 1 ? Status(0) : Status(kCancelled);
  };
  params_[kRepLimits] = "'G1','G1'";
  ASSERT_EQ(RunReport(kDetail), 0);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(Get("out.txt"), L({"one   ", "two   "}));
  // With ACBOUND$ the window's condition joins the limits; the report repeats until the
  // window is cancelled, which ends it without an error.
  params_[kRepAcBound] = "'From:':'A4'";
  ASSERT_EQ(RunReport(kDetail), 0);
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(Get("out.txt"), L({"two   "}));
  // Flag 2: no window and no repetition.
  shown = 0;
  ASSERT_EQ(RunReport(kDetail, kReportNoLimitsWindow), 0);
  EXPECT_EQ(shown, 0);
}

TEST_F(ReportRunTest, ParametersOfTheTask) {
  AddRows({{"1", "G1", "one", 1, 0}, {"2", "G1", "two", 9, 0}});
  params_[kRepSet] = "N$='[1+1]'";
  params_[kRepCond] = "QTY{1}>[N$]";
  ASSERT_EQ(RunReport(kDetail), 0);
  EXPECT_EQ(Get("out.txt"), L({"two   "}));
  params_[kRepDocName] = "";
  params_.erase(kRepCond);
  Put("rep.pdc", kDetail);
  EXPECT_EQ(ReportRun(&env_, 0, ReportOverrides{}), kFileNotFound);
  EXPECT_EQ(ErrDetail().str(), "No definido");
  env_.message = [](std::string_view n) { return "message " + std::string(n); };
  EXPECT_EQ(ReportRun(&env_, 0, ReportOverrides{}), kFileNotFound);
  EXPECT_EQ(ErrDetail().str(), "message 0010");
  params_[kRepDocName] = "missing.pdc";
  EXPECT_EQ(ReportRun(&env_, 0, ReportOverrides{}), kFileNotFound);
  params_[kRepDocName] = "rep.pdc";
  params_[kRepDocSets] = "0";
  EXPECT_EQ(ReportRun(&env_, 0, ReportOverrides{}), kNoData);
}

TEST_F(ReportRunTest, ProgressFollowsProgModeAndACancelStops) {
  AddRows({{"1", "G1", "one", 1, 0}, {"2", "G1", "two", 2, 0}, {"3", "G1", "three", 3, 0}});
  std::vector<std::string> seen;
  env_.progress = [&](std::string_view text, bool bar) -> Status {
    seen.push_back(bar ? "#" : std::string(text));
    return seen.size() == 2 ? Status(kCancelled) : Status(0);
  };
  EXPECT_EQ(RunReport(kDetail), kCancelled);
  EXPECT_EQ(seen, (std::vector<std::string>{"G1  1     ", "G1  2     "}));
  seen.clear();
  params_[kRepProgMode] = "PROGRESS";
  EXPECT_EQ(RunReport(kDetail), kCancelled);
  EXPECT_EQ(seen, (std::vector<std::string>{"#", "#"}));
  seen.clear();
  params_[kRepProgMode] = "GRP{1}+'!'";
  EXPECT_EQ(RunReport(kDetail), kCancelled);
  EXPECT_EQ(seen, (std::vector<std::string>{"G1  !", "G1  !"}));
  seen.clear();
  params_[kRepProgMode] = "NONE";
  EXPECT_EQ(RunReport(kDetail), 0);
  EXPECT_TRUE(seen.empty());
}

TEST_F(ReportRunTest, StatMoveIsTheDefaultMoveOfAnAccumulatedResult) {
  AddRows({{"1", "G1", "one", 1, 0}, {"2", "G2", "two", 2, 0}});
  {
    ScratchScope scope;
    EXPECT_EQ(EvalNumber("StatMove('NEXT')"_v), 0);    // moved to the second record
    EXPECT_EQ(EvalNumber("StatMove('NEXT')"_v), 200);  // no third: end of file
  }
  ASSERT_EQ(DataFileMove(1, kMoveFirst), 0);
  // Limits that would stop after G1 do not apply while the result is built.
  ASSERT_EQ(SysSet(kSysUpStat, 4 | 1), 0);
  ReportJob job;
  job.last_key = "G1";
  ASSERT_EQ(Print(kDetail, "out.txt /LP:0", job), 0);
  EXPECT_EQ(Get("out.txt"), L({"one   ", "two   "}));
}

TEST_F(ReportRunTest, TextReportsAndTextFiles) {
  Put("lines.txt", "alpha\r\nbeta\ngamma");
  ScratchScope scope;
  uint16_t n = FileOpen("lines.txt"_v, kOpenReadOnly);
  ASSERT_LT(n, kOpenFiles);
  ReportJob job;
  job.handle = n;
  ASSERT_EQ(
      Print("01003" + std::string(5, '\\') + "\x19_LTEXT$\r\n00001\tend\r\n", "out.txt /LP:0", job),
      0);
  EXPECT_EQ(Get("out.txt"), L({"  alpha", "  beta ", "  gamma", "end"}));
  // A copy reads the lines again.
  ASSERT_EQ(FileSeek(n, 0), 0);
  job.counter = "1";
  ASSERT_EQ(Print("01001" + std::string(5, '\\') + "\x19_LTEXT$\r\n", "out.txt /LP:0", job), 0);
  EXPECT_EQ(Get("out.txt"), L({"alpha", "beta ", "gamma", "alpha", "beta ", "gamma"}));
  EXPECT_EQ(FileClose(n), 0);
  ASSERT_EQ(PrintTextFile(&env_, "copy.txt", "lines.txt"_v), 0);
  EXPECT_EQ(Get("copy.txt"), L({"alpha", "beta", "gamma"}));
  EXPECT_EQ(PrintTextFile(&env_, "copy.txt", "none.txt"_v), kFileNotFound);
}

TEST_F(ReportRunTest, ContinueResumesTheSectionOnTheSamePage) {
  AddRows({{"A", "G", "", 1, 0},
           {"B", "G", "", 1, 0},
           {"C", "G", "", 1, 0},
           {"D", "G", "", 1, 0},
           {"E", "G", "", 1, 0}});
  // The line that page overflow prints raises the detail limit and resumes the section
  // below itself instead of going on to the next page.
  const std::string tmpl =
      "01001Head\x17X=3\r\n"
      "02001\\\x19"
      "CODE{1} /MAXLINE%=X\r\n"
      "00001\t--|\x17\x17,X=X+3 /CONTINUE%=10:0\r\n";
  ASSERT_EQ(Print(tmpl, "out.txt /LP:0"), 0);
  EXPECT_EQ(Get("out.txt"), L({"Head", "A", "B", "-- ", "C", "D", "-- ", "E", "-- "}));
  // No detail line so far above: 132.
  ASSERT_EQ(DataFileMove(1, kMoveFirst), 0);
  const std::string bad =
      "01001Head\x17X=3\r\n"
      "02001\\\x19"
      "CODE{1} /MAXLINE%=X\r\n"
      "00001\t--|\x17\x17,X=X+3 /CONTINUE%=10:4\r\n";
  EXPECT_EQ(Print(bad, "out.txt /LP:0"), kProcedureExec);
}

TEST_F(ReportRunTest, AuxiliaryTextsLastForTheReport) {
  AddRows({{"A", "G", "", 1, 0}});
  Put("aux.ppn", " 1 A=1\r\n 2 C=3\r\n 1 B=2\r\n");
  ScratchScope scope;
  ASSERT_EQ(SysTextSet(kSysAcum, "before"_v), 0);
  ReportJob job;
  job.auxload = "aux.ppn;1";
  job.docsets = ",,0";
  ASSERT_EQ(Print("01001" + std::string(10, '\\') + "\x17_ACUM$\r\n", "out.txt /LP:0", job), 0);
  EXPECT_EQ(Get("out.txt"), L({"A=1:B=2   "}));
  EXPECT_EQ(SysTextGet(kSysAcum).str(), "before");
}

TEST_F(ReportRunTest, HeaderImageChoice) {
  std::string dir = (root_ / "defs").string();
  auto choose = [&] { return ReportHeaderImage(PosixFs(), {dir}, "DB", "X\\Listado.PDC"); };
  Put("defs/pdf_lis@ado.png", "x");
  Put("defs/pdf_other.png", "x");
  EXPECT_EQ(choose(), dir + "/pdf_lis@ado.png");
  Put("defs/pdf_Listado.png", "x");
  EXPECT_EQ(choose(), dir + "/pdf_Listado.png");
  Put("defs/pdf_DB_Listado.png", "x");
  EXPECT_EQ(choose(), dir + "/pdf_DB_Listado.png");
  EXPECT_EQ(ReportHeaderImage(PosixFs(), {dir}, "", "none.pdc"), "");
}

// The print of one document (a document screen's DOC$ after a save): the records of the
// document's key from the current one, one document, COUNTER$ copies.
TEST_F(ReportRunTest, ADocumentPrintsTheRecordsOfItsKeyOnce) {
  AddRows({{"1", "G1", "one", 1, 0}, {"2", "G1", "two", 2, 0}, {"3", "G2", "three", 3, 0}});
  Put("doc.pdc", kDetail);
  ASSERT_EQ(ReportPrintDocument(&env_, DocumentPrint{"doc.pdc", "out.txt,LP:0", "", "G1"}), 0);
  EXPECT_EQ(Get("out.txt"), L({"one   ", "two   "}));

  // Without a detail line and without a key: the current record alone, and its copy.
  Put("doc.pdc", kPerRecord);
  params_[kRepCounter] = "1";
  ASSERT_EQ(DataFileMove(1, kMoveFirst), 0);
  ASSERT_EQ(ReportPrintDocument(&env_, DocumentPrint{"doc.pdc;", "out.txt,LP:0", "", ""}), 0);
  EXPECT_EQ(Get("out.txt"), L({"one   ", "one   "}));

  EXPECT_EQ(ReportPrintDocument(&env_, DocumentPrint{"", "out.txt", "", ""}), kFileNotFound);
}

// With the limits window, its condition selects: its values are not taken for key bounds
// (which a numeric key, holding its number right-aligned, would never meet).
TEST_F(ReportRunTest, TheLimitsWindowsConditionSelectsWithoutKeyBounds) {
  AddRows({{"1", "G1", "one", 1, 0}, {"2", "G1", "two", 9, 0}, {"3", "G2", "three", 7, 0}});
  env_.default_limit = [](int) { return std::string("9"); };  // the window's values
  int shown = 0;
  env_.limits_window = [&](std::string_view, std::string* cond) -> Status {
    *cond = "QTY{1}>5";
    return ++shown == 1 ? Status(0) : Status(kCancelled);
  };
  params_[kRepAcBound] = "'Qty:':'N8':QTY{}>";
  ASSERT_EQ(RunReport(kDetail), 0);
  EXPECT_EQ(Get("out.txt"), L({"two   ", "three "}));
  // Without the window the default limits are key values.
  EXPECT_EQ(RunReport(kDetail, kReportNoLimitsWindow), kNoData);
}

}  // namespace
}  // namespace orv
