// The main window: the application's menu bar over the screen, open until the last window of
// the run closes.
#ifndef ORVALE_UI_MAINWIN_H
#define ORVALE_UI_MAINWIN_H

#include <string_view>

#include "core/val.h"
#include "platform/types.h"

namespace orv {

// Opens the main window titled `title` with menu bar `bar` (which it owns from then on),
// filling the desktop with `banner` in its middle (where a logo would be), and runs the
// messages until no window is left. 0; 148 without a window system; 143 when the
// window cannot be made; the input's failure status (129 when a script ran out, with the
// screen and the windows written to standard error).
Status UiMainWindowRun(std::string_view title, platform::Hmenu bar, std::string_view banner);

}  // namespace orv

#endif  // ORVALE_UI_MAINWIN_H
