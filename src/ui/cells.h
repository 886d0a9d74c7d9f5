// Screen geometry and character cells: where a screen's rows and columns fall in pixels.
//
// Screens are written in rows and columns. The geometry says how many columns and rows a
// screen shows, the offsets of its first column and row, the rows added below it and the line
// spacing in percent; the cell size says how many pixels a character cell takes. There are
// two geometry records: the default one and an override that tasks set before they open their
// window, used whenever its column count is not 0.
#ifndef ORVALE_UI_CELLS_H
#define ORVALE_UI_CELLS_H

#include <cstdint>

namespace orv {

struct ScreenGeometry {
  uint16_t cols = 0, rows = 0;
  uint16_t col_offset = 0, row_offset = 0;
  uint16_t extra_rows = 0;
  uint16_t spacing = 0;  // percent added to each row's height
};

struct GeometryRecords {
  ScreenGeometry normal{80, 25, 0, 0, 0, 0};
  ScreenGeometry override_;
};

// The record in use: the override when its column count is not 0.
const ScreenGeometry& GeometryInUse(const GeometryRecords& g);
// Sets columns and rows of the override record (first copied from the default when its
// offsets and spacing are all 0), or of the default record when `to_default`. Columns 0
// clears the override's column offset; rows 0 clears its row offset, extra rows and spacing.
void GeometrySetSize(GeometryRecords& g, uint16_t cols, uint16_t rows, bool to_default);
// Sets the offsets, extra rows and spacing of the record in use.
void GeometrySetLayout(GeometryRecords& g, uint16_t col_offset, uint16_t row_offset,
                       uint16_t extra_rows, uint16_t spacing);

struct CellSize {
  int w = 8, h = 16;
};

// Cells to pixels with geometry `g` and cell `c`. Column -1 means the last column, row -1 the
// last row; a count of -1 means every column (with the offset) or every row (with the offset
// and the extra rows). Row heights are rounded to the nearest pixel.
int CellX(const ScreenGeometry& g, CellSize c, int col);
int CellY(const ScreenGeometry& g, CellSize c, int row);
int CellsWide(const ScreenGeometry& g, CellSize c, int n);
int CellsHigh(const ScreenGeometry& g, CellSize c, int n);
// x of the column n places from the right edge.
int CellXFromRight(const ScreenGeometry& g, CellSize c, int n);
// y of the window's last row (below the extra rows).
int CellYLastRow(const ScreenGeometry& g, CellSize c);

// The width in pixels of an edit field showing n characters, at least 15 pixels. Every
// character takes a whole cell: the screen is a grid of fixed-width cells, so a field never
// shows fewer characters than it was laid out for.
int EditWidth(CellSize c, int n);

}  // namespace orv

#endif  // ORVALE_UI_CELLS_H
