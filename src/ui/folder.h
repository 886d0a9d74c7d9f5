// The folder chooser of the window layer: the platform's chooser, owned by the top window and
// titled with message "0049" ("Escoja Selección") and the caller's text.
#ifndef ORVALE_UI_FOLDER_H
#define ORVALE_UI_FOLDER_H

#include "core/val.h"

namespace orv {

// The folder chosen, starting in `initial` (empty: the current folder). When the person
// cancels, or there is no window system to ask in, `initial` comes back unchanged. Pushed.
Val ChooseFolder(Val initial, Val title);

}  // namespace orv

#endif  // ORVALE_UI_FOLDER_H
