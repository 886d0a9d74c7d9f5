// Procedure windows and their screen-cursor contexts.
#include "ui/procwin.h"

#include <algorithm>
#include <string>

#include "core/list.h"
#include "core/scratch.h"
#include "core/slotmap.h"
#include "core/slots.h"
#include "core/status.h"
#include "core/text.h"
#include "expr/sysvars.h"
#include "platform/focus.h"
#include "platform/geometry.h"
#include "platform/window.h"
#include "ui/cells.h"
#include "ui/controls.h"
#include "ui/progress.h"
#include "ui/state.h"
#include "ui/windows.h"

namespace orv {

using namespace platform;

namespace {

ProcWinState& P() {
  return g_ui.procwin;
}

// Forgets the windows the user closed with their close box: the list holds live windows only.
void Prune() {
  ProcWinState& p = P();
  if (!g_ui.ws) return;
  uint16_t kept = 0;
  for (uint16_t i = 0; i < p.count; ++i)
    if (IsWindow(*g_ui.ws, p.windows[i])) p.windows[kept++] = p.windows[i];
  for (uint16_t i = kept; i < p.count; ++i) p.windows[i] = Hwnd{};
  p.count = kept;
  p.current = std::min(p.current, p.count);
}

}  // namespace

// Pushes the context of a window just opened.
static Status PushContext(int cols, int rows);

CursorContext& ProcContext() {
  return P().contexts[P().context];
}

void ProcCursorCell(int* row, int* col) {
  const CursorContext& c = ProcContext();
  *row = c.row;
  *col = c.col;
  if (SysTestBits(kSysCompat, 1)) {
    *row = c.row - c.origin_row + 1;
    *col = c.col - c.origin_col + 1;
  }
}

void WinResizeCells(Hwnd h, int cols, int rows) {
  if (!g_ui.ws || !IsWindow(*g_ui.ws, h)) return;
  const ScreenGeometry& g = UiGeometry();
  CellSize c = UiCell();
  Rect outer = OuterForClient(CellsWide(g, c, cols + g.col_offset),
                              CellsHigh(g, c, rows + g.row_offset), false, g_ui.ws->metrics);
  Rect now = GetWindowRect(*g_ui.ws, h);
  int x = now.x, y = now.y;
  ClampToDesktop(&x, &y, outer.w, outer.h, g_ui.ws->metrics);
  (void)MoveWindow(*g_ui.ws, h, Rect{x, y, outer.w, outer.h});
}

Status ProcWindowOpen(int cols, int rows, Val texts) {
  Prune();
  ProcWinState& p = P();
  // The list has 8 places: a ninth window has nowhere to be kept.
  if (p.count >= kProcWindows) return ErrReport(kDataOutBound, "WINOPEN"_v, false);
  if (!g_ui.ws) {
    // Without a terminal nothing is shown, yet the procedure keeps its contexts: its READ
    // takes the values from the INPUT file.
    p.windows[p.count++] = Hwnd{};
    p.current = p.count;
    return PushContext(cols, rows);
  }
  CellSize c = UiCell();
  int row = 0, col = 0;
  ProcCursorCell(&row, &col);
  Hwnd below = WinTop();
  if (row <= 0 || col <= 0) {
    // Not placed: one cascade step below and right of the window on top.
    row = std::max(1, 60 / std::max(1, c.h));
    col = std::max(1, 100 / std::max(1, c.w));
  }
  Status st = kOk;
  Hwnd h = WinCreateScreenWindow(kWinDialog, 0, "", {}, cols, rows, WinScreenProc, &st);
  if (!h) return kNone;
  GeometrySetSize(g_ui.geometry, uint16_t(cols), uint16_t(rows), false);
  ScratchScope scope;
  (void)SetWindowText(*g_ui.ws, h, TextTrim(ListField(texts, ',', 1), kTrimBoth).sv());
  uint16_t items = ListCount(texts, ',');
  for (uint16_t k = 2; k <= items; ++k)
    (void)WinCreateLabel(h, k, 1, TextTrim(ListField(texts, ',', k), kTrimBoth).sv());
  p.windows[p.count++] = h;
  p.current = p.count;
  const ScreenGeometry& g = UiGeometry();
  Rect at = below ? GetWindowRect(*g_ui.ws, below) : Rect{};
  Rect now = GetWindowRect(*g_ui.ws, h);
  int x = (below ? at.x : now.x) + CellX(g, c, col), y = (below ? at.y : now.y) + CellY(g, c, row);
  (void)MoveWindow(*g_ui.ws, h, Rect{x, y, now.w, now.h});
  WinResizeCells(h, cols, rows + 1);
  (void)ShowWindow(*g_ui.ws, h, true);
  return PushContext(cols, rows);
}

static Status PushContext(int cols, int rows) {
  ProcWinState& p = P();
  if (p.context + 1 >= kProcWindows) return kNone;
  CursorContext& from = ProcContext();
  CursorContext next;
  next.origin_row = from.row;
  next.origin_col = from.col;
  next.row = next.col = 1;
  next.cols = uint16_t(cols);
  next.rows = uint16_t(rows);
  next.fg = from.fg;
  next.bg = from.bg;
  next.first = SlotCount(kAcceptFieldGroup);
  p.contexts[++p.context] = next;
  return kOk;
}

Status ProcWindowClose() {
  Prune();
  ProcWinState& p = P();
  if (!p.count) return ErrReport(kDataOutBound, "WINCLOSE"_v, false);
  Hwnd newest = p.windows[--p.count];
  p.windows[p.count] = Hwnd{};
  if (g_ui.ws && IsWindow(*g_ui.ws, newest)) (void)DestroyWindow(*g_ui.ws, newest);
  (void)WinPop(newest);
  p.current = std::min(p.current, p.count);
  // The context of a window that is still open stays current (after WINSELECT of an older
  // window); the contexts above the windows left are dropped.
  p.context = std::min(p.context, p.count);
  if (p.current) {
    const CursorContext& c = ProcContext();
    GeometrySetSize(g_ui.geometry, c.cols, c.rows, false);
  }
  return kOk;
}

Status ProcWindowSelect(int n) {
  Prune();
  ProcWinState& p = P();
  // Checked first: a refused selection changes nothing.
  if (n <= 0 || n > p.count || n >= kProcWindows)
    return ErrReport(kDataError, "WINSELECT"_v, false);
  p.context = uint16_t(n);
  p.current = uint16_t(n);
  Hwnd h = p.windows[n - 1];
  (void)WinTablePush(g_ui.table, h, WinTableScreenOf(g_ui.table, h));
  if (g_ui.ws) {
    (void)EnableWindow(*g_ui.ws, h, true);
    (void)SetFocus(*g_ui.ws, h);
  }
  const CursorContext& c = ProcContext();
  GeometrySetSize(g_ui.geometry, c.cols, c.rows, false);
  return kOk;
}

int8_t TerminalColour(int16_t colour) {
  // The text-mode numbers: black, blue, green, cyan, red, magenta, brown, grey, and the
  // same again bright (8 to 15), which a terminal's eight colours show alike.
  constexpr int8_t kTerminal[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return colour < 0 ? int8_t(-1) : kTerminal[colour & 7];
}

Status ProcPrint(Val text) {
  int row = 0, col = 0;
  ProcCursorCell(&row, &col);
  CursorContext& c = ProcContext();
  // Without a terminal nothing is shown; the procedure goes on as with one.
  if (g_ui.ws) {
    Hwnd top = WinTop();
    Hwnd label = top ? WinCreateLabel(top, std::max(1, row), std::max(1, col), text.sv()) : Hwnd{};
    if (!label) return kNone;
    if (c.fg >= 0 || c.bg >= 0)
      SetWindowColours(*g_ui.ws, label, TerminalColour(c.fg), TerminalColour(c.bg));
  }
  if (!c.row) c.row = 1;
  c.col = uint16_t(std::max<int>(1, c.col) + text.len);
  return kOk;
}

uint32_t ProcWindowsNote() {
  Prune();
  return uint32_t(P().count) | (ProgressIsOpen() ? 0x100u : 0u);
}

Status ProcWindowsRestore(uint32_t note) {
  if (!(note & 0x100u) && ProgressIsOpen()) ProgressClose();
  Prune();
  while (P().count > (note & 0xFF)) (void)ProcWindowClose();
  return kOk;
}

}  // namespace orv
