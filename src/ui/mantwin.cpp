// Opening a maintenance window, its button bar, its mode line and its modal run.
#include <algorithm>
#include <string>

#include "core/list.h"
#include "core/paths.h"
#include "core/scratch.h"
#include "core/slots.h"
#include "core/status.h"
#include "core/text.h"
#include "core/wholefile.h"
#include "data/datafile.h"
#include "data/fileset.h"
#include "expr/execute.h"
#include "expr/sysvars.h"
#include "platform/controls.h"
#include "platform/focus.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/status_line.h"
#include "ui/controls.h"
#include "ui/fieldentry.h"
#include "ui/keys.h"
#include "ui/mant.h"
#include "ui/mantstate.h"
#include "ui/scanner.h"
#include "ui/screenaction.h"
#include "ui/screenparams.h"
#include "ui/state.h"
#include "ui/windows.h"
#include "ui/winopen.h"

namespace orv {

using namespace platform;

namespace {

// The bar of a maintenance window: its commands (numbers in kMantCommands) and captions.
constexpr uint16_t kBarCommands[] = {1, 2, 3, 5, 6, 7, 8, 10};
constexpr Val kShortCaptions = "/ / /,<<,<,>,>>,?,[x],X"_v;
constexpr Val kLongCaptions = "Nuevo,Inic.,Ant.,Sig.,Ult.,Buscar,Grabar,Borrar"_v;
constexpr uint16_t kShortBarColumns = 30;
constexpr Val kKeysHint =
    "Alt+1..8 botones  Alt+9 indice  RePag/AvPag  F6 Buscar  F8 Borrar  Esc"_v;
constexpr Val kLookupHint =
    "Alt+0 Ok  Alt+1..8 botones  Alt+9 indice  RePag/AvPag  F6 Buscar  Esc"_v;

Val Message(Val number) {
  return g_ui.hooks.message ? g_ui.hooks.message(number) : Val();
}

// Alt+1 to Alt+8 press the bar's buttons, Alt+9 the status button and Alt+0 the Ok of a lookup
// window; every other message goes to the procedure the filter was put in front of.
intptr_t AltKeys(WindowSystem& ws, Hwnd h, uint32_t msg, uintptr_t wp, intptr_t lp, WndProc under) {
  if (MantState* state = MantStateOf(ScreenCurrent())) {
    WinAltButtons ids = WinBarKeys(kBarCommands);
    if (state->chosen) ids[0] = kIdOk;
    ids[9] = kIdStatusButton;
    if (WinAltKey(ws, state->window, ids, msg, wp)) return 0;
  }
  return CallWindowProc(ws, under, h, msg, wp, lp);
}

intptr_t EditAltKeys(WindowSystem& ws, Hwnd h, uint32_t msg, uintptr_t wp, intptr_t lp) {
  MantState* state = MantStateOf(ScreenCurrent());
  return AltKeys(ws, h, msg, wp, lp, state && state->edit_proc ? state->edit_proc : EditProc);
}

intptr_t ButtonAltKeys(WindowSystem& ws, Hwnd h, uint32_t msg, uintptr_t wp, intptr_t lp) {
  MantState* state = MantStateOf(ScreenCurrent());
  return AltKeys(ws, h, msg, wp, lp, state && state->button_proc ? state->button_proc : ButtonProc);
}

// The bar on the top row: buttons of equal width side by side, the group centred; the status
// button and field on the last row.
void CreateBar(MantState& state, uint16_t cols) {
  ScratchScope scope;
  Val captions = SlotGet(9, 0);
  if (!captions.ok() || !captions.len)
    captions = cols <= kShortBarColumns ? kShortCaptions : Message("0028"_v);
  if (!captions.len) captions = kLongCaptions;
  for (Hwnd b : WinCreateBar(state.window, captions, kBarCommands))
    state.button_proc = SetWindowProc(*g_ui.ws, b, ButtonAltKeys);
  WinStatusBar(state.window, 0x50);
  if (Hwnd b = GetDlgItem(*g_ui.ws, state.window, kIdStatusButton))
    state.button_proc = SetWindowProc(*g_ui.ws, b, ButtonAltKeys);
  if (state.chosen) {
    if (Hwnd ok = WinCreateOkButton(state.window))
      state.button_proc = SetWindowProc(*g_ui.ws, ok, ButtonAltKeys);
  }
  (void)SetStatusHint(*g_ui.ws, state.window, (state.chosen ? kLookupHint : kKeysHint).sv());
}

void FilterFields(MantState& state, const ScreenDef& def) {
  // A check box is a button with a procedure of its own; every other field is an edit.
  for (const ScreenField& f : def.fields)
    if (f.control && !(f.type == 'L' && GetStyle(*g_ui.ws, f.control) & BS_CHECKBOX))
      state.edit_proc = SetWindowProc(*g_ui.ws, f.control, EditAltKeys);
}

Status Opened(MantState& state, const MantArgs& args) {
  ScreenInst* inst = ScreenCurrent();
  if (!inst) return ErrReport(kScreenStructError, "MantWindow"_v, false);
  if (state.flags & kMantOpenFiles)
    if (Status st = WinOpenFiles(*inst, &state.files_opened, &state.relations_base)) return st;
  if (inst->file)
    if (Status st; !DataFileOpened(inst->file, &st))
      if ((st = DataFileOpen(inst->file, kModeCurrent))) return st;
  ScratchScope scope;
  Val set = ListField(ValOf(inst->def->set), ',', 1);
  if (set.len) {
    Val v = EvalText(set);
    if (Status st = ValCheck(v); st >= kSerious) return st;
    if (Status st = ScreenBack(v, false); st >= kSerious) return st;
  }
  if (Status st = ScreenSetWin(state.flags)) return st;
  // Without a record read the window starts a new one: what the buffer holds from an earlier
  // search is no record of the user's, and leaving it would count as a change.
  Status last = kOk;
  DataFile* file = inst->file ? DataFileOpened(inst->file, &last) : nullptr;
  if (file) last = file->last_status;
  if (file && last) (void)DataFileMove(inst->file, kMoveBlank);
  Status st = FieldsRefreshRange(
      state.flags & kMantRefresh ? kSourceFile | kSourceAssign : kSourceFile, 1, -1);
  if (st >= kSerious) return st;
  if ((st = ScreenActionSet(MantRoutine, MantFollowRoutine, &state))) return st;
  FilterFields(state, *inst->def);
  CreateBar(state, args.cols);
  inst->mode = 0;
  MantSetMode(*inst, last ? 8 : (state.flags & kMantRefresh) ? 3 : 2);
  MantModeLine(*inst, Val());
  if (state.flags & kMantDropLayout) (void)FileDelete(PathWithExt(args.name, "PAN"_v));
  // A scanner that cannot be opened is reported; the records can still be kept by hand.
  if (Status scan = ScannerStart(state.window, &state.scanner); scan && g_ui.hooks.show_error)
    g_ui.hooks.show_error(scan);
  return kOk;
}

}  // namespace

MantState* MantStateOf(const ScreenInst* inst) {
  if (!inst || inst->action != MantRoutine || !inst->data) return nullptr;
  return static_cast<MantState*>(inst->data);
}

Status MantArgsParse(Val params, uint16_t flags, MantArgs* out) {
  Val first = ListField(params, ',', 1);
  out->name = TextTrim(ListField(first, ';', 1), kTrimBoth);
  out->identity = TextTrim(ListField(first, ';', 2), kTrimBoth);
  out->number = ListFieldToInt(params, ',', 2);
  out->cols = uint16_t(ListFieldToInt(params, ',', 3));
  out->rows = uint16_t(ListFieldToInt(params, ',', 4));
  out->file = uint8_t(ListFieldToInt(params, ',', 5));
  out->preset = TextTrim(ListField(params, ',', 6), kTrimBoth);
  Val f = TextTrim(ListField(params, ',', 7), kTrimBoth);
  // A number, or the character whose code the flags are ('V', '^', 'f').
  out->flags = !f.len                         ? flags
               : TextAllIn(f, "0123456789"_v) ? uint16_t(TextToInt(f))
                                              : uint16_t(uint8_t(f.at(0)));
  out->max_row = int16_t(ListFieldToInt(params, ',', 10));
  if (!out->name.len || out->number <= 0) return ErrReport(kDataError, params, false);
  return kOk;
}

Status MantScreenOpen(const MantArgs& args, Hwnd window) {
  ScreenOpenArgs open;
  open.name = args.name;
  open.identity = args.identity;
  open.number = args.number;
  open.cols = args.cols;
  open.rows = args.rows;
  open.file = args.file;
  open.preset = args.preset;
  if (Status st = ScreenOpen(open)) {
    DestroyWindow(*g_ui.ws, window);
    return st;
  }
  ScreenCurrent()->window = window;
  return kOk;
}

Status MantRun(const MantArgs& args, std::string* chosen) {
  if (!g_ui.ws) return kFeatureRemoved;
  GeometrySetSize(g_ui.geometry, args.cols, args.rows, false);
  GeometrySetLayout(g_ui.geometry, 0, 1, 1, 0);
  (void)SysSet(kSysWMaxRow, args.max_row);
  ScratchScope scope;
  Val caption = ListField(Message("0022"_v), ',', args.flags & kMantCaption ? 1 : 2);
  // A window opened over another maintenance window (a field's lookup) may take the scanner
  // port of the one beneath, which gets it back when this one closes.
  ScreenInst* beneath = ScreenCurrent();
  MantState* outer = MantStateOf(beneath);
  MantState state;
  state.flags = args.flags;
  state.chosen = chosen;
  if (chosen) chosen->clear();
  Status st = kOk;
  state.window = WinCreateScreenWindow(kWinMantDlg, args.flags & kPlaceBesideFocus, caption.sv(),
                                       {}, args.cols, args.rows, WinScreenProc, &st);
  if (!state.window) return st ? st : kScreenEnvError;
  if ((st = MantScreenOpen(args, state.window))) return st;
  state.open_status = g_ui.screens.open_status;
  int depth = ScreenSelect(-1);
  if ((st = Opened(state, args))) {
    if (state.files_opened) (void)FileSetApply(kFileSetRestore);
    if (IsWindow(*g_ui.ws, state.window)) DestroyWindow(*g_ui.ws, state.window);
    (void)ScreenClose(-1);
    return st;
  }
  (void)MantActionWin(kActFirstActivation);
  st = WinRunModal(state.window);
  if (state.scanner) ScannerStop();
  if (IsWindow(*g_ui.ws, state.window)) DestroyWindow(*g_ui.ws, state.window);
  // The close action closed the screen; an input that ran out leaves it to close here.
  if (!state.closing && ScreenSelect(-1) == depth) (void)ScreenClose(-1);
  if (outer && outer->scanner && ScannerPort() < 0)
    if (Status scan = ScannerStartFor(*beneath, outer->window, &outer->scanner);
        scan && g_ui.hooks.show_error)
      g_ui.hooks.show_error(scan);
  return st;
}

void MantModeLine(ScreenInst& inst, Val status) {
  MantState* state = MantStateOf(&inst);
  if (!state || !g_ui.ws) return;
  ScratchScope scope;
  (void)WinSetItemText(state->window, kIdStatusButton,
                       ValFormat(16, "[ %d ]", int(inst.index)).sv());
  auto catalog = [](Val text) {
    return text.len == 4 && TextAllIn(text, "0123456789"_v) ? Message(text) : text;
  };
  Val line = ListField(Message("0027"_v), ',', uint16_t(std::min<int>(8, inst.mode) + 1));
  Val statmsg = TextTrim(ScreenParamValue(ValOf(inst.def->params), "STATMSG$"_v), kTrimBoth);
  if (statmsg.len) line = ValJoin(line, " "_v, catalog(statmsg));
  if (status.len) line = ValJoin(line, " "_v, catalog(status));
  (void)WinSetItemText(state->window, kIdStatusField2, line.sv());
  std::vector<uint16_t> keys = MantKeyFields(inst, 0), first = MantKeyFields(inst, 1);
  auto in = [](const std::vector<uint16_t>& v, uint16_t n) {
    return std::find(v.begin(), v.end(), n) != v.end();
  };
  for (uint16_t n = 1; (state->flags & kMantCaption) && n <= inst.def->fields.size(); ++n) {
    const ScreenField& f = inst.def->fields[n - 1u];
    if (!f.control || f.edit == kEditReadOnly || f.hidden) continue;
    bool on = (inst.mode & 7) == 2 && !(inst.mode & 8) ? in(keys, n)
              : inst.mode == 3                         ? !in(first, n)
                                                       : true;
    (void)EnableWindow(*g_ui.ws, f.control, on);
  }
  // A field enabled just now could not take the focus while it moved there, and a refresh
  // put the caret at the start: the current field gets the focus with its text selected, so
  // that typing replaces it.
  if (ScreenField* f = ScreenFieldOf(inst.current); f && f->control) {
    if (GetFocus(*g_ui.ws) != f->control) SetFocus(*g_ui.ws, f->control);
    SendMessage(*g_ui.ws, f->control, EM_SETSEL, 0, -1);
  }
}

bool MantTell(Val number, uint16_t item, bool ask) {
  ScratchScope scope;
  Val text = Message(number);
  if (item) text = ListField(text, ',', item);
  if (!text.len) return false;
  Hwnd owner = WinTop();
  std::string caption = owner ? GetWindowText(*g_ui.ws, owner) : std::string();
  int answer = 0;
  uint32_t style = ask ? MB_YESNO | MB_ICONQUESTION : MB_OK | MB_ICONEXCLAMATION;
  if (!g_ui.ws || MessageBox(*g_ui.ws, owner, text.sv(), caption, style, &answer)) return false;
  return answer == IDYES;
}

}  // namespace orv
