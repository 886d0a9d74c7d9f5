// The geometry records and the cell arithmetic.
#include "ui/cells.h"

#include <algorithm>

namespace orv {

// The override counts as set as soon as its column count is not 0, even when its rows are 0.
const ScreenGeometry& GeometryInUse(const GeometryRecords& g) {
  return g.override_.cols ? g.override_ : g.normal;
}

void GeometrySetSize(GeometryRecords& g, uint16_t cols, uint16_t rows, bool to_default) {
  if (to_default) {
    g.normal.cols = cols;
    g.normal.rows = rows;
    return;
  }
  ScreenGeometry& o = g.override_;
  // The default is copied in only while the override's offsets and spacing are all 0, so a layout
  // set earlier survives a new size.
  if (!o.col_offset && !o.row_offset && !o.spacing) o = g.normal;
  o.cols = cols;
  o.rows = rows;
  if (!cols) o.col_offset = 0;
  if (!rows) o.row_offset = o.extra_rows = o.spacing = 0;
}

void GeometrySetLayout(GeometryRecords& g, uint16_t col_offset, uint16_t row_offset,
                       uint16_t extra_rows, uint16_t spacing) {
  // This picks the same record as GeometryInUse, so the layout lands in the override only once it
  // has columns.
  ScreenGeometry& r = g.override_.cols ? g.override_ : g.normal;
  r.col_offset = col_offset;
  r.row_offset = row_offset;
  r.extra_rows = extra_rows;
  r.spacing = spacing;
}

namespace {

// n rows of h pixels stretched by the spacing, rounded to the nearest pixel.
int RowsPixels(const ScreenGeometry& g, int h, int n) {
  // The product is widened to 64 bits, and halves round away from zero: 3 rows of 16 px at spacing
  // 25 give 3*16*125 = 6000, and (6000+50)/100 = 60.
  int64_t scaled = int64_t(n) * h * (100 + g.spacing);
  return int((scaled + (scaled >= 0 ? 50 : -50)) / 100);
}

}  // namespace

int CellX(const ScreenGeometry& g, CellSize c, int col) {
  if (col == -1) col = g.cols;
  // Columns count from 1 and pixels from 1: with col 3, offset 2 and width 8 this gives
  // (3+2-1)*8+1 = 33.
  return (col + g.col_offset - 1) * c.w + 1;
}

int CellY(const ScreenGeometry& g, CellSize c, int row) {
  if (row == -1) row = g.rows;
  return RowsPixels(g, c.h, row + g.row_offset - 1) + 1;
}

int CellsWide(const ScreenGeometry& g, CellSize c, int n) {
  if (n == -1) n = g.cols + g.col_offset;
  return n * c.w;
}

int CellsHigh(const ScreenGeometry& g, CellSize c, int n) {
  if (n == -1) n = g.rows + g.row_offset + g.extra_rows;
  return RowsPixels(g, c.h, n);
}

int CellXFromRight(const ScreenGeometry& g, CellSize c, int n) {
  // n is capped at the column count, so the column never goes below 0: with n 14 and 80 columns
  // this is column 66, x = 65*8+1 = 521.
  return CellX(g, c, g.cols - std::min<int>(n, g.cols));
}

int CellYLastRow(const ScreenGeometry& g, CellSize c) {
  return CellY(g, c, g.rows + g.extra_rows);
}

int EditWidth(CellSize c, int n) {
  return std::max(15, n * c.w);
}

}  // namespace orv
