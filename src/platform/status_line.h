// The status line: one row below the desktop naming the keys that act on the window in
// front. A window may give its own hint; otherwise the keys follow from what the window has
// (a menu bar, dialog navigation, being modal) or from an open menu.
#ifndef ORVALE_PLATFORM_STATUS_LINE_H
#define ORVALE_PLATFORM_STATUS_LINE_H

#include <string>
#include <string_view>

#include "platform/system.h"
#include "platform/types.h"

namespace orv::platform {

// Sets the hint shown while the top-level window of `h` is in front (empty: the keys the
// window system works out). False for a handle that is not a window.
bool SetStatusHint(WindowSystem& ws, Hwnd h, std::string_view text);

// The status line's text for the window in front (empty when there is none).
std::string StatusLine(WindowSystem& ws);

}  // namespace orv::platform

#endif  // ORVALE_PLATFORM_STATUS_LINE_H
