// The list box: items, one selected, keyboard and double-click notifications, and with
// LBS_WANTKEYBOARDINPUT every key offered to the parent first (WM_VKEYTOITEM).
#include <algorithm>
#include <vector>

#include "platform/canvas.h"
#include "platform/controls.h"
#include "platform/focus.h"
#include "platform/item_cursor.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace orv::platform {

namespace {
// The list box's items and cursor, kept with the common control state.
struct ListBoxState : ControlState {
  ItemList list;
};

// Returns at once when `item` is already selected. The parent therefore gets LBN_SELCHANGE only
// for a real change, and only when the style has LBS_NOTIFY.
void Select(WindowSystem& ws, Hwnd h, ListBoxState* st, int item) {
  if (item == st->list.cur.sel) return;
  st->list.cur.sel = item;
  st->list.cur.Show(item, ClientRows(ws, h));
  if (GetStyle(ws, h) & LBS_NOTIFY) NotifyParent(ws, h, LBN_SELCHANGE);
}
}  // namespace

intptr_t ListBoxProc(WindowSystem& ws, Hwnd h, uint32_t msg, uintptr_t wp, intptr_t lp) {
  ListBoxState* st = StateOf<ListBoxState>(ws, h);
  if (!st) return 0;
  // The row count is read from the client size on every message, so a resized list box pages and
  // scrolls by its current height.
  int rows = ClientRows(ws, h);
  int count = int(st->list.items.size());
  int ch = ws.metrics.cell_h;
  switch (msg) {
    case LB_ADDSTRING:
      return st->list.Apply(ItemOp::kAdd, wp, lp, rows);
    case LB_RESETCONTENT:
      return st->list.Apply(ItemOp::kReset, wp, lp, rows);
    case LB_SETCURSEL:
      return st->list.Apply(ItemOp::kSetSel, wp, lp, rows);
    case LB_GETCURSEL:
      return st->list.Apply(ItemOp::kGetSel, wp, lp, rows);
    case LB_GETCOUNT:
      return st->list.Apply(ItemOp::kCount, wp, lp, rows);
    case LB_GETTEXT:
      return st->list.Apply(ItemOp::kGetText, wp, lp, rows);
    case LB_GETTOPINDEX:
      return st->list.cur.top;
    case LB_GETCARETINDEX:
      // Reports 0 when nothing is selected, since the caret index is never negative.
      return std::max(0, st->list.cur.sel);
    case LB_SETITEMHEIGHT:
      return 0;  // items are one cell row high on a grid of cells
    case kMsgItemPoint:
      if (intptr_t(wp) < 0 || intptr_t(wp) >= count) return -1;
      st->list.cur.Show(int(wp), rows);
      // The answer is the middle of the item's row, one cell in from the left, measured after
      // scrolling the item into view.
      return MakePoint(ws.metrics.cell_w, (int(wp) - st->list.cur.top) * ch + ch / 2);
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN: {
      if (GetStyle(ws, h) & LBS_WANTKEYBOARDINPUT) {
        // wParam packs the key with the caret (0 when nothing is selected), and lParam carries
        // this list box's handle.
        intptr_t r = SendMessage(ws, GetParent(ws, h), WM_VKEYTOITEM,
                                 MakeWParam(uint32_t(wp), uint32_t(std::max(0, st->list.cur.sel))),
                                 intptr_t(h.v));
        // -2 means the parent handled the key itself. The IsWindow check stops the list box from
        // using its state if the parent destroyed it during the send.
        if (!IsWindow(ws, h) || r == -2) return 0;
        // An index in range selects that item. Any other answer, such as -1, falls through to the
        // list box's own key handling.
        if (r >= 0 && r < count) {
          Select(ws, h, st, int(r));
          return 0;
        }
      }
      bool changed;
      // Key changes sel directly rather than through Select, so the selection-change notification
      // has to be sent here.
      if (st->list.cur.Key(uint16_t(wp), count, rows, &changed) && changed &&
          (GetStyle(ws, h) & LBS_NOTIFY))
        NotifyParent(ws, h, LBN_SELCHANGE);
      return 0;
    }
    case WM_CHAR:
      // Control characters and space never start a type-ahead search, and an empty list is
      // skipped.
      if (wp > ' ' && count) {
        int i = TypeAhead(st->list.items, st->list.cur.sel, uint8_t(wp));
        if (i >= 0) Select(ws, h, st, i);
      }
      return 0;
    case WM_LBUTTONDOWN: {
      SetFocus(ws, h);
      // Rows are one cell high. For example, with top 3, cell_h 16 and y 40, the click lands on
      // item 3 + 2 = 5. A negative y counts as row 0.
      int item = st->list.cur.top + std::max(0, PointY(lp)) / ch;
      // SetFocus can run other window code, so the list box is checked again before Select.
      if (IsWindow(ws, h) && item < count) Select(ws, h, st, item);
      return 0;
    }
    case WM_LBUTTONDBLCLK:
      if (GetStyle(ws, h) & LBS_NOTIFY) NotifyParent(ws, h, LBN_DBLCLK);
      return 0;
    case WM_PAINT: {
      auto* pc = reinterpret_cast<PaintContext*>(lp);
      // Clamps first so that top and sel stay valid after items were removed since the last paint.
      st->list.cur.Clamp(count, rows);
      Canvas& c = pc->canvas;
      c.Fill(Rect{0, 0, pc->w, pc->h}, ' ', 0);
      for (int r = 0; r < pc->h && st->list.cur.top + r < count; ++r) {
        int i = st->list.cur.top + r;
        uint8_t attr = i == st->list.cur.sel ? kAttrReverse : 0;
        c.Fill(Rect{0, r, pc->w, 1}, ' ', attr);
        // Text stops one column short of the width, leaving the last column for the '^' and 'v'
        // scroll marks.
        c.Text(0, r, st->list.items[size_t(i)].substr(0, size_t(std::max(0, pc->w - 1))), attr);
      }
      if (st->list.cur.top > 0) c.Put(pc->w - 1, 0, '^', 0);
      if (st->list.cur.top + pc->h < count) c.Put(pc->w - 1, pc->h - 1, 'v', 0);
      // The cursor goes to the selected row, or to the first shown row when the selection is
      // missing or scrolled above.
      if (pc->focused) c.Cursor(0, std::max(0, st->list.cur.sel - st->list.cur.top));
      return 0;
    }
    default:
      return DefWindowProc(ws, h, msg, wp, lp);
  }
}

}  // namespace orv::platform
