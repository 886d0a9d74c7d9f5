// A screen's own modal loop.
#include "ui/screenrun.h"

#include <utility>

#include "core/list.h"
#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "data/datafile.h"
#include "expr/execute.h"
#include "expr/tokens.h"
#include "expr/varstore.h"
#include "platform/window.h"
#include "ui/controls.h"
#include "ui/fieldentry.h"
#include "ui/screenaction.h"
#include "ui/screenparams.h"
#include "ui/state.h"
#include "ui/windows.h"

namespace orv {

namespace {

// Shared with RunAction through the action data pointer. The result stays kCancelled unless Finish
// records another, so a loop that ends without a choice reports a cancel.
struct RunState {
  bool done = false;
  Status result = kCancelled;
};

// ON_CONFIRM$ (with SCRBACK), then the values into their variables.
Status Confirm() {
  ScreenInst* inst = ScreenCurrent();
  ScratchScope scope;
  Val expr = ScreenParamValue(ValOf(inst->def->params), "ON_CONFIRM$"_v);
  if (expr.len) {
    Val v = EvalText(expr);
    // Only statuses of kSerious or more stop the confirmation; lower statuses from ON_CONFIRM$ or
    // ScreenBack are passed over.
    if (Status st = ValCheck(v); st >= kSerious) return st;
    if (Status st = ScreenBack(v, true); st >= kSerious) return st;
  }
  for (uint16_t n = 1; n <= inst->def->fields.size(); ++n) {
    ScratchScope each;
    Val name = TextTrim(ScreenItem(*inst->def, inst->def->fields[n - 1u].var), kTrimBoth);
    Val value = FieldValue(n);
    // Fields with no variable name, fields whose name starts with '_', and fields whose value is
    // in error are skipped.
    if (!name.len || name.at(0) == '_' || !value.ok()) continue;
    VarKind kind = NameKind(name);
    // The trimmed value is pushed in the form the name's kind needs and then assigned from the
    // scratch top.
    if (Status st = PushNameValue(kind, TextTrim(value, kTrimBoth))) return st;
    if (Status st = VarAssign(name, kind, ScratchTop()); st >= kSerious) return st;
  }
  return kOk;
}

// After the values are taken: the application handler of the screen's accept kind. True when
// the screen closes; *st the status that ends it.
bool Handled(Status* st) {
  *st = kOk;
  int kind = AcceptKind(ValOf(ScreenCurrent()->def->params));
  // No accept kind or no handler closes the screen with kOk. The handler's kOk or kDataError
  // closes it too, a status of kSerious or more closes it with that status, and any other status
  // keeps it open.
  if (!kind || !g_ui.hooks.accept_handler) return true;
  Status r = g_ui.hooks.accept_handler(kind);
  if (r == kDataError || r == kOk) return true;
  if (r >= kSerious) *st = r;
  return r >= kSerious;
}

Status Finish(RunState* run, Status result) {
  run->done = true;
  run->result = result;
  return 0x18;
}

Status RunAction(uint16_t action, void* data) {
  auto* run = static_cast<RunState*>(data);
  // Only the low byte selects these three cases; the high byte is an argument.
  switch (action & 0xFF) {
    case kActCancel:
      return Finish(run, kCancelled);
    case kActScreenClose:
      // A result already recorded by Finish stands; otherwise the close counts as a cancel.
      if (!run->done) run->result = kCancelled;
      run->done = true;
      return 4;
    case kActRefused:
      // ScreenKey shows the refusal with its message.
      return kOk;
  }
  // kActOk is compared with the whole action code. Other actions go to the window's default
  // handling first, and to the screen's when that answers kDataError.
  Status r = action == kActOk ? Status(kScreenComplete) : ScreenActionWinDefault(action);
  if (r == kDataError) r = ScreenActionDefault(action);
  if (r == kScreenComplete) {
    // A Confirm failure returns without Finish, so the screen stays open.
    if (Status st = Confirm()) return st;
    Status st;
    if (!Handled(&st)) return kOk;  // the handler keeps the screen for another try
    return Finish(run, st);
  }
  // An action that no default handles is ignored.
  return r == kDataError ? Status(kOk) : r;
}

}  // namespace

int AcceptKind(Val params) {
  ScratchScope scope;
  // ACCEPT_PRC% has no '$', so when it is missing from the text, the variable ACCEPT_PRC is read
  // in its place.
  int kind = int(TextToInt(TextTrim(ScreenParamValue(params, "ACCEPT_PRC%"_v), kTrimBoth)));
  if (kind) return kind;
  // Checked in this order, so with both PRCNAME$ and DOCNAME$ present the kind is 6.
  const std::pair<Val, int> kinds[] = {
      {"STEPS$"_v, 7}, {"PRCNAME$"_v, 6}, {"DOCNAME$"_v, 5}, {"PARM_FILE$"_v, 4}};
  for (const auto& [name, k] : kinds)
    if (TextTrim(ScreenParamValue(params, name), kTrimBoth).len) return k;
  return 0;
}

Status ScreenRun(const ScreenOpenArgs& args) {
  if (!g_ui.ws) return kFeatureRemoved;
  // The geometry is set to the task's size and a fixed layout before the screen opens; a first
  // load may change it again through SCREENSIZE$.
  GeometrySetSize(g_ui.geometry, args.cols, args.rows, false);
  GeometrySetLayout(g_ui.geometry, 0, 1, 2, 0);
  ScratchScope scope;
  Val caption = g_ui.hooks.message ? ListField(g_ui.hooks.message("0022"_v), ',', 2) : Val();
  Status st = kOk;
  platform::Hwnd window = WinCreateScreenWindow(kWinMantDlg, 0, caption.sv(), {}, args.cols,
                                                args.rows, WinScreenProc, &st);
  // A window that cannot be made gives its creation status, or kScreenEnvError when that status is
  // 0.
  if (!window) return st ? st : kScreenEnvError;
  if ((st = ScreenOpen(args))) {
    platform::DestroyWindow(*g_ui.ws, window);
    return st;
  }
  ScreenInst* inst = ScreenCurrent();
  RunState run;
  // The values go to the record of the screen's file, which must be open for that.
  Status open_st = kOk;
  if (inst->file && !DataFileOpened(inst->file, &open_st))
    st = DataFileOpen(inst->file, kModeCurrent);
  // Only the first item of the definition's set list is evaluated and handed to ScreenBack.
  Val set = ListField(ValOf(inst->def->set), ',', 1);
  if (set.len) {
    Val v = EvalText(set);
    st = ValCheck(v) >= kSerious ? ValCheck(v) : ScreenBack(v, false);
  }
  // Each step runs only when every step before it succeeded.
  if (!st) st = ScreenSetWin(0);
  if (!st) st = FieldsRefreshRange(kSourceFile | kSourceAssign, 1, -1);
  if (!st) st = ScreenActionSet(RunAction, nullptr, &run);
  if (!st) {
    (void)WinCreateOkButton(window);
    (void)ScreenActionWinDefault(kActFirstActivation);
    st = WinRunModal(window);
  }
  // The modal loop may already have destroyed the window.
  if (platform::IsWindow(*g_ui.ws, window)) platform::DestroyWindow(*g_ui.ws, window);
  (void)ScreenClose(-1);
  // A failed step wins over the result the actions recorded.
  return st ? st : run.result;
}

Status ScreenRunTask(Val params) {
  // For "ORDERS;ORD1,3,80,24,2" the name is ORDERS, the identity ORD1, the number 3, the size 80
  // by 24 and the file 2. A missing name or a number of 0 or less is reported as kDataError.
  ScratchScope scope;
  Val first = ListField(params, ',', 1);
  ScreenOpenArgs a;
  a.name = TextTrim(ListField(first, ';', 1), kTrimBoth);
  a.identity = TextTrim(ListField(first, ';', 2), kTrimBoth);
  a.number = ListFieldToInt(params, ',', 2);
  a.cols = uint16_t(ListFieldToInt(params, ',', 3));
  a.rows = uint16_t(ListFieldToInt(params, ',', 4));
  a.file = uint8_t(ListFieldToInt(params, ',', 5));
  if (!a.name.len || a.number <= 0) return ErrReport(kDataError, params, false);
  return ScreenRun(a);
}

}  // namespace orv
