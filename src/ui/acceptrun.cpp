// The AcceptRun task and STATSTEPS.
#include "ui/acceptrun.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/list.h"
#include "core/scratch.h"
#include "core/slotmap.h"
#include "core/slots.h"
#include "core/status.h"
#include "core/text.h"
#include "data/datafile.h"
#include "data/dict.h"
#include "data/relpass.h"
#include "expr/execute.h"
#include "expr/sysvars.h"
#include "expr/tokens.h"
#include "expr/varstore.h"
#include "platform/window.h"
#include "proc/state.h"
#include "proc/task.h"
#include "ui/accept.h"
#include "ui/fieldentry.h"
#include "ui/screenaction.h"
#include "ui/screenparams.h"
#include "ui/state.h"
#include "ui/windows.h"

namespace orv {

namespace {

// The task parameters.
struct RunArgs {
  Val task;  // the parameters as given
  ScreenOpenArgs open;
  uint16_t flags = 0;
  uint16_t count = 0;  // parameters given
  int16_t wmaxrow = -1;
};

RunArgs Parse(Val params, uint16_t flags) {
  RunArgs a;
  a.task = params;
  auto field = [&](uint16_t n) { return TextTrim(ListField(params, ',', n), kTrimBoth); };
  Val first = field(1);
  a.open.name = TextTrim(ListField(first, ';', 1), kTrimBoth);
  a.open.identity = TextTrim(ListRest(first, ';'), kTrimBoth);
  a.open.number = field(2).len ? TextToInt(field(2)) : 1;
  a.open.cols = uint16_t(TextToInt(field(3)));
  a.open.rows = uint16_t(TextToInt(field(4)));
  a.open.file = uint8_t(TextToInt(field(5)));
  a.open.preset = field(8);
  a.flags = field(7).len ? uint16_t(TextToInt(field(7))) : flags;
  if (field(10).len) a.wmaxrow = int16_t(TextToInt(field(10)));
  a.count = ListCount(params, ',');
  return a;
}

}  // namespace

int AcceptKind(Val params) {
  ScratchScope scope;
  int kind = int(TextToInt(TextTrim(ScreenParamValue(params, "ACCEPT_PRC%"_v), kTrimBoth)));
  if (kind) return kind;
  constexpr struct {
    Val name;
    int kind;
  } kByParameter[] = {{"STEPS$"_v, kAcceptKindSteps},
                      {"PRCNAME$"_v, kAcceptKindProcedure},
                      {"DOCNAME$"_v, kAcceptKindDocument},
                      {"PARM_FILE$"_v, kAcceptKindParmFile}};
  for (const auto& p : kByParameter)
    if (TextTrim(ScreenParamValue(params, p.name), kTrimBoth).len) return p.kind;
  return 0;
}

namespace {

// The kinds whose work the engine does itself when no application handler takes them.
bool EngineKind(int kind) {
  return kind == kAcceptKindParmFile || kind == kAcceptKindProcedure || kind == kAcceptKindSteps ||
         kind == kAcceptKindFastFind;
}

// Whether a kind can be served: by the engine, or by the application's handler (which may
// still refuse it with 163 once the screen is confirmed).
bool Served(int kind) {
  return !kind || EngineKind(kind) || g_ui.hooks.accept_handler;
}

// A kind nobody handles.
Status NoHandler() {
  return ErrReport(kDataError, "ACCEPT_PRC%"_v, false);
}

// PRCNAME$ of the parameters; for kind 4 without one, the PRCNAME$ its assignment file set.
Status RunProcedure(uint16_t kind, Val params) {
  ScratchScope scope;
  Val name = ScreenParamValue(params, "PRCNAME$"_v);
  if (!name.len && kind == kAcceptKindParmFile) name = EvalText("PRCNAME$"_v);
  if (!name.ok() || !TextTrim(name, kTrimBoth).len) return kOk;
  return ProcTask(ValCopy(name));
}

// STEPS$ is a comma list of quoted items "file,options"; a list without quotes is one item.
std::vector<std::string> StepItems(Val steps) {
  std::vector<std::string> items;
  steps = TextTrim(steps, kTrimBoth);
  if (!steps.len) return items;
  if (!IsQuoteChar(steps.at(0))) {
    items.push_back(steps.str());
    return items;
  }
  for (uint16_t k = 1; k <= ListCount(steps, ','); ++k) {
    ScratchScope scope;
    Val item = TextUnquote(TextTrim(ListField(steps, ',', k), kTrimBoth));
    if (item.len) items.push_back(item.str());
  }
  return items;
}

// The data files the passes may reach, opened for update where they are closed, so that a
// task started with nothing open works as one started from a procedure that opened them:
// those OPEN$ names ("file[;mode]" items), else every file of the dictionary but the target,
// which the passes open as a virtual file. What was opened here is closed again.
class StepFiles {
 public:
  StepFiles() = default;
  StepFiles(const StepFiles&) = delete;
  StepFiles& operator=(const StepFiles&) = delete;
  ~StepFiles() { (void)Close(); }

