// Drawing the window tree into cells, and the text views of screen and tree.
#include "platform/compositor.h"

#include <algorithm>
#include <cstdio>

#include "platform/focus.h"
#include "platform/menu.h"
#include "platform/messages.h"
#include "platform/status_line.h"
#include "platform/window.h"

namespace orv::platform {

// Turns the window system's state into a cell grid. Compose resets the grid to the desktop size
// and draws each visible top-level window in z-order, with DrawTopLevel laying down its frame,
// caption and menu bar before PaintTree recurses through the window's children. PaintTree sends
// WM_PAINT with a PaintContext whose canvas is clipped to the client cells intersected with the
// parent's clip. It then tags control cells with roles and colours, paints ordinary children
// before overlay children, and adds scroll bars and dimming. After each message the handle is
// looked up again, so a window no longer valid is not touched. Snapshot and DumpTree give text
// views of the grid and of the tree.
static Rect ClientCells(const WindowSystem& ws, Hwnd h) {
  int x, y;
  ClientOrigin(ws, h, &x, &y);
  Rect c = ClientRect(ws, h);
  return CellsOf(Rect{x, y, c.w, c.h}, ws.metrics);
}

// A top-level window is measured by its whole outer rectangle, a child only by its client area. An
// unknown handle gives an empty rectangle.
Rect WindowCells(const WindowSystem& ws, Hwnd h) {
  const Window* w = Lookup(ws, h);
  if (!w) return {};
  if (IsTopLevel(*w)) return CellsOf(w->rect, ws.metrics);
  return ClientCells(ws, h);
}

static void DrawScrollBars(WindowSystem& ws, const Window& w, Canvas desk) {
  int x, y;
  ClientOrigin(ws, w.self, &x, &y);
  Rect c = ClientRect(ws, w.self);
  int bar = ws.metrics.scroll_bar;
  // Thumb offset in a bar of len cells, counted from its first cell; the two end cells hold the
  // arrows, so the thumb runs from 1 to len-2. For example, len 10, min 0, max 100 and pos 50 give
  // 1 + 50*7/100 = 4, and pos at max gives 8, the cell before the arrow. The 64-bit product keeps
  // wide ranges from overflowing.
  auto thumb = [](const ScrollBar& b, int len) {
    if (len <= 2 || b.max <= b.min) return 1;
    return 1 + int(int64_t(b.pos - b.min) * (len - 3) / (b.max - b.min));
  };
  if (w.vbar.shown) {
    // The vertical bar is the bar-wide strip just right of the client area, converted to cells,
    // and is drawn in the middle column of that strip.
    Rect r = CellsOf(Rect{x + c.w, y, bar, c.h}, ws.metrics);
    int mid = r.x + r.w / 2;
    desk.Fill(r, ' ', 0);
    // The track is filled with ':' and both ends are then overwritten by arrows; in a one-row bar
    // the 'v' lands on the '^'.
    for (int i = 0; i < r.h; ++i) desk.Put(mid, r.y + i, ':', 0);
    desk.Put(mid, r.y, '^', 0);
    desk.Put(mid, r.bottom() - 1, 'v', 0);
    if (r.h > 2) desk.Put(mid, r.y + thumb(w.vbar, r.h), '#', 0);
  }
  if (w.hbar.shown) {
    // The horizontal bar lies just below the client area and spans only the client width.
    Rect r = CellsOf(Rect{x, y + c.h, c.w, bar}, ws.metrics);
    desk.Fill(r, ' ', 0);
    for (int i = 0; i < r.w; ++i) desk.Put(r.x + i, r.y, '-', 0);
    desk.Put(r.x, r.y, '<', 0);
    desk.Put(r.right() - 1, r.y, '>', 0);
    if (r.w > 2) desk.Put(r.x + thumb(w.hbar, r.w), r.y, '#', 0);
  }
}

// The role of a control's cells; kDesktop leaves them to the window's role.
static Role ControlRole(const Window& w, bool focused) {
  const std::string& cls = w.cls->name;
  if (cls == "EDIT") {
    // Read-only and multi-line edits get no field role, so they keep the colouring of the window
    // around them.
    if (w.style & (ES_READONLY | ES_MULTILINE)) return Role::kDesktop;
    return focused ? Role::kFieldFocus : Role::kField;
  }
  if (cls == "COMBOBOX") return focused ? Role::kFieldFocus : Role::kField;
  if (cls == "LISTBOX" || cls == "SysListView32") return Role::kList;
  if (cls == "BUTTON") {
    uint32_t type = w.style & BS_TYPEMASK;
    // Only push buttons get a button role; check boxes and other button types fall through to
    // kDesktop.
    if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON)
      return focused ? Role::kButtonFocus : Role::kButton;
  }
  return Role::kDesktop;
}

