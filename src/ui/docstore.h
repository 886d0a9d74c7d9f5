// The document store: result sets (the record numbers a search found, per data file), the
// document key of the current screen, reading a document's header and lines into the screen
// and its lines table, writing them back, and importing lines.
//
// A document is a header record and line records sharing the key bytes before the field
// N_LINE (data/documents.h). The screen's parameters say how headers and lines are read and
// written: READCABS$, READLINS$, NUMCAB$, WRITECAB0$, WRITECABS$, WRITECABn$, WRITELINS$.
#ifndef ORVALE_UI_DOCSTORE_H
#define ORVALE_UI_DOCSTORE_H

#include <array>
#include <cstdint>
#include <vector>

#include "core/val.h"
#include "ui/lines.h"

namespace orv {

struct ScreenInst;

inline constexpr uint16_t kResultSets = 8;

struct ResultSet {
  uint8_t file = 0;  // 0: free
  std::vector<int32_t> records;
};

struct DocStoreState {
  std::array<ResultSet, kResultSets> sets;
};

// Result-set search modes: 2 starts after every key beginning with `from`.
inline constexpr int kSearchAfter = 2;
inline constexpr int kSearchFrom = 3;

// Searches the file by key `key` from `from` up to `to` (compared over its length; empty: no
// bound) for at most `max` records (-1: no limit) satisfying `condition` (empty: all), and
// keeps their record numbers as the file's result set. 0; 2 when nothing was found (the
// file's record put back); 163 for an unknown key; 168 when the file's previous set is still
// held or all eight are.
Status ResultSetSearch(uint16_t file, int key, Val from, Val to, int32_t max, int mode,
                       Val condition);
// Reads record i (0-based) of the file's set into the halves `which` says (1, 2, 3). 168 when
// the file has no set or i is past its end.
Status ResultSetRead(uint16_t file, int which, uint32_t i);
uint32_t ResultSetCount(uint16_t file);
void ResultSetRelease(uint16_t file);

// The document key of line `line` (-1: the document key alone) of the file's key `key`: the
// values of IK$'s comma items joined, or key `key` of the record buffer; for a file whose key
// ends with N_LINE, cut before N_LINE, followed for line >= 0 by the line number as N_LINE
// holds it (0: blanks). A key without N_LINE at its end is whole (trimmed on the right when
// the file has no N_LINE). Pushed; an error value on failure.
Val DocumentKeyOf(uint16_t file, int key, Val ik, int line);
// The same for the current screen: its file, its index and its IK$(index).
Val DocumentKey(int line);
// 0 when a document's lines can be told apart by key `key` of the file: the file has no
// N_LINE, or the key ends with it. Otherwise 144, reported with a detail naming the key and
// the file: a line would be read back, renumbered or replaced by a key that is not its own.
Status DocumentKeyCheck(uint16_t file, int key);

// Reads the header by `document` with key `key` into the record buffer (READCABS$ item 1
// reads every record of the header run, evaluating the item after each but the first, and
// leaves the header unchanged; item 2 after the read). The read's status (0 found, 1, 2).
Status DocumentReadHeader(uint16_t file, int key, Val document);
// Reads the lines of the current screen's document into the table from its current line on
// (READLINS$ items 1 and 2 around each line's cells); the result set is released however the
// read ends. 0, 2 for a document without lines, or the status that stopped it.
Status DocumentReadLines(LinesTable* t);
// Writes the current screen's document: header records by NUMCAB$, WRITECAB0$, WRITECABS$
// and WRITECABn$ (the screen's record as it stands when none is given), then one record per
// line that is not blank, each with WRITELINS$, after deleting exactly the document's old
// records by its key on the screen's index, in the header's and the lines' files. All in
// one turn with other programs and all or nothing: a failure puts every record back as it
// was. SAVED$ follows a write that went well.
Status DocumentWrite(LinesTable* t);
// Adds lines while rounds run: SET$ a condition to start, each round RD_COND$ a condition
// for a line, WR_EXP$ before it is filled, EOT_EXP$ true to end; `step` (may be null) is the
// progress window's step, 122 stopping without error. The record buffer is put back.
Status DocumentImportLines(LinesTable* t, Val set, Val rd_cond, Val wr_exp, Val eot_exp,
                           Status (*step)());
// Fills the table's current line from the record buffer: READLINS$ item 1, the cells (the
// lines fields' file or ASSIGN$ values, the LNASSIGN$ values), READLINS$ item 2. Each lines
// field is set to its cell's value as it is filled, so that later columns compute from this
// line; the caller keeps and puts back the screen's values. An `imported` line's own fields
// left empty that have ASSIGN$ are computed, and each field's PERFORM$ runs.
Status DocumentFillLine(LinesTable* t, bool imported);

}  // namespace orv

#endif  // ORVALE_UI_DOCSTORE_H
