// Keys and events to screen actions: the key filters installed on the controls of screen
// fields, and ScreenKey, through which every window event reaches the current screen.
#ifndef ORVALE_UI_SCREENKEY_H
#define ORVALE_UI_SCREENKEY_H

#include <cstdint>

#include "core/val.h"
#include "platform/types.h"

namespace orv {

enum : int {
  kFilterEdit = 1,      // edit fields: keys to actions, the Ctrl+] scan collection
  kFilterCombo = 2,     // combo boxes: Enter presses "Ok", Esc cancels
  kFilterCheckBox = 3,  // check boxes: space and a click toggle, moving keys act as Esc
};

// Puts the key filter of that kind in front of the control's own procedure.
void KeyFilterInstall(platform::Hwnd control, int kind);
// Hands an action of a window or control to the current screen (see ui/screenaction.h):
// focus entering and leaving fields, storing the focused field's text before a move, the
// screen's action routine, closing the top window when the routine asks (bit 0x08), and the
// error display of results above 121. For a close request (28) a result above 0 lets the
// window close.
int ScreenKey(platform::Hwnd window, uint16_t action);
// A key pressed in a control that is no field (a document's lines grid), acted on as the same
// key pressed in a field: its key code into _LASTKEY and the keymap's action to ScreenKey.
// The ScreenKey result; 0 for a key without an action.
int ScreenKeyPressed(platform::Hwnd window, uint16_t vk);

}  // namespace orv

#endif  // ORVALE_UI_SCREENKEY_H
