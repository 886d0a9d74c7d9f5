// The pop-up menu: the items of a comma list at ids 1700, 1701, ..., opened with its left
// edge at the point a position routine gives and its bottom at that point's y.
#ifndef ORVALE_UI_POPUP_H
#define ORVALE_UI_POPUP_H

#include "core/val.h"
#include "platform/types.h"

namespace orv {

// A point on the desktop, in pixels.
struct PopupPoint {
  int x = 0, y = 0;
};
using PopupPosition = PopupPoint (*)();

// Where the pointer was last pressed (the desktop's top-left corner before any press).
PopupPoint PopupAtPointer();
// The screens' position: the bottom-right corner of the current field's control, or the
// pointer when the menu was asked for with the pointer or a command (last key code 4) or the
// field has no control.
PopupPoint PopupAtField();

// The chosen item (1-based), 0 when the menu closed without a choice or has no items. Null
// `owner`: the top window; null `position`: PopupAtPointer.
int PopupMenu(platform::Hwnd owner, Val items, PopupPosition position);

}  // namespace orv

#endif  // ORVALE_UI_POPUP_H
