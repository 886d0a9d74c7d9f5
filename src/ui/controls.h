// The controls of a screen window, placed in cells of the screen geometry: labels, the edit
// control of a field, buttons, the "Ok" button and the status row.
#ifndef ORVALE_UI_CONTROLS_H
#define ORVALE_UI_CONTROLS_H

#include <cstdint>
#include <string_view>

#include "core/val.h"
#include "platform/types.h"

namespace orv {

// What the edit control of a screen field needs to know of the field.
struct EditSpec {
  char type = 'A';         // the field's type letter; 'P' is a password, 'L' a logical field
  bool read_only = false;  // edit mode 0, or the screen's begin field
  bool hidden = false;     // named in HIDDEN$: no control at all
  bool check_box = false;  // a logical field shown as a check box (_AUXSTAT bit 16)
  bool in_grid = false;    // edited inside a document's grid of lines
  uint16_t width = 1;      // display width in characters
  uint16_t max_len = 0;    // characters the field holds (0: as wide as it is shown)
};

// Columns a row may have past the screen's width, each with a label id of its own.
inline constexpr int kLabelColumnsPast = 256;
// A right-aligned label at (row, column) with id 4000 + row * columns + column (a label past
// the width gets an id of its own after those), replacing the control that had that id.
platform::Hwnd WinCreateLabel(platform::Hwnd window, int row, int col, std::string_view text);
// The edit control of screen field n (id 1999 + n) at pixel (x, y); null for a hidden field.
platform::Hwnd WinCreateEdit(platform::Hwnd window, uint16_t n, int x, int y,
                             const EditSpec& field);
// A push button; a caption that names an image file shows the file's name instead.
platform::Hwnd WinCreateButton(platform::Hwnd window, const platform::Rect& rect,
                               std::string_view caption, uint16_t id, bool image);
// The "Ok" button (id 3100) near the right end of the last row, unless the window has one.
platform::Hwnd WinCreateOkButton(platform::Hwnd window);
// The status row: flag 0x10 the status button (3101), 0x20 the first status field (1480),
// 0x40 the second (1481), to the full width.
void WinStatusBar(platform::Hwnd window, uint16_t flags);
// Puts a text into the child control `id`: 179 when there is none.
Status WinSetItemText(platform::Hwnd window, uint16_t id, std::string_view text);

}  // namespace orv

#endif  // ORVALE_UI_CONTROLS_H
