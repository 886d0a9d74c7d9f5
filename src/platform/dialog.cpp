// Dialog navigation.
#include "platform/dialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/focus.h"
#include "platform/geometry.h"
#include "platform/messages.h"
#include "platform/queue.h"
#include "platform/window.h"

namespace orv::platform {

// Keyboard handling for dialog windows. IsDialogMessage takes each WM_KEYDOWN aimed at a window
// under a root of a dialog class. Tab and the arrows become focus moves; Enter, Escape and button
// letters become a WM_COMMAND posted to the root. Tab order is the depth-first order of the tree,
// collected afresh on every key by TabStops; PushButtons and DefaultId walk the tree the same way.
// CreateDialogWindow builds a centred modal popup sized from client cells, and RunDialog runs its
// loop and then destroys the dialog if it still exists.
static void TabStops(WindowSystem& ws, Hwnd h, std::vector<Hwnd>* out) {
  for (Hwnd c : Children(ws, h)) {
    if ((GetStyle(ws, c) & WS_TABSTOP) && AcceptsInput(ws, c)) out->push_back(c);
    TabStops(ws, c, out);
  }
}

// Order wraps both ways. A from that is not a stop (including no focus) starts at the first stop
// going forward or the last going back. With stops A, B, C, forward from C gives A, and back from
// A gives (0+3-1)%3, which is C.
Hwnd NextTabStop(WindowSystem& ws, Hwnd root, Hwnd from, int dir) {
  std::vector<Hwnd> stops;
  TabStops(ws, root, &stops);
  if (stops.empty()) return {};
  auto it = std::find(stops.begin(), stops.end(), from);
  if (it == stops.end()) return dir > 0 ? stops.front() : stops.back();
  size_t i = size_t(it - stops.begin()), n = stops.size();
  return stops[dir > 0 ? (i + 1) % n : (i + n - 1) % n];
}

static bool IsPushButton(WindowSystem& ws, Hwnd h) {
  const Window* w = Lookup(ws, h);
  if (!w || w->cls->name != "BUTTON") return false;
  uint32_t type = w->style & BS_TYPEMASK;
  // Owner-drawn buttons count as push buttons here, for Enter and for button letters.
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW;
}

static void PushButtons(WindowSystem& ws, Hwnd h, std::vector<Hwnd>* out) {
  for (Hwnd c : Children(ws, h)) {
    if (IsPushButton(ws, c) && AcceptsInput(ws, c)) out->push_back(c);
    PushButtons(ws, c, out);
  }
}

// The id of the push button of `root` that the key of a letter or digit presses: one of the
// window system's button letters, else the first button whose caption starts with it
// (ignoring ASCII case). 0 when none.
static uint32_t ButtonOfLetter(WindowSystem& ws, Hwnd root, uintptr_t vk) {
  // Only key codes of capital letters and digits qualify; for these keys the code equals the
  // character.
  if (!((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))) return 0;
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
  char letter = char(vk);
  std::vector<Hwnd> buttons;
  PushButtons(ws, root, &buttons);
  // Entries in button_letters are tried first, and a letter wins only if a push button in this
  // dialog that accepts input carries its id.
  for (const auto& [l, id] : ws.button_letters)
    if (upper(l) == letter)
      for (Hwnd b : buttons)
        if (GetId(ws, b) == id) return id;
  for (Hwnd b : buttons) {
    std::string text = GetWindowText(ws, b);
    if (!text.empty() && upper(text[0]) == letter) return GetId(ws, b);
  }
  return 0;
}

// Depth-first, it returns the first default push button that accepts input; 0 when none, so Enter
// then falls back to IDOK.
static uint32_t DefaultId(WindowSystem& ws, Hwnd h) {
  for (Hwnd c : Children(ws, h)) {
    const Window* w = Lookup(ws, c);
    if (w && w->cls->name == "BUTTON" && (w->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON &&
        AcceptsInput(ws, c))
      return w->id;
    if (uint32_t id = DefaultId(ws, c)) return id;
  }
  return 0;
}

bool IsDialogMessage(WindowSystem& ws, const Msg& m) {
  if (m.message != WM_KEYDOWN) return false;
  Hwnd root = RootOf(ws, m.hwnd);
  const Window* r = Lookup(ws, root);
  if (!r || !(r->cls->flags & kClassDialog)) return false;
  // Only a focus inside this dialog counts; otherwise f stays empty.
  Hwnd f = ws.focus && RootOf(ws, ws.focus) == root ? ws.focus : Hwnd{};
  // The root itself is never asked for a dialog code.
  uint32_t code = f && f != root ? uint32_t(SendMessage(ws, f, WM_GETDLGCODE, m.wparam)) : 0;
  // A control that wants all keys receives every key, Tab and Enter included.
  if (code & DLGC_WANTALLKEYS) return false;
  bool ctrl = ws.keys[VK_CONTROL], alt = ws.keys[VK_MENU], shift = ws.keys[VK_SHIFT];
  switch (m.wparam) {
    case VK_TAB:
      if (ctrl || alt) return false;
      // Tab is consumed even when no stop exists to move to.
      if (Hwnd n = NextTabStop(ws, root, f, shift ? -1 : 1)) SetFocus(ws, n);
      return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      // Arrows move the focus only away from controls reporting DLGC_BUTTON; other controls keep
      // their arrow keys.
      if (!(code & DLGC_BUTTON)) return false;
      if (Hwnd n = NextTabStop(ws, root, f, m.wparam == VK_LEFT || m.wparam == VK_UP ? -1 : 1))
        SetFocus(ws, n);
      return true;
    case VK_RETURN: {
      // A focused push button answers Enter with its own id, otherwise the default button does,
      // and with neither the id is IDOK.
      uint32_t id = f && IsPushButton(ws, f) ? GetId(ws, f) : DefaultId(ws, root);
      PostMessage(ws, root, WM_COMMAND, MakeWParam(id ? id : uint32_t(IDOK), BN_CLICKED));
      return true;
    }
    case VK_ESCAPE:
      PostMessage(ws, root, WM_COMMAND, MakeWParam(IDCANCEL, BN_CLICKED));
      return true;
    default:
      // A letter presses the button it stands for, unless the focus takes characters.
      if (ctrl || alt || (code & DLGC_WANTCHARS)) return false;
      if (uint32_t id = ButtonOfLetter(ws, root, m.wparam)) {
        PostMessage(ws, root, WM_COMMAND, MakeWParam(id, BN_CLICKED));
        return true;
      }
      return false;
  }
}

Hwnd CreateDialogWindow(WindowSystem& ws, std::string_view cls, std::string_view title, int cols,
                        int rows, Hwnd owner, intptr_t user) {
  const Metrics& m = ws.metrics;
  // The outer rectangle for a client area of cols by rows cells, without a menu bar, clamped to
  // the work area and then centred.
  Rect r = OuterForClient(cols * m.cell_w, rows * m.cell_h, false, m);
  r.w = std::min(r.w, m.work_area.w);
  r.h = std::min(r.h, m.work_area.h);
  CentreOnDesktop(&r.x, &r.y, r.w, r.h, m);
  CreateParams p;
  p.class_name = cls;
  p.title = title;
  p.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
  p.rect = r;
  // With no owner given, the dialog belongs to the active window.
  p.parent = owner ? owner : ActiveWindow(ws);
  p.modal = true;
  p.user = user;
  return CreateWindow(ws, p);
}

Status RunDialog(WindowSystem& ws, Hwnd dlg) {
  Status st = RunLoop(ws, dlg);
  // The loop can end with the dialog already gone, so it is destroyed only if it is still a
  // window.
  if (IsWindow(ws, dlg)) DestroyWindow(ws, dlg);
  return st;
}

}  // namespace orv::platform
