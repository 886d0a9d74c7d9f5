// The window table's slots and stacking order.
#include "ui/wintable.h"

#include <cassert>

namespace orv {

using platform::Hwnd;

namespace {

// Takes entry i out of the order, the entries above it moving down.
void OrderErase(WinTable& t, uint16_t i) {
  assert(i < t.depth);
  // Shifting down keeps the remaining order bottom first with no gap.
  for (uint16_t k = i; k + 1 < t.depth; ++k) t.order[k] = t.order[k + 1];
  --t.depth;
}

int OrderIndex(const WinTable& t, int slot) {
  for (uint16_t i = 0; i < t.depth; ++i)
    if (t.order[i] == slot) return i;
  return -1;
}

}  // namespace

Hwnd WinTableTop(const WinTable& t) {
  // The last entry of `order` is the top; its slot number indexes `window`.
  return t.depth ? t.window[t.order[t.depth - 1]] : Hwnd{};
}

int WinTableSlot(const WinTable& t, Hwnd h) {
  if (!h) return -1;
  // Every slot is scanned, not just `depth` of them, since free slots can sit between taken ones.
  for (int i = 0; i < kWinSlots; ++i)
    if (t.window[i] == h) return i;
  return -1;
}

bool WinTablePush(WinTable& t, Hwnd h, int16_t screen) {
  assert(h);
  int slot = WinTableSlot(t, h);
  if (slot >= 0) {
    // A window entered again loses its old entry first, so no slot is in `order` twice and `depth`
    // never passes kWinSlots.
    int i = OrderIndex(t, slot);
    assert(i >= 0);
    OrderErase(t, uint16_t(i));
  } else {
    // The scan stops at the first free slot, so the lowest free number is taken.
    for (int i = 0; i < kWinSlots && slot < 0; ++i)
      if (!t.window[i]) slot = i;
    if (slot < 0) return false;
    t.window[slot] = h;
    t.show[slot] = kShowNormal;
  }
  t.screen[slot] = screen;
  t.order[t.depth++] = uint16_t(slot);
  return true;
}

bool WinTableRemove(WinTable& t, Hwnd h) {
  int slot = WinTableSlot(t, h);
  if (slot < 0) return false;
  int i = OrderIndex(t, slot);
  assert(i >= 0);
  OrderErase(t, uint16_t(i));
  t.window[slot] = Hwnd{};
  t.screen[slot] = -1;
  t.show[slot] = kShowNormal;
  return true;
}

int16_t WinTableScreenOf(const WinTable& t, Hwnd h) {
  int slot = WinTableSlot(t, h);
  return slot < 0 ? int16_t(-1) : t.screen[slot];
}

}  // namespace orv
