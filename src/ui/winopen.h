// What the maintenance and document windows share around their screen: the data files they
// open for it, their bar of command buttons and the keys Alt+0 to Alt+9 that press them.
#ifndef ORVALE_UI_WINOPEN_H
#define ORVALE_UI_WINOPEN_H

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/status.h"
#include "core/val.h"
#include "platform/types.h"
#include "platform/window.h"
#include "ui/screen.h"

namespace orv {

// Opens the data files of the screen's OPEN$, with the screen's own file appended (current,
// for update) when the list does not end with it; without OPEN$ every file of the dictionary
// for update with the screen's current, since the relation updates of a save may reach any.
// _IER gets the outcome. 128 or more restores the files as they were and is returned.
// Otherwise *opened is set, *relations_base gets the depth of the relations below the
// window's and, with an outcome of 2 or less, the relations of the screen's file are loaded
// as RELOPT% says.
Status WinOpenFiles(const ScreenInst& inst, bool* opened, uint16_t* relations_base);

// The bar on the top row of `window`: for each command k of `commands` (numbers in the command
// list) the button kIdNavFirst + k captioned with its item of the comma list `captions`, all
// of equal width side by side, the group centred. The buttons made, in order.
std::vector<platform::Hwnd> WinCreateBar(platform::Hwnd window, Val captions,
                                         std::span<const uint16_t> commands);

// The buttons of a window that Alt+0 to Alt+9 press: ids[d] for Alt+d, 0 for none.
using WinAltButtons = std::array<uint16_t, 10>;
// Alt+1, Alt+2, ... for the buttons of a bar made by WinCreateBar with `commands`.
WinAltButtons WinBarKeys(std::span<const uint16_t> commands);
// A key message reaching a control of `window`: Alt+d with a button that is there and
// enabled gives it the focus, as a click does (so that the field left stores what was typed
// into it), and presses it. True when the message was Alt+d with a button in `ids` (taken,
// pressed or not); false when it goes on to the control's own procedure.
bool WinAltKey(platform::WindowSystem& ws, platform::Hwnd window, const WinAltButtons& ids,
               uint32_t msg, uintptr_t wp);

}  // namespace orv

#endif  // ORVALE_UI_WINOPEN_H
