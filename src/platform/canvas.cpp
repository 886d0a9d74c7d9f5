// The cell grid and clipped drawing onto it.
#include "platform/canvas.h"

#include <cassert>

namespace orv::platform {

// Every cell returns to its default, the cursor is hidden and the status text is cleared; the grid
// then holds exactly w*h cells.
void CellGrid::Reset(int width, int height) {
  assert(width >= 0 && height >= 0);
  w = width;
  h = height;
  cells.assign(size_t(w) * size_t(h), Cell{});
  cursor_x = cursor_y = -1;
  status.clear();
}

// Maps each cell of a row to one character, trims the trailing `blank` characters and ends the row
// with '\n'. An all-blank row becomes just "\n", so the output always has h lines; "ab  " becomes
// "ab\n".
static std::string Rows(const CellGrid& g, char (*map)(const Cell&), char blank) {
  std::string out;
  for (int y = 0; y < g.h; ++y) {
    std::string row;
    for (int x = 0; x < g.w; ++x) row += map(g.at(x, y));
    size_t end = row.find_last_not_of(blank);
    row.resize(end == std::string::npos ? 0 : end + 1);
    out += row;
    out += '\n';
  }
  return out;
}

std::string CellGrid::Text() const {
  return Rows(
      *this, [](const Cell& c) { return char(c.ch); }, ' ');
}

// Only one letter shows per cell, in the order reverse, dim, underline, bold. A reversed bold
// caption cell therefore shows 'R'.
std::string CellGrid::Attrs() const {
  return Rows(
      *this,
      [](const Cell& c) {
        if (c.attr & kAttrReverse) return 'R';
        if (c.attr & kAttrDim) return 'D';
        if (c.attr & kAttrUnderline) return 'U';
        if (c.attr & kAttrBold) return 'B';
        return '.';
      },
      '.');
}

// A cell with its own foreground shows '0' + fg. A cell with only a background shows '-', and
// every other cell shows '.'.
std::string CellGrid::Colours() const {
  return Rows(
      *this, [](const Cell& c) { return c.fg >= 0   ? char('0' + c.fg)
                                        : c.bg >= 0 ? '-'
                                                    : '.'; },
      '.');
}

char RoleLetter(Role r) {
  // The letters are indexed by the Role value; kRoleCount + 1 leaves room for the terminating NUL
  // of the literal.
  static constexpr char kLetters[kRoleCount + 1] = "dwmCcBMfFbPls";
  return kLetters[int(r)];
}

std::string CellGrid::Roles() const {
  return Rows(
      *this, [](const Cell& c) { return c.role == Role::kDesktop ? '.' : RoleLetter(c.role); },
      '.');
}

// The new clip is intersected with this one, so a child canvas can only reach cells its parent
// could.
Canvas Canvas::Sub(const Rect& r) const {
  Rect abs{r.x + ox_, r.y + oy_, r.w, r.h};
  return Canvas(grid_, Intersect(abs, clip_), abs.x, abs.y);
}

// Rejects control bytes, DEL and the five bytes CP1252 leaves undefined.
static bool Printable(uint8_t c) {
  return c >= 0x20 && c != 0x7F && c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D;
}

// Writing a character clears any frame piece, so a character drawn over a frame line is not drawn
// as a line.
void Canvas::Put(int x, int y, uint8_t ch, uint8_t attr) {
  int gx = x + ox_, gy = y + oy_;
  if (gx < clip_.x || gy < clip_.y || gx >= clip_.right() || gy >= clip_.bottom()) return;
  Cell& c = grid_->at(gx, gy);
  c.ch = Printable(ch) ? ch : uint8_t('?');
  c.attr = attr;
  c.line = Line::kNone;
}

void Canvas::SetRole(const Rect& r, Role role) {
  Rect abs = Intersect(Rect{r.x + ox_, r.y + oy_, r.w, r.h}, clip_);
  for (int y = abs.y; y < abs.bottom(); ++y)
    for (int x = abs.x; x < abs.right(); ++x) grid_->at(x, y).role = role;
}

void Canvas::SetColours(const Rect& r, int8_t fg, int8_t bg) {
  Rect abs = Intersect(Rect{r.x + ox_, r.y + oy_, r.w, r.h}, clip_);
  for (int y = abs.y; y < abs.bottom(); ++y)
    for (int x = abs.x; x < abs.right(); ++x) {
      grid_->at(x, y).fg = fg;
      grid_->at(x, y).bg = bg;
    }
}

// Put runs first and clears `line`; the piece is then set under the same clip test.
void Canvas::Piece(int x, int y, Line line, uint8_t ascii, uint8_t attr) {
  Put(x, y, ascii, attr);
  int gx = x + ox_, gy = y + oy_;
  if (gx >= clip_.x && gy >= clip_.y && gx < clip_.right() && gy < clip_.bottom())
    grid_->at(gx, gy).line = line;
}

void Canvas::HLine(int x, int y, int n, uint8_t attr) {
  for (int i = 0; i < n; ++i) Piece(x + i, y, Line::kHorizontal, '-', attr);
}

// Rectangles smaller than 2x2 draw nothing. The edges skip the corner cells and the corners are
// drawn last; a 5x3 rectangle gets two 3-cell lines, one middle row of verticals and four '+'
// corners.
void Canvas::Frame(const Rect& r, uint8_t attr) {
  if (r.w < 2 || r.h < 2) return;
  HLine(r.x + 1, r.y, r.w - 2, attr);
  HLine(r.x + 1, r.bottom() - 1, r.w - 2, attr);
  for (int y = r.y + 1; y < r.bottom() - 1; ++y)
    for (int x : {r.x, r.right() - 1}) Piece(x, y, Line::kVertical, '|', attr);
  struct Corner {
    int x, y;
    Line line;
  };
  const Corner corners[] = {{r.x, r.y, Line::kTopLeft},
                            {r.right() - 1, r.y, Line::kTopRight},
                            {r.x, r.bottom() - 1, Line::kBottomLeft},
                            {r.right() - 1, r.bottom() - 1, Line::kBottomRight}};
  for (const Corner& k : corners) Piece(k.x, k.y, k.line, '+', attr);
}

// Advances one column per byte even where a byte is clipped, so the returned column is the same
// with or without clipping.
int Canvas::Text(int x, int y, std::string_view text, uint8_t attr) {
  for (unsigned char c : text) Put(x++, y, c, attr);
  return x;
}

// Unlike AddAttr, SetRole and SetColours, Fill goes through Put, so characters are checked and
// frame pieces cleared.
void Canvas::Fill(const Rect& r, uint8_t ch, uint8_t attr) {
  for (int y = r.y; y < r.bottom(); ++y)
    for (int x = r.x; x < r.right(); ++x) Put(x, y, ch, attr);
}

void Canvas::AddAttr(const Rect& r, uint8_t attr) {
  Rect abs = Intersect(Rect{r.x + ox_, r.y + oy_, r.w, r.h}, clip_);
  for (int y = abs.y; y < abs.bottom(); ++y)
    for (int x = abs.x; x < abs.right(); ++x) grid_->at(x, y).attr |= attr;
}

// A position outside the clip leaves the previous cursor unchanged.
void Canvas::Cursor(int x, int y) {
  int gx = x + ox_, gy = y + oy_;
  if (gx < clip_.x || gy < clip_.y || gx >= clip_.right() || gy >= clip_.bottom()) return;
  grid_->cursor_x = gx;
  grid_->cursor_y = gy;
}

}  // namespace orv::platform
