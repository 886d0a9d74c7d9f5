// The keys the status line names.
#include "platform/status_line.h"

#include "platform/focus.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace orv::platform {

bool SetStatusHint(WindowSystem& ws, Hwnd h, std::string_view text) {
  // The hint is kept on the top-level window that `h` belongs to (through RootOf), so a control
  // can set it for its whole dialog. StatusLine reads it from the active window.
  Window* w = Lookup(ws, RootOf(ws, h));
  if (!w) return false;
  w->status_hint = std::string(text);
  return true;
}

// A push button is a window of class BUTTON whose type bits are BS_PUSHBUTTON or BS_DEFPUSHBUTTON.
// Check boxes and other button types fall through to the IDOK caption.
static bool IsPushButton(WindowSystem& ws, Hwnd h) {
  const Window* w = Lookup(ws, h);
  if (!w || w->cls->name != "BUTTON") return false;
  uint32_t type = w->style & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

std::string StatusLine(WindowSystem& ws) {
  // While a menu is tracked, its keys replace everything else, even a window's own hint.
  if (ws.track.active) return "Arrows Move  Enter Choose  Esc Close";
  Hwnd front = ActiveWindow(ws);
  const Window* w = Lookup(ws, front);
  if (!w) return "";
  if (!w->status_hint.empty()) return w->status_hint;
  std::string keys;
  // Entries are joined by two spaces. For example, a modal dialog-class window with no menu bar,
  // no push button focused and default captions gives "Tab Next  Enter OK  Esc Cancel".
  auto add = [&](const std::string& k) { keys += (keys.empty() ? "" : "  ") + k; };
  if (w->menu) add("F10 Menu");
  if (w->cls->flags & kClassDialog) add("Tab Next");
  if (w->modal) {
    // Enter presses the focused push button, else the dialog's default one.
    std::string enter =
        IsPushButton(ws, ws.focus) ? GetWindowText(ws, ws.focus) : ButtonCaption(ws, IDOK);
    add("Enter " + enter);
    add("Esc " + ButtonCaption(ws, IDCANCEL));
  } else {
    add("Esc Close");
  }
  return keys;
}

}  // namespace orv::platform