static void PaintTree(WindowSystem& ws, CellGrid* grid, Hwnd h, const Rect& clip) {
  const Window* w = Lookup(ws, h);
  if (!w || !w->visible) return;
  Rect cr = ClientCells(ws, h);
  Rect inner = Intersect(cr, clip);
  // The canvas origin is the client's top-left cell, so WM_PAINT handlers draw in client
  // coordinates, while every write is clipped to inner.
  PaintContext pc{Canvas(grid, inner, cr.x, cr.y), cr.w, cr.h, ws.focus == h, true};
  // A window paints as enabled only if it and every ancestor up the parent chain are enabled.
  for (const Window* a = w; a; a = Lookup(ws, a->parent))
    if (!a->enabled) pc.enabled = false;
  SendMessage(ws, h, WM_PAINT, 0, reinterpret_cast<intptr_t>(&pc));
  if ((w = Lookup(ws, h)) && !IsTopLevel(*w)) {
    Role role = ControlRole(*w, ws.focus == h);
    // This canvas has origin 0,0, so roles and colours are set in desktop cells, the same frame as
    // cr.
    Canvas cells(grid, inner, 0, 0);
    Rect r = cr;
    if (w->cls->name == "COMBOBOX") {
      // The head is a field; the list below it shows only while dropped down.
      if (w->overlay) cells.SetRole(Rect{cr.x, cr.y + 1, cr.w, cr.h - 1}, Role::kList);
      // Only the head row keeps the field role and any custom colours.
      r.h = 1;
    }
    if (role != Role::kDesktop) cells.SetRole(r, role);
    if (w->fg >= 0 || w->bg >= 0) cells.SetColours(r, w->fg, w->bg);
  }
  std::vector<Hwnd> kids = Children(ws, h);
  // Two passes over the children: ordinary ones first, then overlays such as a dropped-down list,
  // so overlays end up on top of their siblings.
  for (bool overlay : {false, true})
    for (Hwnd c : kids)
      if (const Window* cw = Lookup(ws, c); cw && cw->overlay == overlay)
        PaintTree(ws, grid, c, inner);
  w = Lookup(ws, h);
  if (!w) return;
  Canvas desk(grid, clip, 0, 0);
  // A child's scroll bars lie outside its client area, so they are drawn with the parent's clip
  // rather than inner; a top-level window's bars are drawn by DrawTopLevel.
  if (!IsTopLevel(*w)) DrawScrollBars(ws, *w, desk);
  if (!w->enabled) desk.AddAttr(Intersect(WindowCells(ws, h), clip), kAttrDim);
}

