// What the maintenance and document windows share around their screen: the data files they
// open for it, and the keys Alt+0 to Alt+9 that press the buttons of their bar.
#ifndef ORVALE_UI_WINOPEN_H
#define ORVALE_UI_WINOPEN_H

#include <cstdint>

#include "core/status.h"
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

// The buttons of a window that Alt+0 to Alt+9 press: ids[d] for Alt+d, 0 for none.
using WinAltButtons = uint16_t[10];
// A key message reaching a control of `window`: Alt+d with a button gives that button the
// focus, as a click does (so that the field left stores what was typed into it), and presses
// it when it is enabled. True when the message was such a key and is taken; false when it
// goes on to the control's own procedure.
bool WinAltKey(platform::WindowSystem& ws, platform::Hwnd window, const WinAltButtons& ids,
               uint32_t msg, uintptr_t wp);

}  // namespace orv

#endif  // ORVALE_UI_WINOPEN_H
