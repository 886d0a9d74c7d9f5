// Menus and their keyboard tracking.
#include "platform/menu.h"

#include <algorithm>

#include "core/cp1252.h"
#include "platform/focus.h"
#include "platform/messages.h"
#include "platform/queue.h"
#include "platform/window.h"

namespace orv::platform {

// Reuses the first dead slot, or appends one when none is dead.
Hmenu CreateMenu(WindowSystem& ws) {
  size_t slot = 0;
  while (slot < ws.menus.size() && ws.menus[slot].live) ++slot;
  if (slot == ws.menus.size()) ws.menus.emplace_back();
  // The slot plus one must fit in the low 16 bits of the handle.
  if (slot >= 0xFFFF) return {};
  Menu& m = ws.menus[slot];
  m.live = true;
  m.items.clear();
  // The slot is stored plus one, so a live handle is never zero. For example, slot 2 with
  // generation 3 gives 0x00030003.
  return Hmenu{(uint32_t(m.gen) << 16) | uint32_t(slot + 1)};
}

// A handle from a destroyed menu fails here, because destroying bumps the slot's generation.
Menu* LookupMenu(WindowSystem& ws, Hmenu h) {
  uint32_t slot = h.v & 0xFFFF;
  if (slot == 0 || slot > ws.menus.size()) return nullptr;
  Menu& m = ws.menus[slot - 1];
  return m.live && m.gen == (h.v >> 16) ? &m : nullptr;
}

bool AppendMenuItem(WindowSystem& ws, Hmenu h, std::string_view text, uint32_t id) {
  Menu* m = LookupMenu(ws, h);
  if (!m) return false;
  m->items.push_back(MenuItem{std::string(text), id, {}, false, true});
  return true;
}

bool AppendSubMenu(WindowSystem& ws, Hmenu h, std::string_view text, Hmenu sub) {
  Menu* m = LookupMenu(ws, h);
  // A menu cannot be its own pop-up, and both handles must be live.
  if (!m || !LookupMenu(ws, sub) || sub == h) return false;
  m->items.push_back(MenuItem{std::string(text), 0, sub, false, true});
  return true;
}

bool AppendSeparator(WindowSystem& ws, Hmenu h) {
  Menu* m = LookupMenu(ws, h);
  if (!m) return false;
  m->items.push_back(MenuItem{"", 0, {}, true, false});
  return true;
}

// The depth limit bounds the search when pop-ups lead back to a menu already on the path.
// Separators are never matched, and pop-up items are searched through instead of being matched by
// id.
static MenuItem* FindItem(WindowSystem& ws, Hmenu h, uint32_t id, int depth = 0) {
  Menu* m = LookupMenu(ws, h);
  if (!m || depth > 16) return nullptr;
  for (MenuItem& it : m->items) {
    if (it.popup) {
      if (MenuItem* f = FindItem(ws, it.popup, id, depth + 1)) return f;
    } else if (!it.separator && it.id == id) {
      return &it;
    }
  }
  return nullptr;
}

bool EnableMenuItem(WindowSystem& ws, Hmenu h, uint32_t id, bool enable) {
  MenuItem* it = FindItem(ws, h, id);
  if (!it) return false;
  it->enabled = enable;
  return true;
}

bool DestroyMenu(WindowSystem& ws, Hmenu h) {
  Menu* m = LookupMenu(ws, h);
  if (!m) return false;
  // Items are moved out before the slot is marked dead, and the sub-menus are then destroyed one
  // by one. Sub-menus already destroyed fail LookupMenu and end the recursion.
  std::vector<MenuItem> items = std::move(m->items);
  m->live = false;
  m->items.clear();
  // The generation wraps to 1 instead of 0.
  if (++m->gen == 0) m->gen = 1;
  for (const MenuItem& it : items)
    if (it.popup) DestroyMenu(ws, it.popup);
  return true;
}

bool SetMenu(WindowSystem& ws, Hwnd h, Hmenu m) {
  Window* w = Lookup(ws, h);
  // Only top-level windows take a menu. A null menu is allowed and removes the current one.
  if (!w || !IsTopLevel(*w) || (m && !LookupMenu(ws, m))) return false;
  // A replaced menu is destroyed, so the window owns the menu it is given.
  if (w->menu && w->menu != m) DestroyMenu(ws, w->menu);
  w->menu = m;
  return true;
}

Hmenu GetMenu(const WindowSystem& ws, Hwnd h) {
  const Window* w = Lookup(ws, h);
  return w ? w->menu : Hmenu{};
}

// The menu shown at tracking level k.
static Hmenu LevelMenu(WindowSystem& ws, size_t k) {
  // Level 0 is the root menu. Each later level is the pop-up of the item highlighted one level up,
  // and a bad index gives a null handle.
  Hmenu m = ws.track.root;
  for (size_t i = 0; i < k; ++i) {
    Menu* mm = LookupMenu(ws, m);
    if (!mm || ws.track.path[i] < 0 || size_t(ws.track.path[i]) >= mm->items.size()) return {};
    m = mm->items[size_t(ws.track.path[i])].popup;
  }
  return m;
}

static void EndTrack(WindowSystem& ws, uint32_t chosen) {
  MenuTrack& t = ws.track;
  t.active = false;
  t.chosen = chosen;
  // A pop-up menu's command is posted once its loop has ended (TrackPopupMenu); the loop
  // tracking it waits for a message, so an end without a posted command (a choice returned,
  // or the menu closed) wakes it with an empty one.
  if (chosen && t.bar)
    PostMessage(ws, t.owner, WM_COMMAND, MakeWParam(chosen, 0), 0);
  else
    PostMessage(ws, {}, WM_NULL, 0, 0);
}

void MenuTrackCancel(WindowSystem& ws) {
  if (ws.track.active) EndTrack(ws, 0);
}

static int FirstSelectable(const Menu& m) {
  for (size_t i = 0; i < m.items.size(); ++i)
    if (!m.items[i].separator) return int(i);
  return -1;
}

// Opens the pop-up of the highlighted item of the deepest level.
static void OpenLevel(WindowSystem& ws) {
  // The menu under the highlight of the deepest level. An item without a pop-up gives a null
  // handle, and nothing opens.
  Hmenu sub = LevelMenu(ws, ws.track.path.size());
  Menu* m = LookupMenu(ws, sub);
  if (!m || m->items.empty()) return;
  // A menu made only of separators opens with nothing highlighted (-1).
  ws.track.path.push_back(FirstSelectable(*m));
}

static void Activate(WindowSystem& ws, const MenuItem& it) {
  // Opening a pop-up keeps tracking going. A disabled item, or a separator, does nothing.
  if (it.popup) {
    OpenLevel(ws);
  } else if (it.enabled && !it.separator) {
    EndTrack(ws, it.id);
  }
}

bool OpenMenuBar(WindowSystem& ws, Hwnd h, uint8_t letter) {
  Menu* bar = LookupMenu(ws, GetMenu(ws, h));
  if (ws.track.active || !bar || bar->items.empty() || !AcceptsInput(ws, h)) return false;
  // With no letter the first title is highlighted without being opened. With a letter, the first
  // title starting with that letter (ignoring case) is opened.
  int pick = 0;
  if (letter) {
    pick = -1;
    for (size_t i = 0; i < bar->items.size() && pick < 0; ++i)
      if (!bar->items[i].text.empty() &&
          Cp1252Upper(uint8_t(bar->items[i].text[0])) == Cp1252Upper(letter))
        pick = int(i);
    if (pick < 0) return false;
  }
  // Clears any state left from an earlier tracking before this one starts.
  ws.track = MenuTrack{};
  ws.track.active = true;
  ws.track.bar = true;
  ws.track.owner = h;
  ws.track.root = GetMenu(ws, h);
  ws.track.path = {pick};
  if (letter) Activate(ws, bar->items[size_t(pick)]);
  return true;
}

// Steps in `dir` with wrap-around, skipping separators. The n-step bound ends the loop when every
// item is a separator.
static void Move(const Menu& m, int* sel, int dir) {
  int n = int(m.items.size());
  for (int step = 0; step < n; ++step) {
    *sel = (*sel + dir + n) % n;
    if (!m.items[size_t(*sel)].separator) return;
  }
}

bool MenuTrackKey(WindowSystem& ws, uint16_t vk, uint8_t ch) {
  MenuTrack& t = ws.track;
  if (!t.active) return false;
  size_t depth = t.path.size();
  // The menu of the deepest open level, whose highlight is the last path entry.
  Menu* cur = LookupMenu(ws, LevelMenu(ws, depth - 1));
  Menu* bar = t.bar ? LookupMenu(ws, t.root) : nullptr;
  if (!cur) {
    MenuTrackCancel(ws);
    return true;
  }
  // On the bar level, Up and Down do not move the highlight. Down opens the title's pop-up
  // instead.
  bool on_bar = t.bar && depth == 1;
  int& sel = t.path.back();
  switch (vk) {
    case VK_ESCAPE:
      // Escape closes only the deepest pop-up. On the first level it ends tracking.
      if (depth > 1)
        t.path.pop_back();
      else
        MenuTrackCancel(ws);
      return true;
    case VK_UP:
    case VK_DOWN:
      if (on_bar) {
        if (vk == VK_DOWN) OpenLevel(ws);
      } else {
        Move(*cur, &sel, vk == VK_UP ? -1 : 1);
      }
      return true;
    case VK_LEFT:
    case VK_RIGHT: {
      bool right = vk == VK_RIGHT;
      // Right opens a pop-up item's sub-menu when inside a pop-up.
      if (right && !on_bar && sel >= 0 && cur->items[size_t(sel)].popup) {
        OpenLevel(ws);
        return true;
      }
      // Left closes a sub-menu, but not the first pop-up under a bar title.
      if (!right && depth > (t.bar ? 2u : 1u)) {
        t.path.pop_back();
        return true;
      }
      // Otherwise Left or Right moves to the next bar title, and opens its pop-up when one was
      // open before.
      if (bar) {
        bool was_open = depth > 1;
        t.path.resize(1);
        Move(*bar, &t.path[0], right ? 1 : -1);
        if (was_open) OpenLevel(ws);
      }
      return true;
    }
    case VK_RETURN:
      if (sel >= 0 && size_t(sel) < cur->items.size()) Activate(ws, cur->items[size_t(sel)]);
      return true;
    default:
      break;
  }
  // A printable character picks the first item of the current level whose text starts with it,
  // ignoring case, and activates it.
  if (ch > ' ') {
    for (size_t i = 0; i < cur->items.size(); ++i) {
      const MenuItem& it = cur->items[i];
      if (!it.text.empty() && Cp1252Upper(uint8_t(it.text[0])) == Cp1252Upper(ch)) {
        sel = int(i);
        Activate(ws, cur->items[i]);
        break;
      }
    }
  }
  return true;
}

bool MenuChoose(WindowSystem& ws, uint32_t id) {
  // While tracking, the id must be an enabled item of the tracked menu. Otherwise it must be one
  // of the active window's menu, and a WM_COMMAND is posted to that window.
  if (ws.track.active) {
    MenuItem* it = FindItem(ws, ws.track.root, id);
    if (!it || !it->enabled) return false;
    EndTrack(ws, id);
    return true;
  }
  Hwnd act = ActiveWindow(ws);
  MenuItem* it = FindItem(ws, GetMenu(ws, act), id);
  if (!it || !it->enabled || !AcceptsInput(ws, act)) return false;
  PostMessage(ws, act, WM_COMMAND, MakeWParam(id, 0), 0);
  return true;
}

uint32_t TrackPopupMenu(WindowSystem& ws, Hmenu m, uint32_t flags, int x, int y, Hwnd owner) {
  Menu* menu = LookupMenu(ws, m);
  if (ws.track.active || !menu || menu->items.empty()) return 0;
  ws.track = MenuTrack{};
  ws.track.active = true;
  // With TPM_RETURNCMD the choice is returned instead of posted.
  ws.track.return_cmd = flags & TPM_RETURNCMD;
  ws.track.owner = owner;
  ws.track.root = m;
  ws.track.path = {FirstSelectable(*menu)};
  ws.track.x = CellOf(x, ws.metrics.cell_w);
  // The box takes one row per item plus two frame rows. With TPM_BOTTOMALIGN, its bottom edge sits
  // at y.
  int rows = int(menu->items.size()) + 2;
  int cy = CellOf(y, ws.metrics.cell_h);
  ws.track.y = flags & TPM_BOTTOMALIGN ? cy - rows : cy;
  LoopScope scope(ws);
  // Runs a nested message loop until EndTrack clears `active`. EndTrack's posted message wakes
  // GetMessage after a choice or a close.
  while (ws.track.active) {
    Msg msg;
    // A quit or error from GetMessage ends tracking with no choice.
    if (GetMessage(ws, &msg, {}) <= 0) {
      MenuTrackCancel(ws);
      break;
    }
    TranslateMessage(ws, msg);
    DispatchMessage(ws, msg);
  }
  uint32_t chosen = ws.track.chosen;
  if (ws.track.return_cmd) return chosen;
  if (chosen) PostMessage(ws, owner, WM_COMMAND, MakeWParam(chosen, 0), 0);
  // Without TPM_RETURNCMD the answer is 1 when a command was chosen and posted, else 0.
  return chosen ? 1 : 0;
}

static int TitleX(const Menu& bar, size_t i) {
  int x = 1;
  // Titles start at column 1, and each takes its text plus two cells. With "File" and "Edit",
  // title 1 starts at 1 + 4 + 2 = 7.
  for (size_t k = 0; k < i && k < bar.items.size(); ++k) x += int(bar.items[k].text.size()) + 2;
  return x;
}

void DrawMenuBar(WindowSystem& ws, Hwnd h, Canvas c, int width) {
  Menu* bar = LookupMenu(ws, GetMenu(ws, h));
  if (!bar) return;
  c.Fill(Rect{0, 0, width, 1}, ' ', 0);
  c.SetRole(Rect{0, 0, width, 1}, Role::kMenuBar);
  bool tracked = ws.track.active && ws.track.bar && ws.track.owner == h;
  for (size_t i = 0; i < bar->items.size(); ++i) {
    const MenuItem& it = bar->items[i];
    // Only the bar being tracked for this window shows a highlighted title.
    uint8_t attr = tracked && ws.track.path[0] == int(i) ? kAttrReverse : 0;
    // Pop-up titles are never dimmed, but disabled command titles are.
    if (!it.enabled && !it.popup) attr |= kAttrDim;
    c.Text(TitleX(*bar, i), 0, it.text, attr);
  }
}

namespace {
// Where an open pop-up box lies on the desktop, in cells.
struct Box {
  Menu* menu = nullptr;
  Rect r;
};

int BoxWidth(const Menu& m) {
  int w = 4;
  // Items get a frame and a space on each side (4 cells), plus 2 cells for the '>' mark of a
  // pop-up. The box is never narrower than 4.
  for (const MenuItem& it : m.items) w = std::max(w, int(it.text.size()) + 4 + (it.popup ? 2 : 0));
  return w;
}

// The boxes of the tracked menus, one per open level, on a desktop of grid_w by grid_h cells.
std::vector<Box> TrackedBoxes(WindowSystem& ws, int grid_w, int grid_h) {
  std::vector<Box> out;
  const MenuTrack& t = ws.track;
  if (!t.active) return out;
  int x = t.x, y = t.y;
  size_t first = 0;
  if (t.bar) {
    const Window* w = Lookup(ws, t.owner);
    Menu* bar = LookupMenu(ws, t.root);
    if (!w || !bar) return out;
    Rect oc = CellsOf(w->rect, ws.metrics);
    // A bar menu's first pop-up opens one cell left of its title, two rows below the owner's top.
    // The bar itself is the row below that top.
    x = oc.x + TitleX(*bar, size_t(std::max(0, t.path[0]))) - 1;
    y = oc.y + 2;
    first = 1;
  }
  // The boxes are kept inside the grid. Each sub-menu starts on its parent's right frame column,
  // level with the parent's highlighted item.
  for (size_t k = first; k < t.path.size(); ++k) {
    Menu* m = LookupMenu(ws, LevelMenu(ws, k));
    if (!m) break;
    int w = BoxWidth(*m), h = int(m->items.size()) + 2;
    Rect r{std::clamp(x, 0, std::max(0, grid_w - w)), std::clamp(y, 0, std::max(0, grid_h - h)), w,
           h};
    out.push_back(Box{m, r});
    x = r.x + w - 1;
    // For example, a box at x 10, width 12, with item 2 highlighted, puts the next box at x 21 and
    // y r.y + 3.
    y = r.y + std::max(0, t.path[k]) + 1;
  }
  return out;
}

void DrawBox(CellGrid* grid, const Menu& m, const Rect& r, int sel) {
  Canvas c(grid, Rect{0, 0, grid->w, grid->h}, r.x, r.y);
  int w = r.w, h = r.h;
  c.Fill(Rect{0, 0, w, h}, ' ', 0);
  c.SetRole(Rect{0, 0, w, h}, Role::kMenu);
  c.Frame(Rect{0, 0, w, h}, 0);
  for (size_t i = 0; i < m.items.size(); ++i) {
    // Row 0 is the top frame, so item i is drawn on row i + 1.
    int row = int(i) + 1;
    const MenuItem& it = m.items[i];
    if (it.separator) {
      c.HLine(1, row, w - 2, 0);
      continue;
    }
    uint8_t attr = (int(i) == sel ? kAttrReverse : 0) | (it.enabled ? 0 : kAttrDim);
    c.Fill(Rect{1, row, w - 2, 1}, ' ', attr);
    c.Text(2, row, it.text, attr);
    if (it.popup) c.Put(w - 3, row, '>', attr);
  }
}
}  // namespace

void DrawTrackedMenus(WindowSystem& ws, CellGrid* grid) {
  std::vector<Box> boxes = TrackedBoxes(ws, grid->w, grid->h);
  size_t first = ws.track.bar ? 1 : 0;
  for (size_t k = 0; k < boxes.size(); ++k)
    DrawBox(grid, *boxes[k].menu, boxes[k].r, ws.track.path[first + k]);
}

static bool Inside(const Rect& r, int x, int y) {
  return x >= r.x && y >= r.y && x < r.right() && y < r.bottom();
}

// The bar title at column `col` of the bar row (-1: none).
static int TitleAt(const Menu& bar, int col) {
  for (size_t i = 0; i < bar.items.size(); ++i) {
    int x = TitleX(bar, i);
    // A hit covers the title plus one cell on each side. This matches the two cells TitleX allows
    // between titles.
    if (col >= x - 1 && col < x + int(bar.items[i].text.size()) + 1) return int(i);
  }
  return -1;
}

bool MenuBarClick(WindowSystem& ws, Hwnd h, int col) {
  Menu* bar = LookupMenu(ws, GetMenu(ws, h));
  if (!bar || ws.track.active || !AcceptsInput(ws, h)) return false;
  int i = TitleAt(*bar, col);
  // OpenMenuBar sets the highlight to title 0. The path is then replaced with the clicked title,
  // and its pop-up is opened.
  if (i < 0 || !OpenMenuBar(ws, h, 0)) return false;
  ws.track.path = {i};
  Activate(ws, bar->items[size_t(i)]);
  return true;
}

void MenuTrackClick(WindowSystem& ws, int x, int y) {
  MenuTrack& t = ws.track;
  if (!t.active) return;
  int cols, rows;
  DesktopCells(ws.metrics, &cols, &rows);
  std::vector<Box> boxes = TrackedBoxes(ws, cols, rows);
  size_t first = t.bar ? 1 : 0;
  // Boxes are checked from the deepest up, since deeper boxes are drawn over the ones they
  // overlap.
  for (size_t k = boxes.size(); k-- > 0;) {
    const Rect& r = boxes[k].r;
    if (!Inside(r, x, y)) continue;
    int item = y - r.y - 1;
    // A click on the frame leaves tracking as it is.
    if (item < 0 || item >= int(boxes[k].menu->items.size())) return;  // on the box's frame
    // A click in an open box closes the levels below it before activating the clicked item.
    t.path.resize(first + k + 1);
    t.path.back() = item;
    Activate(ws, boxes[k].menu->items[size_t(item)]);
    return;
  }
  // On the bar of the tracked menu: another title opens, the open one closes.
  if (t.bar) {
    const Window* w = Lookup(ws, t.owner);
    Menu* bar = LookupMenu(ws, t.root);
    Rect oc = w ? CellsOf(w->rect, ws.metrics) : Rect{};
    if (w && bar && y == oc.y + 1) {
      int i = TitleAt(*bar, x - oc.x);
      if (i >= 0 && i != t.path[0]) {
        t.path = {i};
        Activate(ws, bar->items[size_t(i)]);
        return;
      }
    }
  }
  // A click anywhere else, including on the open title itself, ends tracking without a choice.
  MenuTrackCancel(ws);
}

}  // namespace orv::platform
