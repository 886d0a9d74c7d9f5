// The windows that procedures open for their own text output and input, and the screen-cursor
// contexts that PRINT, LOCATE, COLOR and ACCEPT work in.
//
// Up to 8 procedure windows, newest last, one of them current; and a stack of 8 contexts:
// context 0 is the base, context n belongs to procedure window n. WINOPEN pushes a context
// (its origin is the cursor of the context below), WINCLOSE drops it, WINSELECT makes one
// current. Windows are always destroyed by their handle.
#ifndef ORVALE_UI_PROCWIN_H
#define ORVALE_UI_PROCWIN_H

#include <cstdint>

#include "core/val.h"
#include "platform/types.h"

namespace orv {

inline constexpr uint16_t kProcWindows = 8;

struct CursorContext {
  uint16_t origin_row = 0, origin_col = 0;
  uint16_t row = 0, col = 0;  // 0: not placed yet
  uint16_t cols = 0, rows = 0;
  int16_t fg = -1, bg = -1;  // -1: the terminal's own colour
  uint16_t first = 0;        // items of the ACCEPT group when the context was pushed
};

struct ProcWinState {
  platform::Hwnd windows[kProcWindows];
  uint16_t count = 0;
  uint16_t current = 0;  // 1-based, 0 when none
  CursorContext contexts[kProcWindows];
  uint16_t context = 0;  // the current context
};

// Opens a procedure window of `cols` by `rows` cells: item 1 of `texts` is its title, item k
// a label on row k. Pushes a context for it. 0; 0xFFFF when the window cannot be created
// (or, with the window open, when no context is left); 168 when 8 windows are open.
Status ProcWindowOpen(int cols, int rows, Val texts);
// Destroys the newest procedure window and drops the current context down to the number of
// windows left. 168 when none is open.
Status ProcWindowClose();
// Makes procedure window n and its context current, on top and focused. 163 (nothing
// changes) when n is 0 or names no open window.
Status ProcWindowSelect(int n);
// The current context.
CursorContext& ProcContext();
// The current context's cursor in the top window's cells (counted from the origin when bit
// 1 of _COMPAT is set).
void ProcCursorCell(int* row, int* col);
// The terminal colour (0 to 7, look.h) of a COLOR number: the text-mode colours 0 to 15
// (black, blue, green, cyan, red, magenta, brown, grey, then bright); -1 for none.
int8_t TerminalColour(int16_t colour);
// PRINT: the text as a label in the context's colours at the cursor in the top window; the cursor's
// column moves past it. 0xFFFF when the label cannot be created.
Status ProcPrint(Val text);
// The windows open now (a note for ProcWindowsRestore) and closing the ones opened since.
uint32_t ProcWindowsNote();
Status ProcWindowsRestore(uint32_t note);
// Resizes a top-level window to the client area of `cols` by `rows` cells of the geometry in
// use, keeping its position.
void WinResizeCells(platform::Hwnd h, int cols, int rows);

}  // namespace orv

#endif  // ORVALE_UI_PROCWIN_H
