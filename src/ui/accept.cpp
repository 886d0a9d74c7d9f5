// The Accept command and READ.
#include "ui/accept.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/list.h"
#include "core/scratch.h"
#include "core/slotmap.h"
#include "core/slots.h"
#include "core/status.h"
#include "core/text.h"
#include "expr/execute.h"
#include "expr/fieldconv.h"
#include "expr/sysvars.h"
#include "expr/tokens.h"
#include "expr/varstore.h"
#include "platform/focus.h"
#include "platform/messages.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "ui/controls.h"
#include "ui/fieldentry.h"
#include "ui/keys.h"
#include "ui/procwin.h"
#include "ui/screenaction.h"
#include "ui/screenparams.h"
#include "ui/state.h"
#include "ui/windows.h"

namespace orv {

using namespace platform;

namespace {

// The keys whose last press confirms a screen: Enter, Tab, Down, PgDn, Ctrl+End.
bool Confirming(int16_t key) {
  return key == 0 || key == 9 || key == 28 || key == 29 || key == 32;
}

bool Password(uint16_t n) {
  const ScreenField* f = ScreenFieldOf(n);
  return f && f->type == 'P';
}

// A value in quotes for the value list: ', or " when the value holds a '.
std::string Quoted(Val value) {
  ScratchScope scope;
  Val q = TextQuote(value, '\'');
  return q.ok() ? q.str() : "'" + value.str() + "'";
}

// A value as a literal of a condition, always read as the text typed: quoted as in the value
// list, and a value holding both quotes joined from pieces, so that nothing typed can end
// the literal and reach the expression.
std::string Literal(Val value) {
  ScratchScope scope;
  if (Val q = TextQuote(value, '\''); q.ok()) return q.str();
  std::string text = value.str(), joined = "(";
  for (size_t at = 0;;) {
    size_t quote = text.find('\'', at);
    joined += "'" + text.substr(at, quote - at) + "'";
    if (quote == std::string::npos) break;
    joined += "+\"'\"+";
    at = quote + 1;
  }
  return joined + ")";
}

// A parameter's expression evaluated: its status (0 when the parameter is absent).
Status EvalParam(Val name, bool back) {
  ScreenInst* inst = ScreenCurrent();
  ScratchScope scope;
  Val expr = ScreenParamValue(ValOf(inst->def->params), name);
  if (!expr.len) return kOk;
  Val v = EvalText(expr);
  if (Status st = ValCheck(v)) return st;
  if (back) return ScreenBack(v, true);
  if (v.len && v.at(0) != '0' && TextToInt(v)) return Status(TextToInt(v));
  return kOk;
}

// Every field's value quoted with ', separated by ","; a password leaves its place empty.
std::string QuotedValues() {
  ScreenInst* inst = ScreenCurrent();
  std::string line;
  for (uint16_t n = 1; n <= inst->def->fields.size(); ++n) {
    ScratchScope scope;
    Val v = TextTrim(FieldValue(n), kTrimBoth);
    if (n > 1) line += ',';
    line += Password(n) || !v.ok() ? "''" : Quoted(v);
  }
  return line;
}

// The screen closes: READ's loop ends by a quit, a window of its own by the result.
Status Close(AcceptSession* s, Status result) {
  if (result != 0x18 && result != 4) return result;
  if (s->in_top && s->modal && g_ui.ws) {
    PostQuit(*g_ui.ws, 0);
    return kOk;
  }
  return result;
}

Status Ok(AcceptSession* s) {
  (void)SysSet(kSysLastKey, 0);
  if (Status st = EvalParam("ON_CONFIRM$"_v, true)) return st;
  if (SysGet(kSysOutHnd) && g_ui.hooks.output_line) {
    ScratchScope scope;
    if (Status st = g_ui.hooks.output_line(ValOf(QuotedValues()))) return st;
  }
  // The application's handler of the accept kind: 0 takes the confirmation, 163 leaves it to
  // the engine, an error ends the screen with it, any other status keeps it for another try.
  if (s->kind && g_ui.hooks.accept_handler) {
    // The handler works on the confirmed values, as the engine's kinds do.
    if (Status st = AcceptAssignValues(); st >= kSerious) return st;
    Status r = g_ui.hooks.accept_handler(s->kind);
    if (r >= kSerious && r != kDataError) {
      s->ended = r;
      return Close(s, 0x18);
    }
    if (r != kOk && r != kDataError) return kOk;
    s->handled = r == kOk;
  }
  s->confirmed = true;
  return Close(s, 0x18);
}

Status Cancel(AcceptSession* s, Status result) {
  if (Status st = EvalParam("ON_CANCEL$"_v, false)) return st;
  return Close(s, result);
}

// F1: the application's help handler when it has one, else the help page HELP$ names, for
// the current field. A handler answering 163 leaves the field to the help page.
Status Help() {
  ScreenInst* inst = ScreenCurrent();
  ScratchScope scope;
  Val base = ScreenParamValue(ValOf(inst->def->params), "HELP$"_v);
  std::string ref = base.str() + "," + std::to_string(inst->current);
  if (g_ui.hooks.accept_help)
    if (Status st = g_ui.hooks.accept_help(ValOf(ref)); st != kDataError) return st;
  return g_ui.hooks.help_page ? g_ui.hooks.help_page(ValOf(ref)) : Status(kOk);
}

// PgUp and PgDn on a field with UPDFIELDS$ run its change actions, which see bit 64 of
// _SCRSTAT set meanwhile.
Status PageKey() {
  ScreenInst* inst = ScreenCurrent();
  const ScreenField* f = ScreenFieldOf(inst->current);
  if (!f || !(f->flags & kFldUpdates)) return kOk;
  ScratchScope scope;
  Val value = FieldToDisplay(f->type == 'P' ? 'A' : f->type, FieldValue(inst->current), f->input);
  (void)SysSetBits(kSysScrStat, kScrPageKey, true);
  Status st = FieldStore(kStorePerform | kStoreUpdates | kStoreForce, inst->current, value);
  (void)SysSetBits(kSysScrStat, kScrPageKey, false);
  return st;
}

// The first field entered takes the entry preset: item 1 (':'-separated) evaluated into
// the field, item 2 the numbers of the fields to refresh (';' or ',' between them).
Status Preset(AcceptSession* s) {
  if (!s->preset) return kOk;
  s->preset = false;
  ScratchScope scope;
  Val preset = SlotLast(kEntryPresetGroup);
  if (!preset.ok()) return kOk;
  preset = ValCopy(preset);
  (void)SlotPop(kEntryPresetGroup);
  ScreenInst* inst = ScreenCurrent();
  Val expr = TextTrim(ListField(preset, ':', 1), kTrimBoth);
  if (expr.len && inst->current) {
    Val v = EvalText(expr);
    if (Status st = ValCheck(v)) return st;
    if (Status st = FieldStore(kStoreEdit | kStoreForce, inst->current, v); st >= kCancelled)
      return st;
  }
  Val numbers = TextReplace(ListField(preset, ':', 2), ";"_v, ","_v, kPlain);
  std::vector<uint16_t> fields;
  for (uint16_t k = 1; k <= ListCount(numbers, ','); ++k) {
    int n = ListFieldToInt(numbers, ',', k);
    if (n >= 1 && size_t(n) <= inst->def->fields.size()) fields.push_back(uint16_t(n));
  }
  return FieldsRefresh(kSourceAssign | kStoreRecord | kStorePerform | kStoreUpdates, fields);
}

Status Act(AcceptSession* s, uint16_t action) {
  switch (action & 0xFF) {
    case kActCancel:
      return Cancel(s, 0x18);
    case kActScreenClose:
      if (!Confirming(SysGet(kSysLastKey))) (void)SysSet(kSysLastKey, 3);
      return Cancel(s, 4);
    case kActRefused:
      return kOk;
    case kActHelp:
      return Help();
    case kActEntered:
      return Preset(s);
  }
  if (action == kActOk) return Ok(s);
  if ((action & 0xFF) == kActButton) {
    uint16_t button = action >> 8;
    return button == kPageUpButton || button == kPageDownButton ? PageKey() : Status(kOk);
  }
  Status r = ScreenActionWinDefault(action);
  if (r == kDataError) r = ScreenActionDefault(action);
  if (r == kScreenComplete) return Ok(s);
  return r == kDataError ? Status(kOk) : r;
}

// The current field's control takes the focus back with its whole text selected, so that
// what is typed next replaces it.
void Refocus(const ScreenInst* inst) {
  if (!g_ui.ws || ScreenCurrent() != inst) return;
  const ScreenField* f = ScreenFieldOf(inst->current);
  if (!f || !f->control || !IsWindow(*g_ui.ws, f->control)) return;
  (void)SetFocus(*g_ui.ws, f->control);
  if (GetFocus(*g_ui.ws) == f->control) (void)SendMessage(*g_ui.ws, f->control, EM_SETSEL, 0, -1);
}

// After an action that answers 0 the person goes on typing in the current field; a field
// just entered has the focus already.
Status AcceptAction(uint16_t action, void* data) {
  const ScreenInst* inst = ScreenCurrent();
  Status r = Act(static_cast<AcceptSession*>(data), action);
  if (r == kOk && (action & 0xFF) != kActEntered) Refocus(inst);
  return r;
}

// The starting values: the default of each field, else its remembered value (never for a
// password). Fields with ASSIGN$ are computed afterwards.
Status Prefill() {
  ScreenInst* inst = ScreenCurrent();
  ScratchScope scope;
  Val identity = ValOf(inst->def->identity);
  if (SlotGet(kSlotAcceptIdentity.group, kSlotAcceptIdentity.item).sv() != identity.sv()) {
    (void)SlotSet(kSlotAcceptValues.group, kSlotAcceptValues.item, Val());
    (void)SlotSet(kSlotAcceptIdentity.group, kSlotAcceptIdentity.item, identity);
  }
  Val remembered = SlotGet(kSlotAcceptValues.group, kSlotAcceptValues.item);
  std::vector<uint16_t> assigned;
  for (uint16_t n = 1; n <= inst->def->fields.size(); ++n) {
    ScratchScope each;
    const ScreenInlineItem& item = inst->def->items[n - 1u];
    Val start;
    if (!item.fallback.empty()) {
      Val v = EvalText(ValOf(item.fallback));
      start = v.ok() ? v : ValOf(item.fallback);
    } else if (!Password(n) && remembered.len) {
      start = TextUnquote(TextTrim(ListField(remembered, ',', n), kTrimBoth));
    }
    if (start.len)
      if (Status st = FieldStore(kStoreForce, n, start); st >= kCancelled) return st;
    if (inst->def->fields[n - 1u].flags & kFldAssign) assigned.push_back(n);
  }
  return FieldsRefresh(kSourceAssign | kStoreForce, assigned);
}

// The variable a field's value goes to: the target, else its reference without the "{}"
// of a selection limit, else the screen-field name.
std::string TargetOf(const ScreenInlineItem& item) {
  std::string ref = item.target.empty() ? item.variable : item.target;
  if (size_t brace = ref.find("{}"); brace != std::string::npos) ref.resize(brace);
  return ref;
}

// On confirmation: the values into their variables, the value list and the condition.
Status TakeValues() {
  ScreenInst* inst = ScreenCurrent();
  std::string list, condition;
  for (uint16_t n = 1; n <= inst->def->fields.size(); ++n) {
    ScratchScope scope;
    const ScreenInlineItem& item = inst->def->items[n - 1u];
    Val value = TextTrim(FieldValue(n), kTrimBoth);
    if (!value.ok()) return ValCheck(value);
    std::string name = TargetOf(item);
    if (!name.empty() && name[0] != '_' && name.find('{') == std::string::npos) {
      Val vname = ValOf(name);
      VarKind kind = NameKind(vname);
      if (Status st = PushNameValue(kind, value)) return st;
      if (Status st = VarAssign(vname, kind, ScratchTop()); st >= kSerious) return st;
    }
    if (n > 1) list += ',';
    list += Password(n) ? "''" : Quoted(value);
    // A selection limit: the reference, its "{}" and operator, then the value as a literal.
    size_t brace = item.variable.find("{}");
    if (brace != std::string::npos && brace + 2 < item.variable.size() && value.len) {
      if (!condition.empty()) condition += "&&";
      condition += item.variable + Literal(value);
    }
  }
  ScratchScope scope;
  if (Status st = SlotSet(kSlotAcceptValues.group, kSlotAcceptValues.item, ValOf(list))) return st;
  return SlotSet(kSlotAcceptCondition.group, kSlotAcceptCondition.item, ValOf(condition));
}

// The next line of the INPUT file into the fields: true when one was read.
bool FromInputFile() {
  int16_t handle = SysGet(kSysInHnd);
  if (handle <= 0) return false;
  ScratchScope scope;
  Val line;
  if (FileReadLineValue(uint16_t(handle), &line)) return false;
  uint16_t fields = uint16_t(ScreenCurrent()->def->fields.size());
  for (uint16_t n = 1; n <= fields; ++n) {
    ScratchScope each;
    Val v = TextUnquote(TextTrim(ListField(line, ',', n), kTrimBoth));
    if (FieldStore(kStoreEdit | kStoreForce, n, v) >= kCancelled) break;
  }
  return true;
}

// The window's size from its fields (flag 0x40), within the geometry.
void SizeFromFields(int* cols, int* rows) {
  const ScreenDef& def = *ScreenCurrent()->def;
  const ScreenGeometry& g = UiGeometry();
  int c = 0, r = 0;
  for (const ScreenField& f : def.fields) {
    c = std::max(c, int(f.col) + int(f.storage));
    r = std::max(r, int(f.row));
  }
  *cols = std::clamp(c, 25, std::max(25, int(g.cols) - int(g.col_offset)));
  *rows = std::max(1, r);
}

// The instance index of `inst`, -1 when it is closed.
int IndexOf(const ScreenInst* inst) {
  for (size_t i = 0; i < g_ui.screens.insts.size(); ++i)
    if (g_ui.screens.insts[i].get() == inst) return int(i);
  return -1;
}

Status Run(const AcceptRequest& r, bool in_top) {
  ScratchScope scope;
  GeometryRecords geometry = g_ui.geometry;
  int16_t edited = SysGet(kSysCurEdFld);
  Hwnd window = r.window;
  bool own = !window;
  if (own && g_ui.ws) {
    GeometrySetLayout(g_ui.geometry, 2, 1, 2, 0);
    window = WinCreateScreenWindow(kWinDialog, kPlaceBesideFocus, r.title.sv(), {}, -1, -1,
                                   WinDialogProc, nullptr);
    if (!window) {
      g_ui.geometry = geometry;
      return kScreenEnvError;
    }
  }
  uint16_t list_flags = (r.flags & kAcceptNoLabels) ? 0x100 : 0;
  Status st = ScreenFromList(r.list, list_flags);
  ScreenInst* inst = st ? nullptr : ScreenCurrent();
  for (size_t n = 0; inst && n < inst->def->fields.size(); ++n)
    if (inst->def->fields[n].status) st = inst->def->fields[n].status;
  if (!st && own && (r.flags & kAcceptSizeFromFields)) {
    int cols = 0, rows = 0;
    SizeFromFields(&cols, &rows);
    GeometrySetSize(g_ui.geometry, uint16_t(cols), uint16_t(rows), false);
  }
  if (!st) st = ScreenSetWin(2);
  if (!st) st = Prefill();
  if (!st && own && g_ui.ws) {
    const ScreenGeometry& g = UiGeometry();
    WinResizeCells(window, g.cols, g.rows + g.extra_rows);
  }
  AcceptSession session;
  session.window = window;
  session.in_top = in_top;
  session.size_from_fields = r.flags & kAcceptSizeFromFields;
  if (!st) st = AcceptScreenRun(&session);
  if (!st) st = TakeValues();
  if (own && g_ui.ws && IsWindow(*g_ui.ws, window)) (void)DestroyWindow(*g_ui.ws, window);
  if (own) (void)WinPop(window);
  if (int at = IndexOf(inst); at >= 0) (void)ScreenClose(at);
  g_ui.geometry = geometry;
  (void)SysSet(kSysCurEdFld, edited);
  if (Hwnd top = WinTop(); top && g_ui.ws) {
    (void)EnableWindow(*g_ui.ws, top, true);
    (void)SetFocus(*g_ui.ws, top);
  }
  return st;
}

}  // namespace

// The confirmed values into the variables FD$ names (screen-field variables excepted).
Status AcceptAssignValues() {
  ScreenInst* inst = ScreenCurrent();
  for (uint16_t n = 1; n <= inst->def->fields.size(); ++n) {
    ScratchScope each;
    Val name = TextTrim(ScreenItem(*inst->def, inst->def->fields[n - 1u].var), kTrimBoth);
    Val value = FieldValue(n);
    if (!name.len || name.at(0) == '_' || !value.ok()) continue;
    VarKind kind = NameKind(name);
    if (Status st = PushNameValue(kind, TextTrim(value, kTrimBoth))) return st;
    if (Status st = VarAssign(name, kind, ScratchTop()); st >= kSerious) return st;
  }
  return kOk;
}

Status AcceptRemember() {
  ScreenInst* inst = ScreenCurrent();
  if (!inst) return kScreenStructError;
  ScratchScope scope;
  Status st =
      SlotSet(kSlotAcceptIdentity.group, kSlotAcceptIdentity.item, ValOf(inst->def->identity));
  return st ? st : SlotSet(kSlotAcceptValues.group, kSlotAcceptValues.item, ValOf(QuotedValues()));
}

Status AcceptScreenRun(AcceptSession* s) {
  ScreenInst* inst = ScreenCurrent();
  if (!inst) return kScreenStructError;
  s->confirmed = s->handled = false;
  s->ended = kOk;
  Status st = ScreenActionSet(AcceptAction, nullptr, s);
  if (!st && FromInputFile()) {
    st = Ok(s);
    st = st == 0x18 ? kOk : st;
  } else if (!st && !g_ui.ws) {
    st = kFeatureRemoved;
  } else if (!st) {
    (void)WinCreateOkButton(s->window);
    if (s->in_top) (void)WinTablePush(g_ui.table, s->window, int16_t(IndexOf(inst)));
    (void)ScreenActionWinDefault(kActFirstActivation);
    if (s->size_from_fields) (void)SysSet(kSysLastKey, 4);
    s->modal = true;
    st = WinRunModal(s->window);
    s->modal = false;
  }
  if (st || (st = s->ended)) return st;
  int at = IndexOf(inst);
  int16_t key = SysGet(kSysLastKey);
  if (!s->confirmed || at < 0 || !Confirming(key)) return kCancelled;
  if (key == 32) (void)SysSet(kSysLastKey, 0);
  ScreenSelect(at);
  return kOk;
}

Status AcceptCommand(const AcceptRequest& request) {
  return Run(request, false);
}

Status AcceptInTopWindow(Val list) {
  Hwnd top = WinTop();
  if (!top && g_ui.ws) return kScreenEnvError;
  // The fields of an earlier READ give way.
  for (uint32_t id = kIdFieldFirst; g_ui.ws && GetDlgItem(*g_ui.ws, top, id); ++id)
    (void)DestroyWindow(*g_ui.ws, GetDlgItem(*g_ui.ws, top, id));
  AcceptRequest r;
  r.list = list;
  r.window = top;
  Status st = Run(r, true);
  return st >= kIncompatibleTypes ? st : kOk;
}

}  // namespace orv
