// What the parts of a document window share: its state, kept by LnManRun and reached through
// the screen instance's data pointer, and the routines the action routine calls.
#ifndef ORVALE_UI_DOCSTATE_H
#define ORVALE_UI_DOCSTATE_H

#include <cstdint>
#include <string>

#include "core/val.h"
#include "platform/controls.h"
#include "platform/types.h"
#include "ui/doc.h"
#include "ui/lines.h"
#include "ui/screen.h"

namespace orv {

// Instance flags of a document screen.
enum : uint8_t {
  kDocPrint = 0x01,     // print the document when it is saved
  kDocLoaded = 0x06,    // a document was read; clearing it keeps 0x02 ...
  kDocOpen = 0x04,      // ... so that this bit tells whether one is on the screen
  kDocReadOnly = 0x20,  // VOIDMODE% bit 0x400: it may not be saved
};

// _SCRSTAT bit: the user is in the lines (grid notifications are acted on).
inline constexpr int16_t kScrInLines = 32;

// Grid flags: in NAVIGATION mode the current line is a record on disk.
enum : uint8_t { kGridExisting = 0x04 };

struct DocState {
  platform::Hwnd window, grid, grid_window;  // grid_window: ALONE mode's own window
  platform::Rect grid_rect;                  // in the client area of the grid's window
  LinesTable lines;
  uint8_t doc_mode = kDocDocument;
  uint16_t flags = 0;  // window flags
  uint8_t grid_flags = 0;
  bool files_opened = false;
  bool closing = false;
  bool line_controls = false;  // the lines fields have controls over the current row
  bool line_changed = false;   // the current line was changed since the person came to it
  std::string nav_row;         // NAVIGATION mode: the current line as read (empty: a new one)
  uint16_t relations_base = 0;
  // The controls' procedures under the one that turns Alt+digit into a button.
  platform::WndProc edit_proc = nullptr, button_proc = nullptr;
  std::string header;         // the header fields' values as loaded, to tell a change
  bool is_new = false;        // the document read has no records yet
  int type_box = -1;          // the document-type box's combo slot while it is open
  uint16_t line_field = 0;    // the lines field the person was last in (0: none yet)
  uint16_t header_field = 0;  // the header field after the key the person was last in
  // Actions under way: a field entered at depth 1 was entered by the person (a click), deeper
  // by an action moving the focus.
  uint8_t depth = 0;
};

// The routines LnManRun installs on its screen.
Status DocRoutine(uint16_t action, void* data);
int32_t DocFollowRoutine(uint8_t mode_before, uint8_t mode_after, uint16_t action, void* data);
// The state of a document screen, null for any other screen (or none).
DocState* DocStateOf(const ScreenInst* inst);

// The grid's notification while the user is in the lines: true when acted on.
bool DocGridNotify(const platform::ListViewNotify& n);

// The window (docwin.cpp): the mode line with the lines' status, the grid drawn from the
// table, and the lines fields' controls over the current row.
void DocModeLine(ScreenInst& inst);
void DocGridDraw(DocState& doc);
void DocGridRow(DocState& doc, uint16_t line);
Status DocLineControls(ScreenInst& inst, bool create);

// The commands (doccmd.cpp).
Status DocPhase(ScreenInst& inst, uint16_t phase);
Status DocLoad(ScreenInst& inst);
Status DocSave(ScreenInst& inst);
Status DocDelete(ScreenInst& inst);
Status DocClear(ScreenInst& inst);
// The question before losing changes to the header or the lines since the document was
// read: 0 to go on, 1 when the user keeps them.
Status DocConfirmLoss(ScreenInst& inst);
// The text the current field's control shows, stored into the field as typed.
Status DocStoreShown(ScreenInst& inst);
Status DocImport(ScreenInst& inst);
// Fast find: FASTFIND$'s Accept asks for the search and remembers it as its values (key
// index, from key, to key, condition); each find shows the first document after the from key
// up to the to key that satisfies the condition, and the from key becomes that document's.
Status DocFastFind(ScreenInst& inst);
Status DocFindNext(ScreenInst& inst, uint16_t command);
// Whether the last Accept remembered is this document's FASTFIND$ (another one since breaks
// the search).
bool DocFindRemembered(const ScreenInst& inst);
// Moving between lines: 31 down, 32 up, 36 leaving the lines, 37 loading the current line.
Status DocLineMove(ScreenInst& inst, uint16_t action);
// Stores the lines fields into the current line (a new one past the last when it holds
// something); the grid row follows.
Status DocLineStore(ScreenInst& inst);
// FLDUPDATE$: a field name refreshes that field, any other item is evaluated.
Status DocFieldUpdate(ScreenInst& inst);
// The fields after the lines area: FTCLC$, their refresh, ALARMLINS$ item 2.
Status DocSummary(ScreenInst& inst);
// The header fields into the record, for those of the screen's file.
Status DocHeaderToRecord(const ScreenInst& inst);
// The header fields' values, to tell later whether the user changed them.
std::string DocHeaderImage(const ScreenInst& inst);

// The document-type box (doctype.cpp): opened in mode 1 when DOCTYPETXT$ has more than one
// item; a step (-1 previous, +1 next) or a pick with the mouse stores the item into the
// current field; closed whenever the document leaves mode 1.
Status DocTypeBoxOpen(ScreenInst& inst, DocState& doc);
Status DocTypeBoxStep(ScreenInst& inst, DocState& doc, int step);
Status DocTypeBoxChosen(ScreenInst& inst, DocState& doc);
void DocTypeBoxClose(DocState& doc);

// NAVIGATION mode (docnav.cpp). Writes the current line as its record: the header fields,
// N_LINE and the line's cells into the record, WRITELINS$ item 1, then item 2 as a
// condition (false: 126, nothing written, the line kept as typed); a changed record is
// saved (replaced when it was read, else inserted) and _IER gets the outcome, shown when it
// is not 0; with _TRACE bit 64 the audit line goes to the trace log. Unless 0 the person
// stays on the line.
Status DocNavWrite(ScreenInst& inst, DocState& doc);
// Reads the current line's record; a line past the last gets a blank record of the
// document with its number (_IER 2).
Status DocNavRead(ScreenInst& inst, DocState& doc);
// INS (insert) or DEL in NAVIGATION mode: INS first writes the current line; LNINS$ or
// LNDEL$ changes the lines table and, when a line was inserted or deleted, the document's
// records follow in one save group: the deleted line's record is deleted through the save
// pipeline (with _TRACE bit 64 its audit line, command word DEL, once the change stands; the
// renumbering is not logged) and the following records take their new line numbers. A
// failure (122 or more) puts back the records, the lines table and the record buffer, and is
// returned; the caller then shows the line that is current.
Status DocNavShift(ScreenInst& inst, DocState& doc, bool insert);
// Leaving a line in NAVIGATION mode: a blank line has no record, so the blank lines go from
// the table and the document's records take the numbers of the lines that remain (one save
// group). `line` (may be null), a line of the table before, becomes the same line's number
// after (a blank one's: the line that took its place). 0, or the failure that left records,
// table and record buffer as they were.
Status DocNavCloseUp(ScreenInst& inst, DocState& doc, uint16_t* line);
// Writes lines `from` to the last, added to the table without records (imported), each as
// its record; from a line not written on (its failure returned) the lines go from the table.
// The current line is then the new one past the last.
Status DocNavWriteNew(ScreenInst& inst, DocState& doc, uint16_t from);

}  // namespace orv

#endif  // ORVALE_UI_DOCSTATE_H
