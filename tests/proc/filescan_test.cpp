// FILESCAN over real data files: accumulating into a (virtual) target, expression runs over
// key ranges, and closing the virtual file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/slotmap.h"
#include "core/slots.h"
#include "data/datafile.h"
#include "data/dict.h"
#include "data/exprbind.h"
#include "data/fields.h"
#include "expr/sysvars.h"
#include "proc/commands.h"
#include "proc/scan.h"
#include "proc_fixture.h"

namespace orv {
namespace {

enum : uint16_t { kSales = 1, kTotals = 2 };

// sales (1): N A3 (key 1), ITEM A2 (key 2 with N), AMOUNT 2/8; totals (2): ITEM A2 (key 1),
// TOTAL 2/10, COUNT N4.
const char kDict[] =
    "01**00sales\r\n"
    "01       003 AN\r\n"
    "01       002 AITEM\r\n"
    "01       008 2AMOUNT\r\n"
    "31<0001003\r\n"
    "31<00040020001003\r\n"
    "02**00totals\r\n"
    "02       002 AITEM\r\n"
    "02       010 2TOTAL\r\n"
    "02       004 NCOUNT\r\n"
    "32<0001002\r\n";

class FileScanTest : public ProcTest {
 protected:
  void SetUp() override {
    ProcTest::SetUp();
    DataBindExpression();
    ProcCommandsInstall();
    Put("TTDICC.DAT", kDict);
    ScratchScope scope;
    ASSERT_EQ(DictLoad(""_v, "TT"_v, ""_v), 0);
    ASSERT_EQ(DataFileOpen(kSales, 0), 0);
    ASSERT_EQ(DataFileOpen(kTotals, 0), 0);
    ASSERT_EQ(Execute("_CURFIL=2"_v), 0);
  }
  void TearDown() override {
    DataReset();
    DataUnbindExpression();
    ProcTest::TearDown();
  }
  // Inserts sales records N, ITEM, AMOUNT.
  void Sales(const std::vector<std::tuple<const char*, const char*, const char*>>& rows) {
    for (auto [n, item, amount] : rows) {
      ScratchScope scope;
      ASSERT_EQ(DataFileBlank(kSales, BlankKind::kPlain), 0);
      ASSERT_EQ(DataFileWriteField(kSales, 1, ValOf(n)), 0);
      ASSERT_EQ(DataFileWriteField(kSales, 2, ValOf(item)), 0);
      ASSERT_EQ(DataFileWriteField(kSales, 3, ValOf(amount)), 0);
      ASSERT_EQ(DataFileInsert(kSales), 0);
    }
  }
  // The totals file as "ITEM=TOTAL/COUNT" in key order.
  std::vector<std::string> Totals() {
    std::vector<std::string> out;
    for (Status st = DataFileMove(kTotals, kMoveFirst); st == kFound;
         st = DataFileMove(kTotals, kMoveNext))
      out.push_back(Value("ITEM{2}") + "=" + Value("TOTAL{2}") + "/" + Value("COUNT{2}"));
    return out;
  }
};

const char kAcum[] = "ITEM{2}=ITEM{1},TOTAL{2}=TOTAL{2}+AMOUNT{1},COUNT{2}=COUNT{2}+1";

TEST_F(FileScanTest, AcumBuildsOneTargetRecordPerKey) {
  Sales({{"001", "AA", "5"}, {"002", "BB", "7"}, {"003", "AA", "9"}, {"004", "CC", "0"}});
  struct Case {
    std::string options, scan_cond, list, rec_cond;
    std::vector<std::string> totals;
    std::string stat;
  };
  std::string zero_last = "ITEM{2}=ITEM{1},TOTAL{2}=TOTAL{2}+AMOUNT{1}";
  const Case cases[] = {
      {"ACUM FILE=1", "", kAcum, "", {"AA=14/2", "BB=7/1", "CC=/1"}, ""},
      // The total assigned last is 0 for CC: that record is not written.
      {"ACUM FILE=1", "", zero_last, "", {"AA=14/", "BB=7/"}, ""},
      {"ACUM FILE=1", "AMOUNT{1}>6", kAcum, "", {"AA=9/1", "BB=7/1"}, ""},
      {"ACUM FILE=1", "", kAcum, "ITEM{1}=='A*'", {"AA=14/2"}, ""},
      // Key 2 (ITEM, N) from B to BZ; FROM and TO are expressions.
      {"ACUM FILE=1 INDEX=2 FROM:\"'B'\" TO:\"'BZ'\"", "", kAcum, "", {"BB=7/1"}, ""},
      // A first key that is not there starts at the next greater one, beyond TO: nothing.
      {"ACUM FILE=1 INDEX=2 FROM:\"'BC'\" TO:\"'BZ'\"", "", kAcum, "", {}, "127"},
      // FROM alone.
      {"ACUM FILE=1 INDEX=2 FROM:\"'BA'\"", "", kAcum, "", {"BB=7/1", "CC=/1"}, ""},
      // The next greater key fails the scan condition: the scan goes on from it.
      {"ACUM FILE=1 INDEX=2 FROM:\"'AB'\"", "AMOUNT{1}>6", kAcum, "", {"BB=7/1"}, ""},
      {"ACUM FILE=1 INDEX=0", "", kAcum, "", {"AA=14/2", "BB=7/1", "CC=/1"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options + " | " + c.scan_cond + " | " + c.rec_cond);
    ScratchScope scope;
    ASSERT_EQ(DataFileClose(kTotals), 0);
    std::filesystem::remove("totals.FD");
    std::filesystem::remove("totals.DIR");
    ASSERT_EQ(DataFileOpen(kTotals, 0), 0);
    ASSERT_EQ(Execute("_STAT=0"_v), 0);
    std::string text = "FILESCAN '" + c.options + "','" + c.scan_cond + "','" + c.list + "',\"" +
                       c.rec_cond + "\"";
    ASSERT_EQ(Run(text), 0) << Detail();
    EXPECT_EQ(Totals(), c.totals);
    EXPECT_EQ(Value("_STAT+0"), c.stat);
    EXPECT_EQ(Value("_SGN+0"), "");
    EXPECT_EQ(SysGet(kSysUpStat) & 4, 4);
    ProcReset();
  }
}

TEST_F(FileScanTest, AcumRefusesItsOwnTargetAsSource) {
  Sales({{"001", "AA", "5"}});
  ASSERT_EQ(Execute("_CURFIL=1"_v), 0);
  EXPECT_EQ(Run("FILESCAN 'ACUM FILE=1','','N{1}=N{1}'"), kDataError);
  EXPECT_NE(Detail().find("the source is the target"), std::string::npos) << Detail();
  EXPECT_EQ(Run("FILESCAN 'ACUM','','N{1}=N{1}'"), kDataError);
}

TEST_F(FileScanTest, ExpSetKeepsTheRecordAndTheScanCondition) {
  Sales({{"001", "AA", "5"}, {"002", "BB", "7"}, {"003", "AA", "9"}});
  ASSERT_EQ(SlotSet(kSlotScanCondition.group, kSlotScanCondition.item, "outer"_v), 0);
  ScratchScope scope;
  ASSERT_EQ(DataFileFind(kSales, 1, "002"_v, 0), 0);
  struct Case {
    std::string options, cond;
    std::string sum, stat;
  };
  const Case cases[] = {
      {"EXPSET FILE=1", "", "21", ""},
      {"EXPSET FILE=1", "ITEM{1}=='AA'", "14", ""},
      {"EXPSET FILE=1 FROM:\"'002'\"", "", "16", ""},
      {"EXPSET FILE=1 TO:\"'002'\"", "", "12", ""},
      {"EXPSET FILE=1 FROM:\"'004'\"", "", "", "127"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    ASSERT_EQ(Execute("S#=0,_STAT=0"_v), 0);
    ASSERT_EQ(Run("FILESCAN '" + c.options + "','" + c.cond + "','S#=S#+AMOUNT{1}'"), 0)
        << Detail();
    EXPECT_EQ(Value("S#"), c.sum);
    EXPECT_EQ(Value("_STAT+0"), c.stat);
    EXPECT_EQ(Value("N{1}"), "002");
    EXPECT_EQ(SlotGet(kSlotScanCondition.group, kSlotScanCondition.item).str(), "outer");
    ProcReset();
  }
  // An evaluation error ends the run with its status, which stops the procedure.
  EXPECT_EQ(Run("FILESCAN 'EXPSET FILE=1','','S#=9999999999999999*99999'"), kExpCalcError);
  EXPECT_EQ(Value("_STAT+0"), "155");
  EXPECT_EQ(Value("N{1}"), "002");
}

TEST_F(FileScanTest, NestedScansRestoreTheOuterCondition) {
  Sales({{"001", "AA", "5"}, {"002", "BB", "7"}});
  // The inner EXPSET runs once per outer record; the outer scan keeps its own condition.
  ASSERT_EQ(Run("S#=0\r\nFILESCAN 'EXPSET FILE=1','AMOUNT{1}>0',"
                "'EXEC$(\"INNER\")'\r\nEND\r\n:INNER\r\nFILESCAN 'EXPSET FILE=1','ITEM{1}==\"BB\"',"
                "'S#=S#+1'\r\nRETURN"),
            0)
      << Detail();
  EXPECT_EQ(Value("S#"), "2");
  EXPECT_EQ(SlotGet(kSlotScanCondition.group, kSlotScanCondition.item).str(), "");
}

TEST_F(FileScanTest, VirtualTargetLivesInTemporaryFilesUntilClose) {
  Sales({{"001", "AA", "5"}, {"002", "BB", "7"}, {"003", "AA", "9"}});
  ASSERT_EQ(SlotPush(kParamRecordGroup, "keep me"_v), 0);
  ASSERT_EQ(SlotPush(kParamRecordGroup, "and me"_v), 0);
  ASSERT_EQ(Run(std::string("FILESCAN 'ACUM FILE=1 VIRTUAL=3','','") + kAcum + "'"), 0) << Detail();
  Status st;
  DataFile* f = DataFileOpened(kTotals, &st);
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(f->is_virtual);
  std::vector<std::string> temps = f->temp_files;
  ASSERT_EQ(temps.size(), 2u);
  for (const std::string& t : temps) EXPECT_TRUE(std::filesystem::exists(t)) << t;
  // The file of the same name beside the data stays as the first open left it: empty.
  EXPECT_EQ(Get("totals.FD"), "");
  EXPECT_EQ(Totals(), (std::vector<std::string>{"AA=14/2", "BB=7/1"}));
  // Bit 8 lasted for the command only; bit 4 stays until CLOSE.
  EXPECT_EQ(SysGet(kSysUpStat) & 12, 4);
  ProcReset();
  ASSERT_EQ(Run("FILESCAN 'CLOSE'"), 0) << Detail();
  for (const std::string& t : temps) EXPECT_FALSE(std::filesystem::exists(t)) << t;
  EXPECT_EQ(SysGet(kSysUpStat) & 4, 0);
  EXPECT_EQ(DataFileOpened(kTotals, &st), nullptr);
  // The stack group of parameter records is left alone.
  EXPECT_EQ(SlotCount(kParamRecordGroup), 2);
  EXPECT_EQ(SlotLast(kParamRecordGroup).str(), "and me");
}

TEST_F(FileScanTest, WordsAndOptionsAlone) {
  struct Case {
    const char* text;
    Status status;
  };
  const Case cases[] = {
      {"FILESCAN 'SUM FILE=1'", kDataError},
      {"FILESCAN ''", kDataError},
      // VIRTUAL alone opens the target and gives the open's status.
      {"FILESCAN 'VIRTUAL=2'", kOk},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.text), c.status) << c.text;
    ProcReset();
  }
  Status st;
  EXPECT_TRUE(DataFileOpened(kTotals, &st)->is_virtual);
}

TEST_F(FileScanTest, CheckConditionLetsACancelThrough) {
  Sales({{"001", "AA", "5"}, {"002", "BB", "7"}, {"003", "AA", "9"}});
  static int polls = 0;
  polls = 0;
  // The interpreter looks too, between statements; the looks of the ACUM loop are those
  // made while _SGN is 1.
  g_proc.hooks.poll = [] { return SysGet(kSysSgn) == 1 && ++polls == 2 ? kCancelled : kOk; };
  // The check condition is false after each record: messages are looked at each time, and
  // the second look finds a cancel.
  EXPECT_EQ(Run(std::string("FILESCAN 'ACUM FILE=1','','") + kAcum + "','','0'"), kCancelled);
  EXPECT_EQ(polls, 2);
  EXPECT_EQ(Totals(), (std::vector<std::string>{"AA=5/1", "BB=7/1"}));
}

TEST_F(FileScanTest, ProgressWindowCountsAndCancels) {
  Sales({{"001", "AA", "5"}, {"002", "BB", "7"}, {"003", "AA", "9"}});
  static uint32_t total = 0, steps = 0, closes = 0;
  total = steps = closes = 0;
  g_proc.hooks.progress_open = [](Val, uint32_t n) {
    total = n;
    return true;
  };
  g_proc.hooks.progress_step = [] { return ++steps >= 2 ? kCancelled : kOk; };
  g_proc.hooks.progress_close = [] { ++closes; };
  EXPECT_EQ(Run(std::string("FILESCAN 'ACUM FILE=1 MODE=1','AMOUNT{1}>5','") + kAcum + "'"),
            kCancelled);
  EXPECT_EQ(total, 2u);
  EXPECT_EQ(closes, 1u);
  EXPECT_EQ(Value("_STAT+0"), "122");
}

}  // namespace
}  // namespace orv
