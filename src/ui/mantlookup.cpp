// Field lookups of maintenance windows: a field's first WINDOWS$ option runs as a task (the
// shell's lookup hook), and the code of the record chosen in a maintenance window it opened
// goes back into the field that asked, which then moves on as after typing it.
#include <string>
#include <vector>

#include "core/list.h"
#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "data/datafile.h"
#include "data/dict.h"
#include "data/fields.h"
#include "expr/execute.h"
#include "platform/focus.h"
#include "platform/menu.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "ui/fieldentry.h"
#include "ui/keys.h"
#include "ui/mantstate.h"
#include "ui/screenaction.h"
#include "ui/screenparams.h"
#include "ui/state.h"

namespace orv {

namespace {

// A lookup that ran (or was cancelled) is no error to show: the screen goes on.
constexpr Status kLookupDone = 32;
// The pop-up items a field menu has room for.
constexpr size_t kMenuItems = 250;

// The current field's WINDOWS$ item, trimmed; empty when it has none.
Val WindowsItem(const ScreenInst& inst) {
  const ScreenField* f = ScreenFieldOf(inst.current);
  if (!f || !f->windows.len) return Val();
  return TextTrim(ScreenItem(*inst.def, f->windows), kTrimBoth);
}

// Runs a lookup option of the current field and puts the code chosen in a maintenance
// window it opened into the field, which moves on.
Status RunOption(ScreenInst& inst, Val option) {
  if (!g_ui.hooks.lookup) return kDataError;
  uint16_t origin = inst.current;
  int at = ScreenSelect(-1);
  std::string chosen;
  Status st = g_ui.hooks.lookup(option, &chosen);
  // Whatever the lookup opened is closed again: the screen that asked takes over.
  (void)ScreenSelect(at);
  if (ScreenCurrent() != &inst) return st;
  if (ScreenField* f = ScreenFieldOf(origin); f && f->control && g_ui.ws)
    platform::SetFocus(*g_ui.ws, f->control);
  // Cancelling a lookup is not an error.
  if (st > kCancelled) return st;
  if (!st && !chosen.empty()) {
    ScratchScope scope;
    inst.current = origin;
    if ((st = FieldStore(kStoreEdit, origin, ValOf(chosen)))) return st;
    if ((st = ScreenAction(kActNext)) >= kCancelled) return st;
  }
  MantModeLine(inst, Val());
  return kLookupDone;
}

}  // namespace

bool MantLookupOnEnter(const ScreenInst& inst) {
  if (!WindowsItem(inst).len) return false;
  ScratchScope scope;
  return !TextTrim(FieldValue(inst.current), kTrimBoth).len;
}

Status MantLookup(ScreenInst& inst) {
  ScratchScope scope;
  LookupOptions lookup = ScreenLookupOptions(WindowsItem(inst));
  if (!inst.current || lookup.options.empty()) return kOk;
  if (!lookup.condition.empty()) {
    Status st = EvalCondition(ValOf(lookup.condition));
    if (st > 1) return st;
    if (st == 0) {
      (void)FieldStore(kStoreRaw | kStoreRecord, inst.current, ""_v);
      return kBadData;
    }
  }
  return RunOption(inst, ValOf(lookup.options.front()));
}

Status MantFieldMenu(ScreenInst& inst) {
  ScratchScope scope;
  LookupOptions lookup = ScreenLookupOptions(WindowsItem(inst));
  const ScreenField* f = ScreenFieldOf(inst.current);
  if (lookup.options.empty() || !f || !f->control || !g_ui.ws) return kOk;
  platform::WindowSystem& ws = *g_ui.ws;
  platform::Hmenu menu = platform::CreateMenu(ws);
  Val unknown = g_ui.hooks.message ? g_ui.hooks.message("0073"_v) : Val();
  for (size_t i = 0; i < lookup.options.size() && i < kMenuItems; ++i) {
    ScratchScope each;
    // An option's ninth comma field is its title.
    Val title = TextTrim(ListField(ValOf(lookup.options[i]), ',', 9), kTrimBoth);
    if (!title.len)
      title = TextReplace(unknown, "%s"_v, ValFormat(8, "%u", unsigned(i + 1)), kPlain);
    (void)platform::AppendMenuItem(ws, menu, title.sv(), uint32_t(kIdPopupFirst + i));
  }
  // Just below the field.
  platform::Hwnd parent = platform::GetParent(ws, f->control);
  platform::Rect r = platform::GetWindowRect(ws, f->control);
  int x = 0, y = 0;
  platform::ClientOrigin(ws, parent, &x, &y);
  uint32_t id =
      platform::TrackPopupMenu(ws, menu, platform::TPM_RETURNCMD, x + r.x, y + r.y + r.h, parent);
  (void)platform::DestroyMenu(ws, menu);
  if (id < kIdPopupFirst || id >= kIdPopupFirst + lookup.options.size()) return kOk;
  return RunOption(inst, ValOf(lookup.options[id - kIdPopupFirst]));
}

Status MantChoose(ScreenInst& inst) {
  MantState* state = MantStateOf(&inst);
  Status last = kEndOfFile;
  DataFile* f = inst.file ? DataFileOpened(inst.file, &last) : nullptr;
  std::vector<uint16_t> key;
  if (!state || !state->chosen || !f || f->last_status != kOk ||
      DictKeyFields(inst.file, 1, &key) || key.empty())
    return kOk;
  if (MantConfirmLoss(inst)) return kOk;
  ScratchScope scope;
  Val code = TextTrim(DataFileReadField(inst.file, key.front(), kCurrent), kTrimBoth);
  if (!code.ok()) return ValCheck(code);
  *state->chosen = code.str();
  return 0x08;
}

}  // namespace orv
