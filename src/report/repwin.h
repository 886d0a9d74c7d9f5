// The report window: what was printed on CON, read-only under a row of buttons.
#ifndef ORVALE_REPORT_REPWIN_H
#define ORVALE_REPORT_REPWIN_H

#include <string>
#include <string_view>
#include <vector>

#include "core/val.h"
#include "platform/system.h"

namespace orv {

// Shows `text` (CP1252, CR LF line ends) in the window "ReportWin" with `buttons` above it
// until a button is pressed (*pressed its number from 0) or Esc closes it (*pressed -1).
// The transcript records the text, so headless runs show what was printed.
Status ReportWindowShow(platform::WindowSystem& ws, std::string_view text,
                        const std::vector<std::string>& buttons, int* pressed);

}  // namespace orv

#endif  // ORVALE_REPORT_REPWIN_H
