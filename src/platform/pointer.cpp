// Pointer presses at desktop cells: hit-testing the windows and menus.
#include <algorithm>

#include "platform/compositor.h"
#include "platform/focus.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/messages.h"
#include "platform/queue.h"
#include "platform/window.h"

namespace orv::platform {

static bool Inside(const Rect& r, int x, int y) {
  return x >= r.x && y >= r.y && x < r.right() && y < r.bottom();
}

// The deepest visible child of `h` whose client cells hold (x, y), in the order the
// compositor draws them reversed (overlays first, later siblings before earlier ones).
static Hwnd ChildAt(const WindowSystem& ws, Hwnd h, int x, int y, int depth = 0) {
  if (depth > 64) return {};
  std::vector<Hwnd> kids = Children(ws, h);
  for (bool overlay : {true, false}) {
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
      const Window* w = Lookup(ws, *it);
      if (!w || !w->visible || w->overlay != overlay || !Inside(WindowCells(ws, *it), x, y))
        continue;
      Hwnd deeper = ChildAt(ws, *it, x, y, depth + 1);
      return deeper ? deeper : *it;
    }
  }
  return {};
}

void DeliverPointer(WindowSystem& ws, const InputEvent& ev) {
  ws.pointer_x = ev.x;
  ws.pointer_y = ev.y;
  if (ws.track.active) {
    MenuTrackClick(ws, ev.x, ev.y);
    return;
  }
  Hwnd top;
  for (auto it = ws.zorder.rbegin(); it != ws.zorder.rend() && !top; ++it) {
    const Window* w = Lookup(ws, *it);
    if (w && w->visible && Inside(WindowCells(ws, *it), ev.x, ev.y)) top = *it;
  }
  if (!top || !AcceptsInput(ws, top)) return;
  if (top != ActiveWindow(ws)) Activate(ws, top);
  const Window* w = Lookup(ws, top);
  Rect oc = WindowCells(ws, top);
  if (w && HasCaption(*w)) {
    if (ev.y == oc.y) return;
    if (w->menu && ev.y == oc.y + 1) {
      MenuBarClick(ws, top, ev.x - oc.x);
      return;
    }
  }
  Hwnd c = ChildAt(ws, top, ev.x, ev.y);
  if (!c || !AcceptsInput(ws, c)) return;
  // The middle of the cell, in the control's client pixels.
  int ox, oy;
  ClientOrigin(ws, c, &ox, &oy);
  const Metrics& m = ws.metrics;
  intptr_t pt = MakePoint(std::max(0, ev.x * m.cell_w + m.cell_w / 2 - ox),
                          std::max(0, ev.y * m.cell_h + m.cell_h / 2 - oy));
  auto post = [&](uint32_t msg) { ws.queue.push_back(Msg{c, msg, 0, pt, 0}); };
  if (ev.right) {
    post(WM_RBUTTONDOWN);
    post(WM_RBUTTONUP);
  } else if (ev.clicks >= 2) {
    post(WM_LBUTTONDBLCLK);
    post(WM_LBUTTONUP);
  } else {
    post(WM_LBUTTONDOWN);
    post(WM_LBUTTONUP);
  }
}

}  // namespace orv::platform
