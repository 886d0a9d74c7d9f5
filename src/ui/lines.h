// The lines table of a document: one fixed-width row of text cells per line, the columns
// being the screen's lines fields (BOUNDS$) followed by one column per LNASSIGN$ item.
//
// Lines are numbered from 1. The current line and the lines in use are mirrored in _LNUM
// and _LLST whenever they change, so that expressions see them.
#ifndef ORVALE_UI_LINES_H
#define ORVALE_UI_LINES_H

#include <cstdint>
#include <string>
#include <vector>

#include "core/val.h"

namespace orv {

struct ScreenInst;

// Lines when MAXLIN% is absent or 0.
inline constexpr uint16_t kDefaultMaxLines = 100;

struct LinesColumn {
  enum Kind : uint8_t {
    kLinesField,   // a field of the lines area: `field` is its screen field
    kScreenField,  // an LNASSIGN$ item naming a screen field: `field`
    kFileField,    // an LNASSIGN$ item that is a data-file field reference
    kExpression,   // any other LNASSIGN$ item, evaluated
  };
  Kind kind = kLinesField;
  uint16_t width = 0, offset = 0;
  uint16_t field = 0;  // screen field (kLinesField, kScreenField)
  // The data-file field of the column (0: none); a bound one is a field of the screen's own
  // file, into which the cell is written.
  uint8_t file = 0;
  uint16_t file_field = 0;
  bool bound = false;
  char type = 'A';
  std::string item;  // the LNASSIGN$ item
};

// Flags.
enum : uint8_t {
  kLinesShifted = 0x01,
  kLinesChanged = 0x02,  // rows inserted or deleted since the document was read or written
};

struct LinesTable {
  std::vector<LinesColumn> columns;
  uint16_t row_size = 0;
  uint16_t capacity = 0;
  std::string rows;  // capacity rows once reserved
  uint16_t current = 0;
  uint16_t in_use = 0;
  uint8_t flags = 0;

  bool reserved() const { return !rows.empty(); }
};

// Starts an empty table for `capacity` lines (0: kDefaultMaxLines) without columns.
void LinesInit(LinesTable* t, uint16_t capacity);
// Adds a column after the others; 168 once the rows are reserved.
Status LinesAddColumn(LinesTable* t, const LinesColumn& column);
// Reserves the rows for the columns added: 154 when they cannot be, 163 without columns.
Status LinesReserve(LinesTable* t);
// Builds the table of the current screen: its lines fields, then LNASSIGN$; MAXLIN% lines.
// 0 without a lines area too (a table without columns).
Status LinesFromScreen(const ScreenInst& inst, LinesTable* t);

// The cell, a view into the row (line -1: the current line); empty when the line is 0 or
// past the lines in use, or the column out of range.
Val LinesCell(const LinesTable& t, int line, uint16_t column);
// Writes a text formatted as 'A' to the column's width. Blank lines are added up to a line
// past the lines in use. 168 for a line that is 0 or past the capacity, or a column out of
// range.
Status LinesSetCell(LinesTable* t, int line, uint16_t column, Val text);
// n = +1 inserts a blank line at the current line, -1 deletes the current line. 163 when
// the lines in use would leave 0 to capacity, and 168 (detail naming MAXLIN%) when the table
// is full: nothing is ever dropped.
Status LinesShift(LinesTable* t, int n);
// Drops the trailing lines holding nothing but blanks and tabs, all of them: a blank line is
// never kept as a line. Lines after the current one stay: a document saved while its first
// line is current keeps all of its lines.
void LinesTrim(LinesTable* t);
// Empties the table: no lines, current line 0.
void LinesClear(LinesTable* t);
// Whether line n holds nothing but blanks and tabs.
bool LinesBlank(const LinesTable& t, uint16_t n);
// " current / in use" for the status field; without the blanks when that is longer than 7
// characters. Pushed.
Val LinesStatus(const LinesTable& t);
// Sets the current line (mirrored in _LNUM).
void LinesSetCurrent(LinesTable* t, uint16_t line);

// LNINS$ and LNDEL$: item 1 is a condition; unless true (1), nothing happens and its value
// (0, or its status) is returned. Then the shift (+1 or -1) and item 2. LNDEL$ acts only on
// a line in use.
Status LinesInsertParam(LinesTable* t, Val param);
Status LinesDeleteParam(LinesTable* t, Val param);

// Moves the current line into the lines fields of the current screen, and back.
Status LineToFields(LinesTable* t);
Status FieldsToLine(LinesTable* t);

}  // namespace orv

#endif  // ORVALE_UI_LINES_H
