// The window table: the engine's windows in their stacking order, each with the screen it
// shows.
//
// 32 slots and an order of slot numbers, bottom first. A new window takes the lowest free slot
// and goes on top; a window entered again moves to the top with its new screen. Removing a
// window takes out that window's own entry of the order, wherever it stands, so that closing
// a window that is not on top never drops another from the order.
#ifndef ORVALE_UI_WINTABLE_H
#define ORVALE_UI_WINTABLE_H

#include <cstdint>

#include "platform/types.h"

namespace orv {

inline constexpr uint16_t kWinSlots = 32;
// Show states of a slot.
inline constexpr uint16_t kShowNormal = 0;
inline constexpr uint16_t kShowMaximised = 4;

struct WinTable {
  platform::Hwnd window[kWinSlots];  // null: a free slot
  int16_t screen[kWinSlots];         // the screen shown, -1 for none
  uint16_t show[kWinSlots];
  uint16_t order[kWinSlots];  // slot numbers, bottom first
  uint16_t depth = 0;         // entries of `order`

  WinTable() { WinTableReset(*this); }
  friend void WinTableReset(WinTable& t) {
    for (uint16_t i = 0; i < kWinSlots; ++i) {
      t.window[i] = platform::Hwnd{};
      t.screen[i] = -1;
      t.show[i] = kShowNormal;
      t.order[i] = 0;
    }
    t.depth = 0;
  }
};

// The top window, null when the table is empty.
platform::Hwnd WinTableTop(const WinTable& t);
// The slot of a window, -1 when it is not in the table.
int WinTableSlot(const WinTable& t, platform::Hwnd h);
// Enters the window with its screen on top of the order (see above). Returns false when the
// window is new and every slot is taken: it stays out of the table.
bool WinTablePush(WinTable& t, platform::Hwnd h, int16_t screen);
// Frees the window's slot and takes its entry out of the order. Returns false when it was not
// in the table.
bool WinTableRemove(WinTable& t, platform::Hwnd h);
// The screen recorded for the window, -1 when it is not in the table.
int16_t WinTableScreenOf(const WinTable& t, platform::Hwnd h);

}  // namespace orv

#endif  // ORVALE_UI_WINTABLE_H
