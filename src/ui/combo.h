// Combo boxes created on the fly in a window (not fields of a screen): up to 80 at once, in
// slots 0 to 79, each with the control id 3500 + its slot.
#ifndef ORVALE_UI_COMBO_H
#define ORVALE_UI_COMBO_H

#include "core/val.h"
#include "platform/types.h"

namespace orv {

inline constexpr int kComboSlots = 80;

// A combo box at pixel (x, y) of `window`'s client area with the items of a comma list
// (trimmed), a drop-down one (else its list always shows). Enter in it presses the window's
// "Ok", Esc is the screen's Esc. The slot, -1 when all are taken or it cannot be created.
int ComboCreate(platform::Hwnd window, int y, int x, Val items, bool dropdown);
void ComboDestroy(int slot);
// The selected item (0-based), -1 for none or a free slot.
int ComboGetSel(int slot);
void ComboSetSel(int slot, int item);
void ComboFocus(int slot);
// The control of a slot (null when free).
platform::Hwnd ComboControl(int slot);

}  // namespace orv

#endif  // ORVALE_UI_COMBO_H
