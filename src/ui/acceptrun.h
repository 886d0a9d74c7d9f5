// The AcceptRun task: values asked on a screen from its layout and parameter files (the long
// form), or on the ACBOUND$ fields of a parameter record (the short form), and the work of
// the task's accept kind once the person (or the INPUT file) confirms them.
//
// Task parameters (a comma list): 1 the screen's name, optionally ';' and its identity; 2 the
// screen's number (the record of NAME.PPN and the section of NAME.PAN); 3 and 4 the columns
// and rows; 5 the data file; 7 the window flags; 8 the entry preset; 10 _WMAXROW. Fewer than
// four parameters, or window flag 8, make the short form.
//
// The accept kind (AcceptKind) decides what a confirmation does. The application's handler
// (UiHooks::accept_handler) hears it first, on Ok; when it answers 163 for the kind the
// engine does the kind's work after the confirmation, with the values in their variables:
//   4  loads the assignment file PARM_FILE$ (NAME=value entries, as MantAux writes it) before
//      the screen opens, so its values can be the fields' defaults; then runs its PRCNAME$;
//   6  runs the procedure PRCNAME$ ("file[,entry label]");
//   7  runs the relational update passes of STEPS$ into RESET$, as STATSTEPS does;
//   8  nothing: the caller (a document's fast find) works on the remembered values.
// Kind 5 (DOCNAME$, a report) is the report layer's: its handler for the long form, and
// UiHooks::accept_report, the report's own limits window, for the short form. Another kind
// nobody serves fails with 163 naming ACCEPT_PRC%. A screen without a kind only hands its
// values to their variables (FD$). Both forms remember the confirmed values under the
// Accept's identity (text slots (9, 6) and (9, 7), ui/accept.h).
#ifndef ORVALE_UI_ACCEPTRUN_H
#define ORVALE_UI_ACCEPTRUN_H

#include <cstdint>

#include "core/val.h"

namespace orv {

// Window flags.
enum : uint16_t {
  kAcceptRunMaintCaption = 4,  // captioned "Mantenimiento de Ficheros" (else "Captura de Datos")
  kAcceptRunShortForm = 8,
  kAcceptRunTaskFlags = 0x52,    // the task dispatcher's flags
  kAcceptRunLookupFlags = 0x6A,  // a field's lookup
};

// Accept kinds.
enum : uint16_t {
  kAcceptKindParmFile = 4,
  kAcceptKindDocument = 5,  // the report layer's
  kAcceptKindProcedure = 6,
  kAcceptKindSteps = 7,
  kAcceptKindFastFind = 8,  // a document's fast find: its window searches by the values
  kAcceptKindAuto = 0xFF,   // decided by the screen's parameters
};

// The accept kind a parameter text asks for: ACCEPT_PRC% when given and not 0, else STEPS$
// 7, PRCNAME$ 6, DOCNAME$ 5, PARM_FILE$ 4, the first that is not empty; 0 for none.
int AcceptKind(Val params);

// The task. `flags` apply when parameter 7 is absent. 0 when confirmed and the kind's work
// succeeded; 122 when the person cancelled; 163 naming ACCEPT_PRC% for a kind nobody handles,
// or naming ACBOUND$ for a short form without it; the kind's status otherwise.
Status AcceptRun(Val params, uint16_t flags, uint16_t kind);

// The identity the task's Accept remembers its confirmed values under (text slot (9, 6)): for
// the short form that of its ACBOUND$ list, else the screen's (ScreenOpenIdentity). Pushed; an
// error value when the parameter record cannot be read.
Val AcceptRunIdentity(Val params, uint16_t flags);

// STATSTEPS: opens the screen the text describes (the AcceptRun parameters), runs the
// relational update passes of its STEPS$ into its RESET$, shows a failure and closes the
// screen. The passes' status.
Status StatSteps(Val params);

}  // namespace orv

#endif  // ORVALE_UI_ACCEPTRUN_H
