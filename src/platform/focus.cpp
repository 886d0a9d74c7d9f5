// Focus, enabling and the stacking order.
#include "platform/focus.h"

#include <algorithm>

#include "platform/messages.h"
#include "platform/window.h"

namespace orv::platform {

// Walks from `h` up through its parents: each window on the chain must be enabled, visible and not
// dying, and the answer is true only on reaching a window with no parent. A handle that Lookup
// cannot find, at the start or midway up the chain, gives false.
bool AcceptsInput(const WindowSystem& ws, Hwnd h) {
  const Window* w = Lookup(ws, h);
  while (w) {
    if (!w->enabled || !w->visible || w->dying) return false;
    if (!w->parent) return true;
    w = Lookup(ws, w->parent);
  }
  return false;
}

// The end of `zorder` is the topmost window (ActiveWindow scans from the back). A window that is
// absent, or already last, is left where it is.
static void Raise(WindowSystem& ws, Hwnd top) {
  auto it = std::find(ws.zorder.begin(), ws.zorder.end(), top);
  if (it == ws.zorder.end() || it + 1 == ws.zorder.end()) return;
  ws.zorder.erase(it);
  ws.zorder.push_back(top);
}

// Scrolls every scrolled ancestor of `h` (through WM_HSCROLL and WM_VSCROLL with
// SB_THUMBTRACK) so that `h` is shown, as a keyboard user cannot reach the scroll bars.
static void ScrollIntoView(WindowSystem& ws, Hwnd h) {
  for (const Window* c = Lookup(ws, h); c && c->parent; c = Lookup(ws, c->parent)) {
    Hwnd p = c->parent;
    const Window* pw = Lookup(ws, p);
    if (!pw) return;
    Rect client = ClientRect(ws, p);
    Rect r = c->rect;
    for (int bar = 0; bar < 2; ++bar) {
      const ScrollBar& b = bar ? pw->vbar : pw->hbar;
      if (!b.shown) continue;
      // For one axis, `lo` and `len` are the child's position and extent and `view` is the
      // parent's client extent. For example, with pos 0, view 100 and a child at 150 of length 20,
      // 170 > 100 moves pos to 70, so the child shows at 80..100.
      int lo = bar ? r.y : r.x, len = bar ? r.h : r.w, view = bar ? client.h : client.w;
      int pos = b.pos;
      if (lo + len > pos + view) pos = lo + len - view;
      if (lo < pos) pos = lo;
      pos = std::clamp(pos, b.min, b.max);
      if (pos != b.pos)
        SendMessage(ws, p, bar ? WM_VSCROLL : WM_HSCROLL, MakeWParam(SB_THUMBTRACK, uint32_t(pos)));
      // The scroll handler may have destroyed the parent, so it is looked up again before the next
      // bar uses it.
      if (!(pw = Lookup(ws, p))) return;
    }
  }
}

Hwnd SetFocus(WindowSystem& ws, Hwnd h) {
  Hwnd old = ws.focus;
  if (h == old) return old;
  if (h && !AcceptsInput(ws, h)) return {};
  // Bumping the serial before WM_KILLFOCUS lets the check below see whether that handler called
  // SetFocus itself.
  uint32_t serial = ++ws.focus_serial;
  // The focus is cleared first, so the WM_KILLFOCUS handler sees no focused window.
  ws.focus = {};
  if (IsWindow(ws, old)) SendMessage(ws, old, WM_KILLFOCUS, h.v);
  if (ws.focus_serial != serial) return old;  // the handler moved the focus itself
  if (!h) return old;
  if (!AcceptsInput(ws, h)) return old;  // the handler took `h` away
  ws.focus = h;
  Hwnd root = RootOf(ws, h);
  // Activate reads `last_focus` to restore the focus when this top-level window comes back.
  Lookup(ws, root)->last_focus = h;
  Raise(ws, root);
  ScrollIntoView(ws, h);
  // ScrollIntoView's scroll handlers may have moved the focus, so WM_SETFOCUS is sent only if `h`
  // still has it.
  if (ws.focus == h) SendMessage(ws, h, WM_SETFOCUS, old.v);
  return old;
}

Hwnd GetFocus(const WindowSystem& ws) {
  return ws.focus;
}

// Returns whether the window was disabled before the call. Disabling a window that is the focus,
// or an ancestor of it, drops the focus before WM_ENABLE is sent.
bool EnableWindow(WindowSystem& ws, Hwnd h, bool enable) {
  Window* w = Lookup(ws, h);
  if (!w) return false;
  bool was_disabled = !w->enabled;
  if (w->enabled == enable) return was_disabled;
  w->enabled = enable;
  if (!enable && ws.focus && IsDescendant(ws, h, ws.focus)) SetFocus(ws, {});
  SendMessage(ws, h, WM_ENABLE, enable ? 1 : 0);
  return was_disabled;
}

bool IsWindowEnabled(const WindowSystem& ws, Hwnd h) {
  const Window* w = Lookup(ws, h);
  return w && w->enabled;
}

// This is the topmost window that is visible and not dying. Whether it is enabled is not checked.
Hwnd ActiveWindow(const WindowSystem& ws) {
  for (auto it = ws.zorder.rbegin(); it != ws.zorder.rend(); ++it) {
    const Window* w = Lookup(ws, *it);
    if (w && w->visible && !w->dying) return *it;
  }
  return {};
}

void Activate(WindowSystem& ws, Hwnd h) {
  Window* w = Lookup(ws, h);
  if (!w || !IsTopLevel(*w)) return;
  Raise(ws, h);
  // The focus is already inside this window, so it stays where it is.
  if (ws.focus && RootOf(ws, ws.focus) == h) return;
  if (!AcceptsInput(ws, h)) {
    if (ws.focus) SetFocus(ws, {});
    return;
  }
  // The remembered focus is used only while it still exists, lies inside `h` and accepts input.
  // Otherwise `h` itself takes the focus.
  Hwnd target = w->last_focus;
  if (!IsWindow(ws, target) || !IsDescendant(ws, h, target) || !AcceptsInput(ws, target))
    target = h;
  SetFocus(ws, target);
}

void ActivateNext(WindowSystem& ws, Hwnd owner) {
  // The owner's top-level window is preferred. Otherwise the topmost window from ActiveWindow is
  // activated.
  Hwnd root = RootOf(ws, owner);
  if (root && AcceptsInput(ws, root)) {
    Activate(ws, root);
    return;
  }
  if (Hwnd top = ActiveWindow(ws)) Activate(ws, top);
}

const std::vector<Hwnd>& ZOrder(const WindowSystem& ws) {
  return ws.zorder;
}

}  // namespace orv::platform
