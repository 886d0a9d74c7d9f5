// Opening a document window: its screen, the lines grid, the button bar, the mode line with
// the lines' status, the lines fields' controls over the current row, and the modal run.
#include <algorithm>
#include <string>

#include "core/list.h"
#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "data/datafile.h"
#include "data/fileset.h"
#include "data/relup.h"
#include "expr/execute.h"
#include "expr/fieldconv.h"
#include "expr/sysvars.h"
#include "platform/controls.h"
#include "platform/focus.h"
#include "platform/messages.h"
#include "platform/status_line.h"
#include "platform/window.h"
#include "ui/controls.h"
#include "ui/docstate.h"
#include "ui/docstore.h"
#include "ui/fieldentry.h"
#include "ui/keys.h"
#include "ui/mantstate.h"
#include "ui/screenaction.h"
#include "ui/screenkey.h"
#include "ui/screenparams.h"
#include "ui/state.h"
#include "ui/windows.h"
#include "ui/winopen.h"
#include "ui/wintable.h"

namespace orv {

using namespace platform;

namespace {

// The document bar: its commands (numbers in kMantCommands), their captions and the modes in
// which each is disabled (bit m: mode m).
constexpr uint16_t kBarCommands[] = {1, 7, 8, 9, 10, 14, 16, 17};
constexpr uint16_t kBarSize = sizeof kBarCommands / sizeof kBarCommands[0];
constexpr uint16_t kBarMasks[kBarSize] = {0, 0x0038, 0x0007, 0x002F, 0x002F, 0x002F, 0x0007, 0};
constexpr Val kCaptions =
    "Cancelar,Buscar,Grabar,Insertar,Anular Lin.,Importar,Anular Doc.,Modo Impr."_v;
constexpr Val kModes = "ALONE,DOCUMENT,NAVIGATION"_v;
constexpr uint16_t kGridStyle = 0x0005;  // report view, single selection
constexpr Val kKeysHint =
    "Alt+1..8 botones  F9 Ins.linea  F8 Anular linea  Alt+7 Anular doc.  Ctrl+Fin Grabar  Esc"_v;

Val Message(Val number) {
  return g_ui.hooks.message ? g_ui.hooks.message(number) : Val();
}

Val Param(const ScreenInst& inst, Val name) {
  return TextTrim(ScreenParamValue(ValOf(inst.def->params), name), kTrimBoth);
}

// Alt+1 to Alt+8 press the bar's buttons; everything else goes on to the control's own
// procedure.
intptr_t AltKeys(WindowSystem& ws, Hwnd h, uint32_t msg, uintptr_t wp, intptr_t lp, bool button) {
  DocState* doc = DocStateOf(ScreenCurrent());
  WndProc under = doc ? (button ? doc->button_proc : doc->edit_proc) : nullptr;
  if (!under) under = button ? ButtonProc : EditProc;
  if (doc && WinAltKey(ws, doc->window, WinBarKeys(kBarCommands), msg, wp)) return 0;
  return CallWindowProc(ws, under, h, msg, wp, lp);
}

intptr_t EditAltKeys(WindowSystem& ws, Hwnd h, uint32_t msg, uintptr_t wp, intptr_t lp) {
  return AltKeys(ws, h, msg, wp, lp, false);
}

intptr_t ButtonAltKeys(WindowSystem& ws, Hwnd h, uint32_t msg, uintptr_t wp, intptr_t lp) {
  return AltKeys(ws, h, msg, wp, lp, true);
}

void FilterControl(DocState& doc, Hwnd control, bool button) {
  WndProc under = SetWindowProc(*g_ui.ws, control, button ? ButtonAltKeys : EditAltKeys);
  (button ? doc.button_proc : doc.edit_proc) = under;
}

void CreateBar(DocState& doc) {
  ScratchScope scope;
  Val captions = Message("0029"_v);
  if (!captions.len) captions = kCaptions;
  for (Hwnd b : WinCreateBar(doc.window, captions, kBarCommands)) FilterControl(doc, b, true);
  WinStatusBar(doc.window, 0x60);
  (void)SetStatusHint(*g_ui.ws, doc.window, kKeysHint.sv());
}

// The heading of a lines field: the layout's label on the row above the lines area that
// starts within the field's columns, else its FD$ name without the '_' and the sigil.
std::string Heading(const ScreenDef& def, const ScreenField& f) {
  for (const ScreenLabel& l : def.labels)
    if (l.row + 1 == f.row && l.col >= f.col && l.col < f.col + std::max<int>(1, f.width))
      return std::string(TextTrim(ValOf(l.text), kTrimBoth).sv());
  std::string name(ScreenItem(def, f.var).sv());
  if (!name.empty() && name[0] == '_') name.erase(0, 1);
  while (!name.empty() && std::string_view("$#%(").find(name.back()) != std::string_view::npos)
    name.pop_back();
  return name;
}

bool Numeric(char type) {
  return type == 'N' || type == 'L' || (type >= '1' && type <= '9');
}

// The procedure of ALONE mode's grid window: the grid's notifications as in the document
// window; closing it closes the document window.
intptr_t GridWindowProc(WindowSystem& ws, Hwnd h, uint32_t msg, uintptr_t wp, intptr_t lp) {
  if (msg == WM_NOTIFY && lp && DocGridNotify(*reinterpret_cast<const ListViewNotify*>(lp)))
    return 1;
  if (msg == WM_CLOSE) {
    if (DocState* doc = DocStateOf(ScreenCurrent()); doc && doc->grid_window == h)
      SendMessage(ws, doc->window, WM_CLOSE);
    return 0;
  }
  return WinScreenProc(ws, h, msg, wp, lp);
}

// ALONE mode's window (kind 4, "Grid") of a client area of `width` by `height` pixels, below
// the document window, which stays the top one: the person goes on in the header.
Hwnd CreateGridWindow(DocState& doc, int width, int height) {
  WindowSystem& ws = *g_ui.ws;
  Rect below = GetWindowRect(ws, doc.window);
  Rect r = OuterForClient(width, height, false, ws.metrics);
  const Rect& desk = ws.metrics.work_area;
  r.x = std::max(desk.x, std::min(below.x, desk.right() - r.w));
  r.y = std::max(desk.y, std::min(below.bottom(), desk.bottom() - r.h));
  std::string title = GetWindowText(ws, doc.window);
  Hwnd h = WinRegisterCreate(WinKindClass(kWinGrid, title), title,
                             WinKindStyle(kWinGrid) & ~kStyleModal, r, {}, GridWindowProc);
  if (!h) return h;
  int16_t screen = WinTableScreenOf(g_ui.table, doc.window);
  (void)WinTablePush(g_ui.table, h, screen);
  (void)WinTablePush(g_ui.table, doc.window, screen);
  return h;
}

// The grid over the lines area: from the row above it down to the first field below it (the
// last row but the status row when none), as wide as its columns.
Status CreateGrid(DocState& doc, const ScreenInst& inst) {
  const ScreenDef& def = *inst.def;
  if (!def.bounds_first) return kOk;
  const ScreenGeometry& g = UiGeometry();
  CellSize c = UiCell();
  const ScreenField& first = def.fields[def.bounds_first - 1u];
  int below = 0;
  for (uint16_t n = uint16_t(def.bounds_last + 1); n <= def.fields.size(); ++n)
    if (def.fields[n - 1u].row > first.row && (!below || def.fields[n - 1u].row < below))
      below = def.fields[n - 1u].row;
  Rect client = ClientRect(*g_ui.ws, doc.window);
  int last_row = below ? below - 1 : client.h / c.h - 2;
  int rows = std::max(1, last_row - first.row + 1);
  int x = CellX(g, c, first.col);
  int y = CellY(g, c, std::max<int>(0, first.row - 1));
  int width = 2;
  for (uint16_t n = def.bounds_first; n <= def.bounds_last; ++n)
    width += (std::max<int16_t>(1, def.fields[n - 1u].width) + 1) * c.w;
  doc.grid_rect = Rect{x, y, width, (rows + 1) * c.h};
  Hwnd parent = doc.window;
  if (doc.doc_mode == kDocAlone) {
    // The lines in a window of their own, below the document's.
    parent = doc.grid_window = CreateGridWindow(doc, width, (rows + 1) * c.h);
    if (!parent) return kWindowsControlError;
    doc.grid_rect = Rect{0, 0, width, (rows + 1) * c.h};
  } else if (x + width > client.w) {
    // A grid wider than the window widens the window.
    Rect w = GetWindowRect(*g_ui.ws, doc.window);
    w.w += x + width - client.w + c.w + c.w / 5;
    (void)MoveWindow(*g_ui.ws, doc.window, w);
  }
  doc.grid = CreateControl(*g_ui.ws, parent, "SysListView32", "",
                           WS_CHILD | WS_TABSTOP | kGridStyle, doc.grid_rect, kIdGridFirst);
  if (!doc.grid) return kWindowsControlError;
  for (uint16_t n = def.bounds_first; n <= def.bounds_last; ++n) {
    const ScreenField& f = def.fields[n - 1u];
    ListViewColumn col;
    col.title = Heading(def, f);
    col.width = (std::max<int16_t>(1, f.width) + 1) * c.w + (n == def.bounds_first ? 2 : 0);
    col.right = Numeric(f.type);
    SendMessage(*g_ui.ws, doc.grid, LVM_INSERTCOLUMN, n - def.bounds_first,
                reinterpret_cast<intptr_t>(&col));
  }
  return kOk;
}

Status Opened(DocState& doc) {
  ScreenInst* inst = ScreenCurrent();
  if (!inst) return ErrReport(kScreenStructError, "LnManMain"_v, false);
  ScratchScope scope;
  Val mode = Param(*inst, "MODE$"_v);
  uint16_t at = mode.len ? ListWordIndex(kModes, TextCase(mode, 1), ',') : 0;
  doc.doc_mode = at == 1 ? kDocAlone : at == 3 ? kDocNavigation : kDocDocument;
  if (Status st = WinOpenFiles(*inst, &doc.files_opened, &doc.relations_base)) return st;
  if (inst->file)
    if (Status st; !DataFileOpened(inst->file, &st))
      if ((st = DataFileOpen(inst->file, kModeCurrent))) return st;
  // A screen whose key does not end with N_LINE would mistake one line for another: the
  // window does not open, and nothing is read or written.
  if (inst->file && inst->def->bounds_first)
    if (Status st = DocumentKeyCheck(inst->file, inst->index)) return st;
  if (Status st = LinesFromScreen(*inst, &doc.lines)) return st;
  Val set = ListField(ValOf(inst->def->set), ',', 1);
  if (set.len)
    if (Status st = Execute(set)) return st;
  if (Status st = ScreenSetWin(0x96)) return st;
  if (Status st = ScreenActionSet(DocRoutine, DocFollowRoutine, &doc)) return st;
  for (const ScreenField& f : inst->def->fields)
    if (f.control && f.type != 'L') FilterControl(doc, f.control, false);
  if (Status st = CreateGrid(doc, *inst)) return st;
  CreateBar(doc);
  if (Status st = DocPhase(*inst, kPhaseInit); st >= kCancelled) return st;
  if (Status st = DocClear(*inst); st >= kSerious) return st;
  return kOk;
}

// The window's procedure: the grid's notifications, then the screen windows' own.
intptr_t DocWindowProc(WindowSystem& ws, Hwnd h, uint32_t msg, uintptr_t wp, intptr_t lp) {
  if (msg == WM_NOTIFY && lp && DocGridNotify(*reinterpret_cast<const ListViewNotify*>(lp)))
    return 1;
  // An item picked in the document-type box's list: a choice, no key.
  if (msg == WM_COMMAND && (wp >> 16) == CBN_SELENDOK)
    if (DocState* doc = DocStateOf(ScreenCurrent());
        doc && doc->type_box >= 0 && (wp & 0xFFFF) == kIdComboFirst + uintptr_t(doc->type_box)) {
      (void)SysSet(kSysLastKey, 4);
      ScreenKey(h, kActComboChosen);
      return 0;
    }
  return WinScreenProc(ws, h, msg, wp, lp);
}

std::string CellShown(const ScreenDef& def, const LinesColumn& c, Val cell) {
  ScratchScope scope;
  Val shown = cell;
  if (c.kind == LinesColumn::kLinesField) {
    const ScreenField& f = def.fields[c.field - 1u];
    shown = FieldToDisplay(f.type == 'P' ? 'A' : f.type, cell, f.input);
    if (!shown.ok()) shown = cell;
  }
  return std::string(TextTrim(shown, kTrimBoth).sv());
}

}  // namespace

DocState* DocStateOf(const ScreenInst* inst) {
  if (!inst || inst->action != DocRoutine || !inst->data) return nullptr;
  return static_cast<DocState*>(inst->data);
}

Status LnManRun(const MantArgs& args) {
  if (!g_ui.ws) return kFeatureRemoved;
  GeometrySetSize(g_ui.geometry, args.cols, args.rows, false);
  GeometrySetLayout(g_ui.geometry, 0, 1, 1, 0);
  (void)SysSet(kSysWMaxRow, args.max_row);
  ScratchScope scope;
  DocState doc;
  doc.flags = args.flags;
  Status st = kOk;
  doc.window = WinCreateScreenWindow(kWinMantDlg, 0, ListField(Message("0022"_v), ',', 1).sv(), {},
                                     args.cols, args.rows, WinScreenProc, &st);
  if (!doc.window) return st ? st : kScreenEnvError;
  (void)SetWindowProc(*g_ui.ws, doc.window, DocWindowProc);
  if ((st = MantScreenOpen(args, doc.window))) return st;
  ScreenInst* inst = ScreenCurrent();
  int depth = ScreenSelect(-1);
  if ((st = Opened(doc))) {
    if (doc.files_opened) {
      RelationsUnload(inst->file, doc.relations_base);
      (void)FileSetApply(kFileSetRestore);
    }
    if (doc.grid_window && IsWindow(*g_ui.ws, doc.grid_window))
      DestroyWindow(*g_ui.ws, doc.grid_window);
    if (IsWindow(*g_ui.ws, doc.window)) DestroyWindow(*g_ui.ws, doc.window);
    (void)ScreenClose(-1);
    return st;
  }
  DocModeLine(*inst);
  st = WinRunModal(doc.window);
  if (doc.grid_window && IsWindow(*g_ui.ws, doc.grid_window))
    DestroyWindow(*g_ui.ws, doc.grid_window);
  if (IsWindow(*g_ui.ws, doc.window)) DestroyWindow(*g_ui.ws, doc.window);
  if (!doc.closing && ScreenSelect(-1) == depth) {
    if (doc.files_opened) {
      RelationsUnload(inst->file, doc.relations_base);
      (void)FileSetApply(kFileSetRestore);
    }
    (void)ScreenClose(-1);
  }
  return st;
}

void DocModeLine(ScreenInst& inst) {
  DocState* doc = DocStateOf(&inst);
  if (!doc || !g_ui.ws) return;
  ScratchScope scope;
  const LinesTable& t = doc->lines;
  Val modes = Message("0027"_v);
  auto item = [&](uint16_t n) { return ListField(modes, ',', n); };
  Val line = item(uint16_t(std::min<int>(8, inst.mode) + 1));
  Val status;
  if (doc->doc_mode == kDocNavigation)
    status = item(doc->grid_flags & kGridExisting ? 11 : 10);
  else
    status = ValJoin(item(!(inst.flags & kDocOpen) || doc->is_new ? 8
                          : (inst.flags & kDocReadOnly)           ? 14
                                                                  : 9),
                     "/"_v, item(inst.flags & kDocPrint ? 13 : 12));
  (void)WinSetItemText(doc->window, kIdStatusField2, ValJoin(line, " "_v, status).sv());
  (void)WinSetItemText(doc->window, kIdStatusField1, LinesStatus(t).sv());
  // The buttons by the mode's masks and what the screen offers.
  Status last = kOk;
  if (DataFile* f = inst.file ? DataFileOpened(inst.file, &last) : nullptr) last = f->last_status;
  bool loaded = inst.flags & kDocOpen;
  for (uint16_t i = 0; i < kBarSize; ++i) {
    uint16_t k = kBarCommands[i], mask = kBarMasks[i];
    if ((k == 7 && !Param(inst, "FASTFIND$"_v).len) ||
        (k == 14 && !Param(inst, "LOAD_IMPORT$"_v).len) ||
        (k == 17 && !Param(inst, "DOC$"_v).len) ||
        ((k == 8 || k == 16) && last == kEndOfFile && !loaded))
      mask = 0x00FF;
    if (Hwnd b = GetDlgItem(*g_ui.ws, doc->window, uint16_t(kIdNavFirst + k)); b && mask)
      (void)EnableWindow(*g_ui.ws, b, !(mask >> (inst.mode & 7) & 1));
  }
}

void DocGridRow(DocState& doc, uint16_t line) {
  if (!doc.grid || !line) return;
  ScreenInst* inst = ScreenCurrent();
  WindowSystem& ws = *g_ui.ws;
  int count = int(SendMessage(ws, doc.grid, LVM_GETITEMCOUNT));
  while (count < line) {
    ListViewCell cell;
    cell.row = count++;
    SendMessage(ws, doc.grid, LVM_INSERTITEM, 0, reinterpret_cast<intptr_t>(&cell));
  }
  uint16_t lines_columns = uint16_t(inst->def->bounds_last - inst->def->bounds_first + 1);
  for (uint16_t i = 1; i <= lines_columns && i <= doc.lines.columns.size(); ++i) {
    ListViewCell cell;
    cell.row = line - 1;
    cell.col = i - 1;
    cell.text = CellShown(*inst->def, doc.lines.columns[i - 1u], LinesCell(doc.lines, line, i));
    SendMessage(ws, doc.grid, LVM_SETITEMTEXT, 0, reinterpret_cast<intptr_t>(&cell));
  }
}

void DocGridDraw(DocState& doc) {
  if (!doc.grid || !g_ui.ws) return;
  WindowSystem& ws = *g_ui.ws;
  SendMessage(ws, doc.grid, LVM_DELETEALLITEMS);
  for (uint16_t line = 1; line <= doc.lines.in_use; ++line) DocGridRow(doc, line);
  // A new line being typed past the last has its row too.
  if (doc.line_controls && doc.lines.current > doc.lines.in_use) {
    ListViewCell cell;
    cell.row = doc.lines.in_use;
    SendMessage(ws, doc.grid, LVM_INSERTITEM, 0, reinterpret_cast<intptr_t>(&cell));
  }
  if (doc.lines.current) {
    SendMessage(ws, doc.grid, LVM_SETITEMSTATE, doc.lines.current - 1u,
                LVIS_SELECTED | LVIS_FOCUSED);
    SendMessage(ws, doc.grid, LVM_ENSUREVISIBLE, doc.lines.current - 1u);
  }
}

Status DocLineControls(ScreenInst& inst, bool create) {
  DocState* doc = DocStateOf(&inst);
  if (!doc || !g_ui.ws) return kOk;
  ScreenDef& def = *inst.def;
  WindowSystem& ws = *g_ui.ws;
  for (uint16_t n = def.bounds_first; n && n <= def.bounds_last; ++n) {
    ScreenField& f = def.fields[n - 1u];
    if (f.control && IsWindow(ws, f.control)) DestroyWindow(ws, f.control);
    f.control = Hwnd{};
  }
  doc->line_controls = false;
  if (!create || !def.bounds_first || !doc->grid) return kOk;
  // The row of the current line in the grid, which scrolls to show it: a new line past the
  // last has its row only while its controls are up, so the grid is drawn as they will be.
  doc->line_controls = true;
  DocGridDraw(*doc);
  CellSize c = UiCell();
  intptr_t point =
      SendMessage(ws, doc->grid, kMsgItemPoint, std::max<int>(0, doc->lines.current - 1));
  int y = doc->grid_rect.y + (point >= 0 ? PointY(point) - c.h / 2 : c.h);
  int x = doc->grid_rect.x + 2;
  for (uint16_t n = def.bounds_first; n <= def.bounds_last; ++n) {
    ScreenField& f = def.fields[n - 1u];
    int width = std::max<int16_t>(1, f.width);
    if (!f.status && !f.hidden) {
      EditSpec spec;
      spec.type = f.type;
      spec.read_only = f.edit == kEditReadOnly;
      spec.in_grid = true;
      spec.width = uint16_t(width);
      spec.max_len = f.input;
      f.control = WinCreateEdit(doc->grid_window ? doc->grid_window : doc->window, n, x, y, spec);
      if (f.control) {
        KeyFilterInstall(f.control, kFilterEdit);
        FilterControl(*doc, f.control, false);
        FieldShow(n);
      }
    }
    x += (width + 1) * c.w;
  }
  return kOk;
}

}  // namespace orv
