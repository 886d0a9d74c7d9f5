// A fresh expression language and data layer bound together, a stock file as the current
// data file, and a report environment whose parameters come from a map; reports print to
// files of the test's temporary folder.
#ifndef ORVALE_TESTS_REPORT_REPORT_FIXTURE_H
#define ORVALE_TESTS_REPORT_REPORT_FIXTURE_H

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/scratch.h"
#include "core/status.h"
#include "data/datafile.h"
#include "data/dict.h"
#include "data/exprbind.h"
#include "data/state.h"
#include "expr/execute.h"
#include "expr/state.h"
#include "report/devvars.h"
#include "report/report.h"
#include "support/files_fixture.h"

namespace orv {

// One record of the stock file.
struct StockRow {
  std::string code, group, name;
  long qty;
  long cents;  // the price in hundredths
};

// The record image of a stock row: CODE A6, GRP A4, NAME A20, QTY N8, PRICE 2 (10).
inline std::string StockImage(const StockRow& r) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%-6.6s%-4.4s%-20.20s%8ld%7ld.%02ld", r.code.c_str(),
                r.group.c_str(), r.name.c_str(), r.qty, r.cents / 100, r.cents % 100);
  return buf;
}

class ReportTest : public FilesTest {
 protected:
  uint16_t ScratchKib() const override { return 512; }
  void SetUp() override {
    FilesTest::SetUp();
    ExprShutdown();
    ExprUnbind();
    ASSERT_EQ(ExprInit(), 0);
    DataReset();
    DataUnbind();
    DataBindExpression();
    DeviceUseSysVars(&devices_);
    devices_.temp_dir = root_.string();
    env_.devices = &devices_;
    env_.parameter = [this](uint16_t n) {
      auto it = params_.find(n);
      return it == params_.end() ? std::string() : it->second;
    };
    Put("TTDICC.DAT",
        "01**00stock\r\n"
        "01       006 ACODE\r\n"
        "01       004 AGRP\r\n"
        "01       020 ANAME\r\n"
        "01       008 NQTY\r\n"
        "01       010 2PRICE\r\n"
        "31<00070040001006\r\n");
    ASSERT_EQ(DictLoad(""_v, "TT"_v, ""_v), 0);
    ASSERT_EQ(DataFileOpen(1, kModeCurrent), 0);
  }
  void TearDown() override {
    DataReset();
    DataUnbindExpression();
    DataUnbind();
    ExprShutdown();
    ExprUnbind();
    FilesTest::TearDown();
  }

  void AddRows(const std::vector<StockRow>& rows) {
    for (const StockRow& r : rows) {
      ScratchScope scope;
      ASSERT_EQ(DataFileSetRecord(1, ValOf(StockImage(r))), 0);
      Status st = DataFileInsert(1);
      ASSERT_TRUE(st == 0 || st == kDuplicateKey) << r.code;
    }
    ASSERT_EQ(DataFileMove(1, kMoveFirst), 0);
  }

  // Runs expression statements (test set-up).
  void Exec(const std::string& text) {
    ScratchScope scope;
    ASSERT_EQ(Execute(ValOf(text)), 0) << text;
  }

  // Prints template `tmpl` (written to rep.pdc) on `device` from the current record.
  Status Print(const std::string& tmpl, const std::string& device, ReportJob job = {}) {
    Put("rep.pdc", tmpl);
    job.template_name = "rep.pdc";
    job.device = device;
    return ReportPrint(&env_, job);
  }

  DeviceEnv devices_;
  ReportEnv env_;
  std::map<uint16_t, std::string> params_;
};

}  // namespace orv

#endif  // ORVALE_TESTS_REPORT_REPORT_FIXTURE_H
