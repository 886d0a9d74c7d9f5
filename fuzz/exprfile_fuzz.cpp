// Fuzz target: expression files (settings and assignment files executed as expressions) and
// the update of assignment files.
//
// Input: byte 0 picks _PRECIS and whether the files are named through a folder key; the
// rest is three pieces separated by lines "==": an expression file, an assignment file,
// and the list of names and assignments to update it with. Each input runs over a fresh
// engine on the in-memory file system with the folder of definitions set. Beyond the
// sanitizers the target checks: the text read has no line ends left, an update leaves either
// the old file byte for byte or a new file of one line, and the scratch stack is balanced.
//
// Statuses dropped with (void) are dropped on purpose: the input may make any of those calls
// fail, and the target looks for crashes and broken invariants, not for failures.
#include <cstdint>
#include <string>

#include "core/appfolders.h"
#include "core/scratch.h"
#include "core/slots.h"
#include "core/status.h"
#include "expr/assignfile.h"
#include "expr/execute.h"
#include "expr/exprfile.h"
#include "expr/sysvars.h"
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orv;
  if (size < 1 || size > 8192) return 0;
  FuzzEngine engine(64);
  (void)SysSet(kSysPrecis, data[0] % 5);
  std::vector<std::string> parts = InputPieces(data, size, 3);
  engine.fs.Put("/defs/SET.DAT", parts[0]);
  engine.fs.Put("/defs/VARS.DAT", parts[1]);
  (void)SlotSet(kSlotGroupSettings, kSettingDefaultFolder, "\\none,\\defs"_v);
  (void)SlotSet(kSlotGroupSettings, kSettingDocsFolder, "\\defs"_v);
  const bool keyed = data[0] & 0x80;

  {
    ScratchScope scope;
    if (ReadExpressionFile(keyed ? "%APPPATH_DOCS%\\SET.DAT"_v : "SET.DAT"_v) == kOk) {
      Val text = ScratchTop();
      CHECK(text.ok());
      CHECK(text.sv().find('\n') == std::string_view::npos);
      (void)Execute(text);
    }
  }
  {
    ScratchScope scope;
    Val list = ValOf(parts[2]);
    Val name = keyed ? "%APPPATH_DOCS%\\VARS.DAT"_v : "\\defs\\VARS.DAT"_v;
    if (list.ok()) {
      Status st = AssignmentFileUpdate(name, list);
      std::string after;
      CHECK(engine.fs.Get("/defs/VARS.DAT", &after));
      // A failure before the replacement leaves the file as it was; a new file is one line,
      // as line ends would read back as ";" and split a value.
      if (after != parts[1]) CHECK(after.find_first_of("\r\n") == std::string::npos);
      if (st == kOk && ReadExpressionFile(name) == kOk) (void)Execute(ScratchTop());
    }
  }
  CHECK(g_expr.depth == 0);
  return 0;
}
