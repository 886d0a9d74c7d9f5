// The demo application with the procedure language and the transfer layer bound: its data
// files open, EXPORT and IMPORT reaching the transfers, and helpers that fill and read the
// customers and items.
#ifndef ORVALE_TESTS_TRANSFER_TRANSFER_FIXTURE_H
#define ORVALE_TESTS_TRANSFER_TRANSFER_FIXTURE_H

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "data/demo_fixture.h"
#include "proc/commands.h"
#include "proc/compile.h"
#include "proc/load.h"
#include "proc/run.h"
#include "proc/state.h"
#include "proc/task.h"
#include "transfer/flags.h"
#include "transfer/params.h"
#include "transfer/run.h"

namespace orv {

class TransferTest : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    ProcReset();
    ProcUnbind();
    ProcInstall();
    ProcCommandsInstall();
    TransferBind();
  }
  void TearDown() override {
    TransferParamsClear();
    ProcReset();
    ProcUnbind();
    DemoTest::TearDown();
  }

  // Runs a procedure text; its status.
  Status Run(const std::string& text) {
    auto p = std::make_unique<Procedure>();
    p->name = "TEST";
    ScratchScope scope;
    if (Status st = ProcCompileText(ValOf(text), p.get())) return st;
    uint16_t number;
    if (Status st = ProcAdd(std::move(p), &number)) return st;
    Status st = ProcRun(Val(), Val(), 0);
    ProcReset();
    return st;
  }
  // A batch transfer of `name` with `flags`; the variables named like the parameters are
  // emptied, then `setup` is executed (variables that carry the parameters).
  static Status Transfer(const std::string& name, uint16_t flags, const std::string& setup) {
    std::string clear;
    for (std::string_view rest = kTransferParamNames.sv(); !rest.empty();) {
      std::string_view p = rest.substr(0, rest.find(','));
      rest = p.size() < rest.size() ? rest.substr(p.size() + 1) : std::string_view();
      clear += std::string(p) + (p.back() == '$' ? "='';" : "=0;");
    }
    if (Status st = Exec(clear)) return st;
    if (Status st = Exec(setup)) return st;
    ScratchScope scope;
    return TransferRun(ValOf(name), uint16_t(flags | kTrBatchMode), false);
  }
  // The value of an expression as text.
  static std::string Value(const std::string& expr) {
    ScratchScope scope;
    Val v = EvalText(ValOf(expr));
    return v.ok() ? v.str() : "<error " + std::to_string(v.len) + ">";
  }

  // Inserts a customer: CODE, NAME, CITY and BALANCE as expressions' texts.
  static void Customer(int code, const std::string& name, const std::string& city,
                       const std::string& balance) {
    ASSERT_EQ(DataFileMove(kCustomers, kMoveBlank), kBlankRecord);
    ScratchScope scope;
    ASSERT_EQ(DataFileWriteField(kCustomers, 1, ValFormat(8, "%d", code)), 0);
    ASSERT_EQ(DataFileWriteField(kCustomers, 2, ValOf(name)), 0);
    ASSERT_EQ(DataFileWriteField(kCustomers, 4, ValOf(city)), 0);
    ASSERT_EQ(DataFileWriteField(kCustomers, 7, ValOf(balance)), 0);
    ASSERT_EQ(DataFileInsert(kCustomers), 0);
  }
  // Every live record of a file in key 1 order, as stored.
  static std::vector<std::string> Records(uint16_t file) {
    std::vector<std::string> out;
    Status st;
    DataFile* f = DataFileOpened(file, &st);
    if (!f) return {"<closed>"};
    f->current_key = 1;
    for (st = DataFileMove(file, kMoveFirst); st == kFound; st = DataFileMove(file, kMoveNext))
      out.push_back(DataFileRecord(file, kCurrent).str());
    return out;
  }
  // Empties a data file: closed, its files removed, opened again.
  void Empty(uint16_t file) {
    ASSERT_EQ(DataFileClose(file), 0);
    std::string name = DictFile(file).name;
    std::filesystem::remove(root_ / "datas" / (name + ".FD"));
    std::filesystem::remove(root_ / "datas" / (name + ".DIR"));
    ASSERT_EQ(DataFileOpen(file, 0), 0);
  }
  std::string Datas(const std::string& name) const { return Get("datas/" + name); }
  void PutDatas(const std::string& name, const std::string& bytes) { Put("datas/" + name, bytes); }
};

}  // namespace orv

#endif  // ORVALE_TESTS_TRANSFER_TRANSFER_FIXTURE_H
