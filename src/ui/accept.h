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

// How an Accept screen (from a list, or a screen of the AcceptRun task) runs in its window.
struct AcceptSession {
  platform::Hwnd window;
  bool in_top = false;            // READ: the window is not ours, a quit ends the loop
  bool preset = false;            // the screen was opened with an entry preset (text-slot group 34)
  uint16_t kind = 0;              // the accept kind whose application handler hears Ok (0: none)
  bool size_from_fields = false;  // flag 0x40: _LASTKEY is 4 while the window runs
  bool confirmed = false;         // out: Ok went through ON_CONFIRM$
  bool handled = false;           // out: the application's handler took the confirmation
  Status ended = 0;               // the handler's error that ends the screen
  bool modal = false;             // the window's loop runs
};

// Shows the Accept and waits for the person (or the INPUT file). 0 when confirmed; 122 when
// it ended without a confirming key; 163 for a definition that cannot be built.
Status AcceptCommand(const AcceptRequest& request);
// The current screen, shown in `session->window`, under the Accept action routine until it
// is confirmed or left; while the program reads its INPUT file, that file's next line fills
// and confirms it instead. 0 when confirmed with a confirming key; 122 otherwise.
Status AcceptScreenRun(AcceptSession* session);

// The confirmed values of the current screen into the variables FD$ names (screen-field
// variables excepted).
Status AcceptAssignValues();
// The current screen's identity and its fields' quoted values become the remembered ones
// (text slots (9, 6) and (9, 7)), as a confirmed Accept leaves them.
Status AcceptRemember();
// READ: the Accept inside the window on top, which keeps its other contents; it ends when
// that window's Ok posts a quit. A status of 128 or more, else 0.
Status AcceptInTopWindow(Val list);

}  // namespace orv

#endif  // ORVALE_UI_ACCEPT_H
