// The questions of UiHost answered in the window system's own boxes and dialogs.
#ifndef ORVALE_PLATFORM_UIHOST_WINDOW_H
#define ORVALE_PLATFORM_UIHOST_WINDOW_H

#include "platform/system.h"
#include "platform/uihost.h"

namespace orv::platform {

// Every question is a modal window owned by the active window. An answer the input could not
// give (a script that ran out) is a cancel: 0 from MessageBox, 122 from the others.
class WindowUiHost : public UiHost {
 public:
  explicit WindowUiHost(WindowSystem& ws) : ws_(ws) {}

  int MessageBox(std::string_view caption, std::string_view text, uint32_t style) override;
  Status Choose(std::string_view title, const std::vector<std::string>& items,
                size_t* chosen) override;
  Status AskText(std::string_view title, std::string_view label, uint16_t width,
                 std::string* text) override;

 private:
  WindowSystem& ws_;
};

}  // namespace orv::platform

#endif  // ORVALE_PLATFORM_UIHOST_WINDOW_H
