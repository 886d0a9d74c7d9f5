// UiHost on the window system.
#include "platform/uihost_window.h"

#include "core/status.h"
#include "platform/ask.h"
#include "platform/msgbox.h"

namespace orv::platform {

// The box styles of UiHost are the window system's MB_ numbers.
int WindowUiHost::MessageBox(std::string_view caption, std::string_view text, uint32_t style) {
  int answer = 0;
  (void)platform::MessageBox(ws_, {}, text, caption, style, &answer);
  return answer;
}

Status WindowUiHost::Choose(std::string_view title, const std::vector<std::string>& items,
                            size_t* chosen) {
  Status st = AskChoice(ws_, {}, title, items, chosen);
  return st == kOk ? kOk : kCancelled;
}

Status WindowUiHost::AskText(std::string_view title, std::string_view label, uint16_t width,
                             std::string* text) {
  Status st = AskLine(ws_, {}, title, label, width, text);
  return st == kOk ? kOk : kCancelled;
}

}  // namespace orv::platform
