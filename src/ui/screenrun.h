// Showing a screen from its files in a window of its own until the user confirms or cancels:
// the screen's modal loop, built on ScreenOpen, ScreenKey and ScreenAction.
#ifndef ORVALE_UI_SCREENRUN_H
#define ORVALE_UI_SCREENRUN_H

#include "core/val.h"
#include "ui/screen.h"

namespace orv {

// Opens the screen in a dialog window (kind 3, captioned with item 2 of "0022"), fills its
// fields (ASSIGN$ and data-file values), and runs it modally. Ok, or Enter on the last field,
// confirms: ON_CONFIRM$ is evaluated (a non-zero status keeps the screen) and every field's
// value is assigned to the variable FD$ names (screen-field variables excepted). Esc or the
// close box cancel with 122. The screen is closed afterwards.
Status ScreenRun(const ScreenOpenArgs& args);
// The same from task parameters: "name[;identity],number,columns,rows,file".
Status ScreenRunTask(Val params);

// The accept kind a screen's parameters (a parameter record's text) ask for: ACCEPT_PRC%
// when given and not 0, else STEPS$ 7, PRCNAME$ 6, DOCNAME$ 5, PARM_FILE$ 4, the first that
// is present; 0 for none. When a confirmed AcceptRun screen asks for one, UiHooks::
// accept_handler runs it.
int AcceptKind(Val params);

}  // namespace orv

#endif  // ORVALE_UI_SCREENRUN_H
