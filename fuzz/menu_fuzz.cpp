// Fuzz target: menu files (PMT), module trees of parameter files (PPN), parameter records
// and their values, and the task commands that menus and lists carry.
//
// Input: byte 0 picks the PPN record to open and the record kind; the rest is five pieces
// separated by lines "==": GEMENU.PMT, TREE.PPN, OTHER.PPN (for LOAD$ records), the menu
// argument of the tree ("TREE" when empty), and a comma list of task commands. Each input
// runs over a fresh engine and shell on the in-memory file system, with the expression
// language bound and every task handled by a recorder. Beyond the sanitizers the target
// checks: the menu sink sees balanced popups and item identifiers in order within their
// range, every handler gets a valid parameter text, the record stack is empty at the end,
// _COMPAT is put back after building a tree, and nothing leaks.
//
// Statuses dropped with (void) are dropped on purpose: the input may make any of those calls
// fail, and the target looks for crashes and broken invariants, not for failures.
#include <cstdint>
#include <string>

#include "core/slots.h"
#include "core/status.h"
#include "harness.h"
#include "shell/menus.h"
#include "shell/params.h"
#include "shell/state.h"
#include "shell/tasks.h"
#include "shell_steps.h"

namespace {

using namespace orv;

class CheckingSink final : public MenuSink {
 public:
  Status Popup(Val title) override {
    CHECK(title.ok());
    ++depth;
    return kOk;
  }
  Status Item(uint16_t id, Val title) override {
    CHECK(title.ok());
    CHECK(id >= kMenuFirstId && id <= kMenuLastId && id > last_id);
    last_id = id;
    return kOk;
  }
  Status Close() override {
    CHECK(depth > 0);
    --depth;
    return kOk;
  }
  int depth = 0;
  uint16_t last_id = 0;
};

uint32_t g_tasks = 0;

Status FakeTask(uint32_t code, Val params) {
  CHECK(TaskIndexOf(code) >= 1 && TaskIndexOf(code) <= kTaskCount);
  CHECK(params.ok());
  ++g_tasks;
  return params.len % 7 == 3 ? kSyntaxError : kOk;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 16384) return 0;
  FuzzEngine engine(128);
  FuzzShell shell;
  for (uint16_t t = 1; t <= kTaskCount; ++t)
    if (t != kTaskExpEval) TaskRegister(t, FakeTask);
  g_tasks = 0;
  std::vector<std::string> parts = InputPieces(data, size, 5);
  engine.fs.Put("/app/GEMENU.PMT", parts[0]);
  engine.fs.Put("/app/TREE.PPN", parts[1]);
  engine.fs.Put("/app/OTHER.PPN", parts[2]);

  {
    ScratchScope scope;
    CheckingSink sink;
    if (MenuBuild("GEMENU"_v, &sink) == kOk) CHECK(sink.depth == 0);
    for (uint16_t id = kMenuFirstId; id <= sink.last_id && id < kMenuFirstId + 32; ++id)
      (void)MenuCommand(uint16_t(16 | ((id - kMenuFirstId) << 8)));
  }
  {
    ScratchScope scope;
    int16_t compat = SystemInt(kSysCompat);
    Val menu = parts[3].empty() ? "TREE"_v : ValOf(parts[3]);
    if (menu.ok()) MenuTreeBuild(menu);
    CHECK(SystemInt(kSysCompat) == compat);
    CHECK(SlotCount(kParamRecordGroup) == 0);
    (void)SlotClear(kMenuLineQueue);
    CheckingSink sink;
    if (menu.ok() && MenuBuild(menu, &sink) == kOk) CHECK(sink.depth == 0);
  }
  {
    ScratchScope scope;
    if (ParamRecordOpen("TREE.PPN"_v, data[0] & 1, data[0] >> 1) == kOk) {
      CHECK(ParamRecord().ok());
      for (uint16_t n = 1; n <= 120; ++n) {
        ScratchScope each;
        ParameterValue(n, 0);
        ParameterValue(n, uint16_t(1 + n % 3));
      }
      RecordValue("MENU$"_v);
      (void)ParamRecordClose();
    }
    CHECK(SlotCount(kParamRecordGroup) == 0);
  }
  {
    ScratchScope scope;
    Val list = ValOf(parts[4]);
    uint16_t position = 0;
    if (list.ok()) {
      (void)TaskRunList(list, &position, "\x0c"_v);
      Val params;
      TaskParse(list, &params);
      TaskCommandWithDefault(list, kTaskMenu);
      (void)TaskRun(list);
    }
  }
  (void)SlotClear(kMenuLineQueue);
  return 0;
}