// Draws one top-level window over everything below it; active selects a bold frame and a caption
// of '='.
static void DrawTopLevel(WindowSystem& ws, CellGrid* grid, Hwnd h, bool active) {
  const Window* w = Lookup(ws, h);
  Rect all{0, 0, grid->w, grid->h};
  Canvas desk(grid, all, 0, 0);
  Rect oc = CellsOf(w->rect, ws.metrics);
  // The frame lies on the desktop cells around the window, so a window that fills the
  // desktop shows none and the client area keeps its cells.
  Role body = w->modal ? Role::kDialog : Role::kWindow;
  Rect framed{oc.x - 1, oc.y - 1, oc.w + 2, oc.h + 2};
  desk.Fill(framed, ' ', 0);
  desk.Frame(framed, active ? kAttrBold : 0);
  desk.SetRole(framed, body);
  if (HasCaption(*w)) {
    uint8_t attr = kAttrReverse | (active ? kAttrBold : 0);
    desk.Fill(Rect{oc.x, oc.y, oc.w, 1}, active ? '=' : '-', attr);
    desk.SetRole(Rect{oc.x, oc.y, oc.w, 1}, active ? Role::kCaption : Role::kCaptionInactive);
    std::string title = " " + w->text + " ";
    // A title wider than the window is cut to the window's width, so the centring offset is never
    // negative. For example, width 10 and the text Report give " Report " (8 chars), starting one
    // column in.
    if (int(title.size()) > oc.w) title.resize(size_t(std::max(0, oc.w)));
    desk.Text(oc.x + (oc.w - int(title.size())) / 2, oc.y, title, attr);
    // The menu bar takes the row just under the caption.
    if (w->menu) DrawMenuBar(ws, h, desk.Sub(Rect{oc.x, oc.y + 1, oc.w, 1}), oc.w);
  }
  PaintTree(ws, grid, h, Intersect(oc, all));
  // The window's own scroll bars are drawn after its children, clipped to the window's cells.
  if ((w = Lookup(ws, h))) DrawScrollBars(ws, *w, Canvas(grid, Intersect(oc, all), 0, 0));
}

void Compose(WindowSystem& ws, CellGrid* grid, Rect* focus) {
  int cols, rows;
  DesktopCells(ws.metrics, &cols, &rows);
  grid->Reset(cols, rows);
  Hwnd active = ActiveWindow(ws);
  // The loop runs over a copy of the z-order, so changes to ws.zorder during painting cannot
  // disturb it.
  for (Hwnd h : std::vector<Hwnd>(ws.zorder)) {
    const Window* w = Lookup(ws, h);
    if (w && w->visible) DrawTopLevel(ws, grid, h, h == active);
  }
  // Tracked menus are drawn after all windows, so they cover them.
  DrawTrackedMenus(ws, grid);
  grid->status = StatusLine(ws);
  *focus = ws.focus ? WindowCells(ws, ws.focus) : Rect{};
}

// Composes into a throwaway grid; the focus rectangle is discarded.
std::string Snapshot(WindowSystem& ws) {
  CellGrid g;
  Rect f;
  Compose(ws, &g, &f);
  return g.Text();
}

static void DumpOne(const WindowSystem& ws, Hwnd h, int depth, Hwnd active, std::string* out) {
  const Window* w = Lookup(ws, h);
  if (!w) return;
  char buf[160];
  // The slot is the low 16 bits of the handle value, and indentation is two spaces per depth.
  std::snprintf(buf, sizeof buf, "%*s#%u %s", depth * 2, "", unsigned(h.v & 0xFFFF),
                w->cls->name.c_str());
  *out += buf;
  if (w->id) *out += " id=" + std::to_string(w->id);
  *out += " \"";
  // A password's characters are never written out, here no more than on the screen.
  bool hide = w->cls->name == "EDIT" && (w->style & ES_PASSWORD);
  // Control characters below 0x20 show as '?', so each window stays on a single line.
  for (unsigned char c : w->text) *out += hide ? '*' : c < 0x20 ? '?' : char(c);
  std::snprintf(buf, sizeof buf, "\" %d,%d %dx%d", w->rect.x, w->rect.y, w->rect.w, w->rect.h);
  *out += buf;
  if (w->fg >= 0 || w->bg >= 0)
    *out += " colours=" + std::to_string(w->fg) + "/" + std::to_string(w->bg);
  if (!w->visible) *out += " hidden";
  if (!w->enabled) *out += " disabled";
  if (ws.focus == h) *out += " focus";
  if (active == h) *out += " active";
  *out += '\n';
  // Children are listed whether or not they are visible.
  for (Hwnd c : w->children) DumpOne(ws, c, depth + 1, active, out);
}

std::string DumpTree(const WindowSystem& ws) {
  std::string out;
  Hwnd active = ActiveWindow(ws);
  for (Hwnd h : ws.zorder) DumpOne(ws, h, 0, active, &out);
  return out;
}

}  // namespace orv::platform
