// Field entry on the current screen: the tab order, moving between fields, the ALARM$ check,
// storing typed or computed texts, refreshing and the change actions that follow a change.
#ifndef ORVALE_UI_FIELDENTRY_H
#define ORVALE_UI_FIELDENTRY_H

#include <cstdint>
#include <vector>

#include "core/val.h"

namespace orv {

// FieldStore and FieldSource flags.
enum : uint16_t {
  kStoreRaw = 0x01,      // with field flag 0x0001: no conversion
  kSourceFile = 0x02,    // refresh from the data file being read
  kSourceAssign = 0x04,  // refresh from ASSIGN$
  kStoreRecord = 0x10,   // write into the data file's record
  kStorePerform = 0x20,  // run PERFORM$ after a change
  kStoreUpdates = 0x40,  // refresh the UPDFIELDS$ fields after a change
  kStoreForce = 0x80,    // store even when the value did not change
  kSourceSaved = 0x200,  // refresh from the saved values
  // What editing stores with: convert, write the record, run the change actions.
  kStoreEdit = 0x76,
};

struct ScreenDef;
// The fields an UPDFIELDS$ item names (FD$ names or numbers separated by ';' or blanks).
std::vector<uint16_t> FieldsNamed(const ScreenDef& def, Val item);
// The field's stored value, a view into the values buffer (an error value 177 for a field that
// is not there, the field's status when its definition failed).
Val FieldValue(uint16_t n);
// The same from the saved-values buffer.
Val FieldSavedValue(uint16_t n);
// The value a refresh puts into the field (see the flags above), pushed.
Val FieldSource(uint16_t flags, uint16_t n);
// Converts `text` by the field's type, shows it in the control and, when it changed (or with
// kStoreForce), stores it, writes it to the record and runs the change actions as asked.
Status FieldStore(uint16_t flags, uint16_t n, Val text);
// FieldSource then FieldStore for each field, up to the first failure.
Status FieldsRefresh(uint16_t flags, const std::vector<uint16_t>& fields);
// The same over the fields first..last (last -1: to the end) in tab order.
Status FieldsRefreshRange(uint16_t flags, uint16_t first, int last);
// Puts the stored value into the field's control as it is shown.
void FieldShow(uint16_t n);
// The next (+1) or previous (-1) field in tab order from field `from` (0: the first), -1 when
// there is none. Inside the lines area the step wraps and sets bit 16 of _SCRSTAT.
int FieldStep(uint16_t from, int direction);
// The fields of a screen that take the focus, in tab order over the whole screen (the lines
// area once, without wrapping).
std::vector<uint16_t> FieldTabOrder(const ScreenDef& def);
// Makes field n current (after the current field's ALARM$ check when moving forward; a
// refusal dispatches action 30 and returns 126) and gives its control the focus.
Status FieldGoto(uint16_t n);
// Makes field n current and gives its control the focus with its text selected, with no
// check: the engine's own move.
void FieldFocus(uint16_t n);
// The field's ALARM$ check: 0, 126 with the item's message as detail, or the evaluation's
// status.
Status FieldCheck(uint16_t n);

}  // namespace orv

#endif  // ORVALE_UI_FIELDENTRY_H
