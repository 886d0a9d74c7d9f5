// The selection window: one item of a comma list chosen from a list box or from a grid of
// buttons. The choice (1-based, 0 for none) is also left in _STAT.
#ifndef ORVALE_UI_SELECT_H
#define ORVALE_UI_SELECT_H

#include <cstdint>

#include "core/val.h"
#include "platform/types.h"

namespace orv {

enum : uint16_t {
  kSelectOwnWindow = 1,  // a window of its own (else the top window is used)
  kSelectListBox = 2,    // a list box (else buttons)
};
inline constexpr uint32_t kIdSelectList = 3350;
inline constexpr uint32_t kIdSelectFirstButton = 1500;

// The choice: 1-based, 0 when none was made or the list is empty, 0xFFFF for an empty title.
// `*window` receives the window the choice was made in (for SelectClose).
int SelectFromList(Val title, Val items, uint16_t flags, platform::Hwnd* window);
// Destroys the selection window by its handle, when it is still open.
void SelectClose(platform::Hwnd window);

// The button grid: columns and rows for n buttons in a client area of w by h pixels, and
// the buttons' size. Counts given as 0 are free. Always ends.
struct ButtonGrid {
  int cols = 0, rows = 0;
  int width = 200, height = 50;
};
ButtonGrid ButtonGridFor(int n, int w, int h, int cols, int rows);

}  // namespace orv

#endif  // ORVALE_UI_SELECT_H
