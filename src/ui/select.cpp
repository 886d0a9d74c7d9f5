// The selection window.
#include "ui/select.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/list.h"
#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "expr/sysvars.h"
#include "platform/controls.h"
#include "platform/focus.h"
#include "platform/geometry.h"
#include "platform/messages.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "ui/state.h"
#include "ui/windows.h"

namespace orv {

using namespace platform;

namespace {

// `buttons` stays 0 in list-box mode, so Up and Down move nothing there.
struct SelectState : ControlState {
  int buttons = 0;
  int pushed = -1;  // the button shown pushed, -1 for none
};

// The choice goes to _STAT, which SelectFromList reads once the quit ends its loop.
void Choose(WindowSystem& ws, int choice) {
  (void)SysSet(kSysStat, choice);
  PostQuit(ws, 0);
}

// Up and Down move the pushed look between the buttons, wrapping.
void MovePushed(WindowSystem& ws, Hwnd h, SelectState* s, bool down) {
  if (!s->buttons) return;
  // With no button pushed yet, Down starts at the last button and Up at the first. After that the
  // index wraps, so with 4 buttons Down from 3 gives 0 and Up from 0 gives 3.
  if (s->pushed < 0)
    s->pushed = down ? s->buttons - 1 : 0;
  else
    s->pushed = (s->pushed + (down ? 1 : s->buttons - 1)) % s->buttons;
  // Focus follows the pushed button, so a later Enter reaches it through SelectButtonProc.
  if (Hwnd b = GetDlgItem(ws, h, kIdSelectFirstButton + uint32_t(s->pushed))) (void)SetFocus(ws, b);
}

intptr_t SelectProc(WindowSystem& ws, Hwnd h, uint32_t msg, uintptr_t wp, intptr_t lp) {
  auto* s = StateOf<SelectState>(ws, h);
  uint16_t key = uint16_t(wp & 0xFFFF);
  switch (msg) {
    case WM_KEYDOWN:
    case WM_VKEYTOITEM:
      // Esc leaves with 0 in _STAT; -2 tells the list box the key has been handled.
      if (key == VK_ESCAPE) {
        (void)SysSet(kSysStat, 0);
        (void)PostMessage(ws, h, WM_CLOSE);
        PostQuit(ws, 0);
        return -2;
      }
      if (key == VK_RETURN) {
        // From the list box, the high word of wp is the caret's 0-based index, so the first item
        // gives 1.
        if (msg == WM_VKEYTOITEM) {
          Choose(ws, int(wp >> 16) + 1);
          return -2;
        }
        // Enter on the window itself chooses only when a button has been pushed with Up or Down.
        if (s->pushed >= 0) Choose(ws, s->pushed + 1);
        return 0;
      }
      if ((key == VK_UP || key == VK_DOWN) && msg == WM_KEYDOWN) {
        MovePushed(ws, h, s, key == VK_DOWN);
        return 0;
      }
      // -1 lets the list box handle other keys its own way.
      return msg == WM_VKEYTOITEM ? -1 : 0;
    case WM_COMMAND: {
      uint32_t id = wp & 0xFFFF, code = uint32_t(wp >> 16);
      // A double click chooses the list box's current selection.
      if (id == kIdSelectList && code == LBN_DBLCLK) {
        Hwnd list = GetDlgItem(ws, h, kIdSelectList);
        Choose(ws, int(SendMessage(ws, list, LB_GETCURSEL)) + 1);
        return 0;
      }
      // Button ids run from kIdSelectFirstButton, one per item, so id 1502 chooses 3.
      if (id >= kIdSelectFirstButton && id < kIdSelectFirstButton + uint32_t(s->buttons)) {
        Choose(ws, int(id - kIdSelectFirstButton) + 1);
        return 0;
      }
      break;
    }
    case WM_DESTROY:
      (void)WinPop(h);
      break;
  }
  return DefWindowProc(ws, h, msg, wp, lp);
}

// The keys pressed on a button of the grid are the window's (the buttons take none of their
// own but the space bar): Esc leaves, Enter chooses the button, Up and Down move.
intptr_t SelectButtonProc(WindowSystem& ws, Hwnd h, uint32_t msg, uintptr_t wp, intptr_t lp) {
  // Enter chooses this button by its own id; Esc, Up and Down are handled as the window's keys by
  // SelectProc on the parent.
  if (msg == WM_KEYDOWN && wp == VK_RETURN) {
    Choose(ws, int(GetId(ws, h) - kIdSelectFirstButton) + 1);
    return 0;
  }
  if (msg == WM_KEYDOWN && (wp == VK_ESCAPE || wp == VK_UP || wp == VK_DOWN))
    return SelectProc(ws, GetParent(ws, h), msg, wp, lp);
  return CallWindowProc(ws, ButtonProc, h, msg, wp, lp);
}

std::vector<std::string> Items(Val items) {
  std::vector<std::string> out;
  uint16_t n = ListCount(items, ',');
  for (uint16_t k = 1; k <= n; ++k) {
    ScratchScope scope;
    // Items are trimmed, and an empty item stays in the list as an empty string.
    out.push_back(TextTrim(ListField(items, ',', k), kTrimBoth).str());
  }
  return out;
}

}  // namespace

ButtonGrid ButtonGridFor(int n, int w, int h, int cols, int rows) {
  ButtonGrid g;
  w = std::max(w, 1);
  h = std::max(h, 1);
  // A given count that does not fit shrinks the size to the area less a margin: w 600 with 4
  // columns gives (600 - 37) / 4 = 140.
  if (cols && g.width * cols > w) g.width = std::max(1, (w - w / 16) / cols);
  if (rows && g.height * rows > h) g.height = std::max(1, (h - h / 64) / rows);
  auto count = [&] {
    // A free count is how many buttons fit with a quarter of a button's size between them: w 600
    // and width 200 give 600 / 250 = 2 columns.
    g.cols = cols ? cols : std::max(1, w / (g.width + g.width / 4));
    g.rows = rows ? rows : std::max(1, h / (g.height + g.height / 4));
  };
  count();
  // A single column is widened to three quarters of the area: w 300 gives 225.
  if (g.cols == 1) g.width = std::max(g.width, w - w / 4);
  // Shrinking by a tenth reaches one pixel, where every count is as large as the area
  // allows; the loop stops there at the latest.
  while (g.cols * g.rows < n && !(cols && rows) && (g.width > 1 || g.height > 1)) {
    if (!cols) g.width = std::max(1, g.width - std::max(1, g.width / 10));
    if (!rows) g.height = std::max(1, g.height - std::max(1, g.height / 10));
    count();
  }
  while (g.rows > 1 && g.cols * (g.rows - 1) >= n) --g.rows;
  while (g.cols > 1 && (g.cols - 1) * g.rows >= n) --g.cols;
  // The buttons stay inside the area (the default size and the single column's width can be
  // wider than a small window).
  g.width = std::max(1, std::min(g.width, w / g.cols));
  g.height = std::max(1, std::min(g.height, h / g.rows));
  // Traced with free counts, n 3 in 600 by 400 starts at 2 columns by 6 rows, is trimmed to 2 by
  // 2, and keeps buttons of 200 by 50.
  return g;
}

int SelectFromList(Val title, Val items, uint16_t flags, Hwnd* window) {
  if (window) *window = Hwnd{};
  // An empty title gives kNone, and an empty list or no window system gives 0, before any window
  // is made.
  if (!title.len) return kNone;
  std::vector<std::string> list = Items(items);
  if (!items.len || list.empty() || !g_ui.ws) return 0;
  WindowSystem& ws = *g_ui.ws;
  const Metrics& m = ws.metrics;
  size_t longest = title.len;
  // The width in cells is the longest of the title and each item plus five, and at least 15.
  for (const std::string& s : list) longest = std::max(longest, s.size() + 5);
  bool box = flags & kSelectListBox;
  int cols = int(std::max<size_t>(longest, 15));
  // A list box takes one row per item, at most four fewer rows than the desktop has.
  int rows = box ? std::min<int>(int(list.size()), m.work_area.h / m.cell_h - 4) : 0;
  if (!box) {
    // Three rows per button; the width doubles while they do not fit the desktop.
    int per_col = int(list.size());
    // For example, 30 buttons on a desktop of 40 rows (limit 36) need 90 rows, then 45 at double
    // width, then 24 at four times the width with 8 per column.
    while (per_col * 3 > m.work_area.h / m.cell_h - 4 && per_col > 1) {
      cols *= 2;
      per_col = (per_col + 1) / 2;
    }
    rows = per_col * 3;
  }
  Hwnd h = WinTop();
  // Only a window of its own is sized and centred; otherwise the choice is shown in the top window
  // as it stands.
  if (flags & kSelectOwnWindow) {
    Rect outer = OuterForClient(cols * m.cell_w, std::max(1, rows) * m.cell_h, false, m);
    int x = 0, y = 0;
    CentreOnDesktop(&x, &y, outer.w, outer.h, m);
    h = WinRegisterCreate(title.sv(), title.sv(), kStylePopup, Rect{x, y, outer.w, outer.h}, {},
                          SelectProc);
  }
  if (!h) return 0;
  if (window) *window = h;
  Rect client = ClientRect(ws, h);
  if (box) {
    Hwnd lb = CreateControl(ws, h, "LISTBOX", "",
                            WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_WANTKEYBOARDINPUT,
                            Rect{0, 0, client.w, client.h}, kIdSelectList);
    for (const std::string& s : list) (void)SendText(ws, lb, LB_ADDSTRING, 0, s);
    (void)SendMessage(ws, lb, LB_SETCURSEL, 0);
    (void)SetFocus(ws, lb);
  } else {
    ButtonGrid g = ButtonGridFor(int(list.size()), client.w, client.h, 0, 0);
    // The space left over is shared out evenly as gaps before, between and after the buttons.
    int gap_x = std::max(0, (client.w - g.cols * g.width) / (g.cols + 1));
    int gap_y = std::max(0, (client.h - g.rows * g.height) / (g.rows + 1));
    for (size_t k = 0; k < list.size(); ++k) {
      // Buttons fill column by column: with 2 rows, items 0 and 1 take the first column and item 2
      // the second.
      int c = int(k) / g.rows, r = int(k) % g.rows;
      Rect at{gap_x + c * (g.width + gap_x), gap_y + r * (g.height + gap_y), g.width, g.height};
      // The caption is the text before the first '/', so "Print/P" shows "Print"; the choice still
      // counts the item by its position.
      std::string caption = list[k].substr(0, list[k].find('/'));
      Hwnd b = CreateControl(ws, h, "BUTTON", caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP, at,
                             kIdSelectFirstButton + uint32_t(k));
      if (b) (void)SetWindowProc(ws, b, SelectButtonProc);
    }
    StateOf<SelectState>(ws, h)->buttons = int(list.size());
    if (Hwnd first = GetDlgItem(ws, h, kIdSelectFirstButton)) (void)SetFocus(ws, first);
  }
  (void)SysSet(kSysStat, 0);
  (void)RunLoop(ws, h);
  // _STAT was set to 0 before the loop, so a loop that ends without a choice gives 0.
  return SysGet(kSysStat);
}

void SelectClose(Hwnd window) {
  // A handle whose window is already gone is ignored.
  if (!g_ui.ws || !IsWindow(*g_ui.ws, window)) return;
  (void)DestroyWindow(*g_ui.ws, window);
}

}  // namespace orv