  Status Open(Val params) {
    ScratchScope scope;
    Val list = TextTrim(ScreenParamValue(params, "OPEN$"_v), kTrimBoth);
    if (!list.len) {
      int target = EvalInteger(TextTrim(ScreenParamValue(params, "RESET$"_v), kTrimBoth));
      for (uint16_t n = 1; n <= DictFileCount(); ++n)
        if (n != target)
          if (Status st = OpenOne(n, 0)) return st;
      return kOk;
    }
    for (uint16_t k = 1; k <= ListCount(list, ','); ++k) {
      ScratchScope each;
      Val item = TextTrim(ListField(list, ',', k), kTrimBoth);
      Val file = TextTrim(ListField(item, ';', 1), kTrimBoth);
      int n = TextAllIn(file, "0123456789"_v) ? int(TextToInt(file)) : DictFileByName(file);
      if (n < 1 || n > DictFileCount()) return ErrReport(kFileOutBound, item, false);
      if (Status st = OpenOne(uint16_t(n), uint8_t(TextToInt(ListField(item, ';', 2))))) return st;
    }
    return kOk;
  }

  // The first failure of closing: updates written through a file are kept only when its close
  // succeeds.
  Status Close() {
    Status first = kOk;
    for (auto it = opened_.rbegin(); it != opened_.rend(); ++it)
      if (Status st = DataFileClose(*it); !first) first = st;
    opened_.clear();
    return first;
  }

 private:
  Status OpenOne(uint16_t n, uint8_t mode) {
    Status closed;
    if (DataFileOpened(n, &closed)) return kOk;
    // An empty file opens with the status of its first move, which is no failure.
    if (Status st = DataFileOpen(n, mode); st >= kSerious) return st;
    opened_.push_back(n);
    return kOk;
  }

