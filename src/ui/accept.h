// The Accept command: a few values asked in a screen built from an inline definition list
// ("'Label:':'A30':VAR:default:target,..." then " /" and parameters), handed back as
// variable assignments, as a quoted value list (text slot (9, 7)) and as a selection
// condition (text slot (9, 1)).
//
// An Accept remembers its confirmed values under its identity (text slot (9, 6)): the next
// Accept with the same identity starts every field without a default from them. Password
// fields are never remembered, prefilled or written to the OUTPUT file. While the program
// reads its INPUT file, the next line of that file fills and confirms the screen without a
// person.
#ifndef ORVALE_UI_ACCEPT_H
#define ORVALE_UI_ACCEPT_H

#include <cstdint>

#include "core/val.h"
#include "platform/types.h"

namespace orv {

// Accept flags.
enum : uint16_t {
  kAcceptSizeFromFields = 0x40,  // the window as large as its fields
  kAcceptNoLabels = 0x80,        // the fields without their labels
};

struct AcceptRequest {
  Val title;
  Val list;
  uint16_t flags = 0;
  platform::Hwnd window;  // null: a dialog window of its own
};

// Shows the Accept and waits for the person (or the INPUT file). 0 when confirmed; 122 when
// it ended without a confirming key; 163 for a definition that cannot be built.
Status AcceptCommand(const AcceptRequest& request);
// READ: the Accept inside the window on top, which keeps its other contents; it ends when
// that window's Ok posts a quit. A status of 128 or more, else 0.
Status AcceptInTopWindow(Val list);

}  // namespace orv

#endif  // ORVALE_UI_ACCEPT_H
