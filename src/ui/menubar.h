// A menu bar built entry by entry: pop-ups opened and closed as the menu's levels go, items
// appended to the innermost open pop-up (to the bar itself when none is open).
#ifndef ORVALE_UI_MENUBAR_H
#define ORVALE_UI_MENUBAR_H

#include <cstdint>
#include <vector>

#include "core/val.h"
#include "platform/types.h"

namespace orv {

class MenuBarBuilder {
 public:
  // Starts a new bar; false when the window system has no room for one.
  bool Start();
  // Opens a pop-up titled with the first comma field of `title`.
  Status Popup(Val title);
  // Appends an item with the first comma field of `title` as its text.
  Status Item(uint16_t id, Val title);
  // Closes the innermost open pop-up (nothing when none is open).
  Status Close();
  // The bar, with every pop-up still open closed; the caller owns it from then on.
  platform::Hmenu Finish();
  // Destroys a bar that was not handed on.
  ~MenuBarBuilder();

 private:
  platform::Hmenu bar_;
  std::vector<platform::Hmenu> open_;
};

}  // namespace orv

#endif  // ORVALE_UI_MENUBAR_H
