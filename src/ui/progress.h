// The progress window: a bar (or a running text) with a Cancel button, one at a time.
//
// Totals above 65535 are halved into the bar's range while a divisor doubles, so steps of any
// size move the bar in proportion; a total of 0 makes the bar cycle through 1 to 200. Cancel
// or Esc sets the cancel flag: every later step or text then answers 122 until the window
// closes.
#ifndef ORVALE_UI_PROGRESS_H
#define ORVALE_UI_PROGRESS_H

#include <cstdint>

#include "core/val.h"
#include "platform/types.h"
#include "ui/keys.h"

namespace orv {

inline constexpr uint32_t kIdProgressChild = 1111;

struct ProgressState {
  platform::Hwnd window, child, below;
  uint32_t total = 0;  // the bar's range
  uint32_t divisor = 1;
  uint64_t accumulated = 0;  // steps not yet shown
  uint32_t position = 0;
  bool text_mode = false, cancelled = false, cycling = false;
};

// Opens the window `width` pixels wide (0 or -1: 400) for `total` steps. 0 (also when one is
// open: nothing changes); 170 when its bar or text cannot be created.
Status ProgressOpen(int width, uint32_t total, bool text_mode = false);
// Advances by 1 (count 0) or by count / divisor, then runs pending messages. 0, or 122 once
// the user cancelled.
Status ProgressStep(uint32_t count);
// Shows a running text, opening the window in text mode when none is open. 0 or 122.
Status ProgressText(Val text);
void ProgressCaption(Val text);
void ProgressClose();
bool ProgressIsOpen();
// While the progress window is open, runs the window messages waiting now. Input meant for windows
// other than the progress window is dropped meanwhile, so that a running procedure only hears its
// Cancel. 122 once the user cancelled through the progress window, else 0.
Status ProgressPoll();

}  // namespace orv

#endif  // ORVALE_UI_PROGRESS_H
