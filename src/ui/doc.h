// Document windows (LnManMain): a header record on a screen with a grid of lines below it,
// kept in step with the data file by the document store (ui/docstore.h).
//
// The window's mode (the instance's mode byte) says what the user does: 2 types or browses
// to a document number, 3 edits the header, 4 edits the lines, 5 the fields after the lines.
// The bar's commands are those of the maintenance windows (ui/mant.h): NEW (captioned
// "Cancelar"), FND, SVE, INS and DEL (a line), IMP, DDE (the document) and PRN.
#ifndef ORVALE_UI_DOC_H
#define ORVALE_UI_DOC_H

#include <cstdint>

#include "core/val.h"
#include "ui/mant.h"

namespace orv {

// Document modes (MODE$ "ALONE", "DOCUMENT", "NAVIGATION").
enum : uint8_t { kDocAlone = 1, kDocDocument = 2, kDocNavigation = 4 };

// The procedure phases PRCNAME$ is called at.
enum : uint16_t { kPhaseInit = 1, kPhaseLoad, kPhaseCheck, kPhaseSave, kPhaseDelete };

// Opens the window on the task's parameters (as MantMain's), runs it until it closes and
// closes its screen. The status of a failed opening; 0 otherwise.
Status LnManRun(const MantArgs& args);

// The window's action routine and the document commands; 177 after reporting the routine's
// name when no document screen is current.
Status MovsActionWin(uint16_t action);
Status MovsAction(uint16_t action);
// The document follow-up routine: the next action after one that returned 0, -1 to end.
int32_t MovsFollow(uint8_t mode_before, uint8_t mode_after, uint16_t action);

// The expression language's indexed-name hook over the current document's lines: the FD$
// name of a lines field, or "_GRID" and a column number, with the line as subscript, reads
// that cell (mode 1). An error value 163 for any other name or without a document.
Val DocLinesHook(Val name, int16_t line, int mode);

}  // namespace orv

#endif  // ORVALE_UI_DOC_H
