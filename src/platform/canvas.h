// The grid of character cells that windows are drawn into, and a clipped drawing surface
// onto part of it.
#ifndef ORVALE_PLATFORM_CANVAS_H
#define ORVALE_PLATFORM_CANVAS_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"

namespace orv::platform {

// Cell attributes.
inline constexpr uint8_t kAttrReverse = 1;    // captions, selections, the focused item
inline constexpr uint8_t kAttrDim = 2;        // disabled windows
inline constexpr uint8_t kAttrUnderline = 4;  // edit fields
inline constexpr uint8_t kAttrBold = 8;       // the active window's caption

// What a cell belongs to. The terminal colours a cell by its role (and a reversed cell by
// the role's highlight colours); the monochrome form and the headless text ignore it.
enum class Role : uint8_t {
  kDesktop,          // no window
  kWindow,           // a window's client area, labels, check boxes, its frame
  kDialog,           // the same in a modal window (message boxes, choosers, dialogs)
  kCaption,          // the active window's caption row
  kCaptionInactive,  // the caption row of the others
  kMenuBar,          // the menu-bar row; a reversed title is the one under the cursor
  kMenu,             // an open pop-up menu; a reversed entry is the one under the cursor
  kField,            // edit fields and the head of drop-down lists
  kFieldFocus,       // the same with the keyboard focus
  kButton,           // push buttons
  kButtonFocus,      // the push button with the keyboard focus
  kList,             // list boxes and grids; a reversed row is the selection
  kStatus,           // the status line
};
inline constexpr int kRoleCount = int(Role::kStatus) + 1;

// Frame pieces: drawn with the terminal's line-drawing characters when it has them, else as
// the cell's character (the ASCII form '+', '-' or '|').
enum class Line : uint8_t {
  kNone,
  kHorizontal,
  kVertical,
  kTopLeft,
  kTopRight,
  kBottomLeft,
  kBottomRight
};

struct Cell {
  uint8_t ch = ' ';  // CP1252, never a control character
  uint8_t attr = 0;
  Role role = Role::kDesktop;
  Line line = Line::kNone;
  int8_t fg = -1, bg = -1;  // colours of the window drawn here, -1: the role's
  bool operator==(const Cell&) const = default;
};

struct CellGrid {
  int w = 0, h = 0;
  std::vector<Cell> cells;
  // Where the terminal cursor belongs (the caret of the focused edit field); -1 when hidden.
  int cursor_x = -1, cursor_y = -1;
  // The keys that act on the window in front, for the status line below the desktop.
  std::string status;

  void Reset(int width, int height);
  Cell& at(int x, int y) { return cells[size_t(y) * size_t(w) + size_t(x)]; }
  const Cell& at(int x, int y) const { return cells[size_t(y) * size_t(w) + size_t(x)]; }
  // The characters, one line per row, trailing blanks removed.
  std::string Text() const;
  // The attributes, one line per row: '.' none, otherwise a letter per attribute set
  // (R reverse, D dim, U underline, B bold; the first that is set), trailing dots removed.
  std::string Attrs() const;
  // The foreground colours a window gave its cells, one line per row: the colour's digit,
  // '.' for the role's, trailing dots removed.
  std::string Colours() const;
  // The roles, one line per row, a letter per cell (see RoleLetter), trailing desktop cells
  // ('.') removed.
  std::string Roles() const;
};

// d desktop, w window, m modal dialog, C caption, c inactive caption, B menu bar, M pop-up
// menu, f field, F focused field, b button, P focused button, l list, s status.
char RoleLetter(Role r);

// Drawing onto a grid in coordinates relative to an origin, clipped to a rectangle of the
// grid. Control characters and the bytes CP1252 leaves undefined are drawn as '?'.
class Canvas {
 public:
  Canvas(CellGrid* grid, Rect clip, int origin_x, int origin_y)
      : grid_(grid), clip_(clip), ox_(origin_x), oy_(origin_y) {}
  // A canvas for a part of this one: `r` relative to this origin, clipped to this clip.
  Canvas Sub(const Rect& r) const;
  // Writes a character; the cell keeps its role.
  void Put(int x, int y, uint8_t ch, uint8_t attr);
  // Writes `text` from (x, y) on one row; returns the column after it.
  int Text(int x, int y, std::string_view text, uint8_t attr);
  void Fill(const Rect& r, uint8_t ch, uint8_t attr);
  // Adds attribute bits to the cells of `r` that are inside the clip.
  void AddAttr(const Rect& r, uint8_t attr);
  // Gives the cells of `r` that are inside the clip a role.
  void SetRole(const Rect& r, Role role);
  // Gives the cells of `r` that are inside the clip a window's own colours.
  void SetColours(const Rect& r, int8_t fg, int8_t bg);
  // Draws the outline of `r` with frame pieces.
  void Frame(const Rect& r, uint8_t attr);
  // Draws a horizontal frame line from (x, y), `n` cells long.
  void HLine(int x, int y, int n, uint8_t attr);
  // Places the terminal cursor at (x, y) when that cell is visible.
  void Cursor(int x, int y);

 private:
  // A frame piece: its ASCII form as the character, the piece for line drawing.
  void Piece(int x, int y, Line line, uint8_t ascii, uint8_t attr);

  CellGrid* grid_;
  Rect clip_;    // in grid cells
  int ox_, oy_;  // origin in grid cells
};

// What WM_PAINT carries in lParam: a canvas onto the client area (origin at its top-left
// cell), its size in cells and the states a control shows.
struct PaintContext {
  Canvas canvas;
  int w = 0, h = 0;
  bool focused = false;  // the window has the keyboard focus
  bool enabled = true;   // the window and all its ancestors are enabled
};

}  // namespace orv::platform

#endif  // ORVALE_PLATFORM_CANVAS_H