  std::vector<uint16_t> opened_;
};

// The passes of STEPS$ into RESET$ over the records INDEX%, LIMITS$, COND$ (joined with
// `condition`) and RD_COND$ select.
Status Steps(Val params, Val condition) {
  ScratchScope scope;
  std::vector<std::string> steps = StepItems(ScreenParamValue(params, "STEPS$"_v));
  if (steps.empty()) return ErrReport(kDataError, "STEPS$"_v, false);
  StepFiles files;
  if (Status st = files.Open(params)) return st;
  PassRange range;
  range.key = std::max<int16_t>(1, ScreenParamInt(params, "INDEX%"_v, 1));
  Val limits = ScreenParamValue(params, "LIMITS$"_v);
  for (uint16_t k = 1; k <= 2 && k <= ListCount(limits, ','); ++k) {
    Val expr = TextTrim(ListField(limits, ',', k), kTrimBoth);
    Val v = expr.len ? EvalText(expr) : Val();
    if (Status st = ValCheck(v)) return st;
    (k == 1 ? range.from : range.to) = v;
  }
  Val cond = ScreenParamValue(params, "COND$"_v);
  std::string both = "(" + cond.str() + ")&&(" + condition.str() + ")";
  range.condition = cond.len && condition.len ? ValOf(both) : cond.len ? cond : condition;
  range.read_condition = ScreenParamValue(params, "RD_COND$"_v);
  Status st = RelationalUpdatePasses(steps, ScreenParamValue(params, "RESET$"_v),
                                     ScreenParamValue(params, "STRUCT$"_v), range);
  Status closed = files.Close();
  return st ? st : closed;
}

// The engine's work of a kind after the confirmation; 163 naming ACCEPT_PRC% for a kind it
// has none for.
Status KindWork(int kind, Val params) {
  ScratchScope scope;
  Val condition = ValCopy(SlotGet(kSlotAcceptCondition.group, kSlotAcceptCondition.item));
  switch (kind) {
    case 0:
    case kAcceptKindFastFind:
      return kOk;
    case kAcceptKindParmFile:
    case kAcceptKindProcedure:
      return RunProcedure(uint16_t(kind), params);
    case kAcceptKindSteps:
      return Steps(params, condition);
    default:
      return NoHandler();
  }
}

// Kind 4 loads its assignment file before the screen is shown.
Status Prepare(int kind, Val params) {
  if (kind != kAcceptKindParmFile) return kOk;
  ScratchScope scope;
  Val file = ScreenParamValue(params, "PARM_FILE$"_v);
  return file.len ? ExecuteFile(ValCopy(file), false) : Status(kOk);
}

// The short form: the ACBOUND$ fields of the parameter record, titled WINNAME$.
Status ShortForm(const RunArgs& a, int kind) {
  ScratchScope scope;
  bool pushed = false;
  if (Status st = ScreenRecordOpen(a.open.name, a.open.number, &pushed)) return st;
  if (!pushed) return ErrReport(kFileNotFound, ValConcat(a.open.name, ".PPN"_v), false);
  Status st = kOk;
  Val params = ValCopy(SlotLast(kParamRecordGroup));
  Val bound = ScreenParamValue(params, "ACBOUND$"_v);
  if (kind == kAcceptKindAuto) kind = AcceptKind(params);
  if (kind == kAcceptKindDocument && g_ui.hooks.accept_report) {
    // The report asks its limits itself, in its limits window.
    st = g_ui.hooks.accept_report(a.task);
  } else if (!bound.len) {
    st = ErrReport(kDataError, "ACBOUND$"_v, false);
  } else if (!kind || !Served(kind)) {
    st = NoHandler();
  } else {
    st = Prepare(kind, params);
    AcceptRequest r;
    r.title = ScreenParamValue(params, "WINNAME$"_v);
    r.list = bound;
    if (!st) st = AcceptCommand(r);
    Status app = !st && g_ui.hooks.accept_handler ? g_ui.hooks.accept_handler(kind) : kDataError;
    if (!st) st = app == kDataError ? KindWork(kind, params) : app;
  }
  ScreenRecordClose(pushed);
  return st;
}

// The screen opened in `window`, ready for the person: its file open, SET$ run, controls
// and values in place.
Status Prepared(const RunArgs& a) {
  ScreenInst* inst = ScreenCurrent();
  Status st = kOk;
  // The values go to the record of the screen's file, which must be open for that.
  Status open_st = kOk;
  if (inst->file && !DataFileOpened(inst->file, &open_st))
    st = DataFileOpen(inst->file, kModeCurrent);
  ScratchScope scope;
  Val set = ListField(ValOf(inst->def->set), ',', 1);
  if (!st && set.len) {
    Val v = EvalText(set);
    st = ValCheck(v) >= kSerious ? ValCheck(v) : ScreenBack(v, false);
  }
  if (!st) st = ScreenSetWin(a.flags);
  if (!st && a.wmaxrow >= 0) st = SysSet(kSysWMaxRow, a.wmaxrow);
  if (!st) st = FieldsRefreshRange(kSourceFile | kSourceAssign, 1, -1);
  return st;
}

Status LongForm(const RunArgs& a, int kind) {
  if (!g_ui.ws && SysGet(kSysInHnd) <= 0) return kFeatureRemoved;
  GeometryRecords geometry = g_ui.geometry;
  GeometrySetSize(g_ui.geometry, a.open.cols, a.open.rows, false);
  GeometrySetLayout(g_ui.geometry, 0, 1, 2, 0);
  ScratchScope scope;
  Val captions = g_ui.hooks.message ? g_ui.hooks.message("0022"_v) : Val();
  Val caption = ListField(captions, ',', (a.flags & kAcceptRunMaintCaption) ? 1 : 2);
  Status st = kOk;
  platform::Hwnd window;
  if (g_ui.ws) {
    window = WinCreateScreenWindow(kWinMantDlg, a.flags & kPlaceBesideFocus, caption.sv(), {},
                                   a.open.cols, a.open.rows, WinDialogProc, &st);
    if (!window) {
      g_ui.geometry = geometry;
      return st ? st : kScreenEnvError;
    }
  }
  if (!(st = ScreenOpen(a.open))) {
    ScreenInst* inst = ScreenCurrent();
    Val params = ValOf(inst->def->params);
    if (kind == kAcceptKindAuto) kind = AcceptKind(params);
    if (!Served(kind)) st = NoHandler();
    if (!st) st = Prepare(kind, params);
    if (!st) st = Prepared(a);
    AcceptSession session;
    session.window = window;
    session.preset = a.open.preset.len > 0;
    session.kind = uint16_t(kind);
    if (!st) st = AcceptScreenRun(&session);
    if (!st) st = AcceptAssignValues();
    if (!st) st = AcceptRemember();
    if (g_ui.ws && platform::IsWindow(*g_ui.ws, window)) platform::DestroyWindow(*g_ui.ws, window);
    if (!st && !session.handled) st = KindWork(kind, ValOf(inst->def->params));
    (void)ScreenClose(-1);
  } else if (g_ui.ws) {
    platform::DestroyWindow(*g_ui.ws, window);
  }
  g_ui.geometry = geometry;
  return st;
}

}  // namespace

Val AcceptRunIdentity(Val params, uint16_t flags) {
  ScratchScope scope;
  RunArgs a = Parse(params, flags);
  if (a.count >= 4 && !(a.flags & kAcceptRunShortForm))
    return scope.Return(ScreenOpenIdentity(a.open));
  bool pushed = false;
  if (Status st = ScreenRecordOpen(a.open.name, a.open.number, &pushed))
    return scope.Return(ValError(st));
  Val bound = pushed ? ScreenParamValue(SlotLast(kParamRecordGroup), "ACBOUND$"_v) : Val();
  std::string identity = ScreenListIdentity(bound);
  ScreenRecordClose(pushed);
  return scope.Return(ValOf(identity));
}

Status AcceptRun(Val params, uint16_t flags, uint16_t kind) {
  ScratchScope scope;
  RunArgs a = Parse(params, flags);
  if (!a.open.name.len || a.open.number < 0) return ErrReport(kDataError, params, false);
  if (a.count < 4 || (a.flags & kAcceptRunShortForm)) return ShortForm(a, kind);
  return LongForm(a, kind);
}

Status StatSteps(Val params) {
  ScratchScope scope;
  RunArgs a = Parse(params, 0);
  if (!a.open.name.len) return ErrReport(kDataError, "STATSTEPS"_v, false);
  // A screen of parameters alone needs no layout.
  bool no_layout = SysTestBits(kSysScrStat, kScrNoLayout);
  (void)SysSetBits(kSysScrStat, kScrNoLayout, true);
  Status st = ScreenOpen(a.open);
  (void)SysSetBits(kSysScrStat, kScrNoLayout, no_layout);
  if (st) return st;
  st = Steps(ValOf(ScreenCurrent()->def->params), Val());
  if (st && g_ui.hooks.show_error) g_ui.hooks.show_error(st);
  (void)ScreenClose(-1);
  return st;
}

}  // namespace orv
