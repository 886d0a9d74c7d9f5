// Combo boxes in their slots.
#include "ui/combo.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/list.h"
#include "core/scratch.h"
#include "core/text.h"
#include "platform/controls.h"
#include "platform/focus.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "ui/keys.h"
#include "ui/screenkey.h"
#include "ui/state.h"

namespace orv {

using namespace platform;

namespace {

// The slot's control while it is still there (its window may have been destroyed).
Hwnd Live(int slot) {
  // An out-of-range slot, or no window system, reads as free.
  if (slot < 0 || slot >= kComboSlots || !g_ui.ws) return {};
  Hwnd h = g_ui.combos[slot];
  // A handle whose window is gone is dropped here, which frees the slot for reuse.
  if (h && !IsWindow(*g_ui.ws, h)) g_ui.combos[slot] = h = Hwnd{};
  return h;
}

}  // namespace

int ComboCreate(Hwnd window, int y, int x, Val items, bool dropdown) {
  if (!g_ui.ws || !window) return -1;
  int slot = 0;
  while (slot < kComboSlots && Live(slot)) ++slot;
  if (slot == kComboSlots) return -1;
  WindowSystem& ws = *g_ui.ws;
  std::vector<std::string> list;
  size_t longest = 0;
  for (uint16_t k = 1; k <= ListCount(items, ','); ++k) {
    // Each item's scratch text is released per iteration, after being copied into a std::string.
    ScratchScope scope;
    list.push_back(TextTrim(ListField(items, ',', k), kTrimBoth).str());
    longest = std::max(longest, list.back().size());
  }
  const CellSize cell = UiCell();
  // The width is the longest item in cells plus 20 px, and 20 more for a drop-down: 10 characters
  // at 8 px give 100, or 120.
  int width = int(longest) * cell.w + 20 + (dropdown ? 20 : 0);
  // A drop-down gets 5 cells of height; a simple box gets one cell per item, at least one.
  int height = dropdown ? cell.h * 5 : cell.h * std::max<int>(1, int(list.size()));
  constexpr uint32_t kComboStyle = 0x50210000;
  Hwnd h = CreateControl(ws, window, "COMBOBOX", "",
                         kComboStyle | (dropdown ? CBS_DROPDOWN : CBS_SIMPLE),
                         Rect{x, y, width, height}, kIdComboFirst + uint32_t(slot));
  // On failure the slot stays empty.
  if (!h) return -1;
  KeyFilterInstall(h, kFilterCombo);
  for (const std::string& s : list) (void)SendText(ws, h, CB_ADDSTRING, 0, s);
  g_ui.combos[slot] = h;
  return slot;
}

void ComboDestroy(int slot) {
  if (Hwnd h = Live(slot)) (void)DestroyWindow(*g_ui.ws, h);
  // The slot is cleared even when its window was already gone.
  if (slot >= 0 && slot < kComboSlots) g_ui.combos[slot] = Hwnd{};
}

int ComboGetSel(int slot) {
  Hwnd h = Live(slot);
  return h ? int(SendMessage(*g_ui.ws, h, CB_GETCURSEL)) : -1;
}

void ComboSetSel(int slot, int item) {
  if (Hwnd h = Live(slot)) (void)SendMessage(*g_ui.ws, h, CB_SETCURSEL, uintptr_t(item));
}

void ComboFocus(int slot) {
  if (Hwnd h = Live(slot)) (void)SetFocus(*g_ui.ws, h);
}

Hwnd ComboControl(int slot) {
  return Live(slot);
}

}  // namespace orv
