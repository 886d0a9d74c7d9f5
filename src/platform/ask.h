// The two small questions of the engine's own: one item from a list, and one line of text.
// Modal windows with a plain C++ interface, each recorded in the transcript.
#ifndef ORVALE_PLATFORM_ASK_H
#define ORVALE_PLATFORM_ASK_H

#include <string>
#include <string_view>
#include <vector>

#include "core/val.h"
#include "platform/system.h"
#include "platform/types.h"

namespace orv::platform {

// Control ids (for scripts).
inline constexpr uint32_t kAskList = 1301;  // list box of the items
inline constexpr uint32_t kAskText = 1302;  // edit: the text

// Offers `items` under `title`; Enter, a double click or OK chooses the highlighted item.
// 0 with the 0-based item in `*chosen`, 122 when cancelled or there is no item, or the
// failure status of the input.
Status AskChoice(WindowSystem& ws, Hwnd owner, std::string_view title,
                 const std::vector<std::string>& items, size_t* chosen);
// Asks for one line of at most `width` characters after `label`. 0 with `*text`, 122 when
// cancelled, or the failure status of the input.
Status AskLine(WindowSystem& ws, Hwnd owner, std::string_view title, std::string_view label,
               uint16_t width, std::string* text);

}  // namespace orv::platform

#endif  // ORVALE_PLATFORM_ASK_H
