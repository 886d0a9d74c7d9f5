// The pop-up menu and its position routines.
#include "ui/popup.h"

#include <algorithm>

#include "core/list.h"
#include "core/scratch.h"
#include "core/text.h"
#include "expr/sysvars.h"
#include "platform/menu.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "ui/keys.h"
#include "ui/screen.h"
#include "ui/state.h"
#include "ui/windows.h"

namespace orv {

PopupPoint PopupAtPointer() {
  if (!g_ui.ws) return {};
  const platform::WindowSystem& ws = *g_ui.ws;
  // The pointer's cell position is scaled to pixels, with negative cells taken as 0: pointer cell
  // (10, 3) with 8 by 16 cells gives (80, 48).
  return {std::max(0, ws.pointer_x) * ws.metrics.cell_w,
          std::max(0, ws.pointer_y) * ws.metrics.cell_h};
}

PopupPoint PopupAtField() {
  ScreenInst* inst = ScreenCurrent();
  const ScreenField* f = inst ? ScreenFieldOf(inst->current) : nullptr;
  constexpr int16_t kKeyOfPointer = 4;
  if (!g_ui.ws || !f || !f->control || SysGet(kSysLastKey) == kKeyOfPointer)
    return PopupAtPointer();
  int x = 0, y = 0;
  platform::ClientOrigin(*g_ui.ws, f->control, &x, &y);
  platform::Rect r = platform::ClientRect(*g_ui.ws, f->control);
  // The control's client origin plus its client size is its bottom-right corner: origin (200, 120)
  // with a 96 by 20 client gives (296, 140).
  return {x + r.w, y + r.h};
}

int PopupMenu(platform::Hwnd owner, Val items, PopupPosition position) {
  uint16_t count = ListCount(items, ',');
  if (!g_ui.ws || !items.len || !count) return 0;
  platform::WindowSystem& ws = *g_ui.ws;
  platform::Hmenu menu = platform::CreateMenu(ws);
  constexpr uint16_t kPopupItems = 250;  // ids 1700 to 1949
  // Items past the 250th are not appended, so every id stays inside the block reserved from
  // kIdPopupFirst.
  for (uint16_t k = 1; k <= count && k <= kPopupItems; ++k) {
    ScratchScope scope;
    // Each item is trimmed and unquoted before it becomes menu text; the scratch scope frees its
    // temporaries on every pass.
    Val item = TextTrim(ListField(items, ',', k), kTrimBoth);
    (void)platform::AppendMenuItem(ws, menu, TextUnquote(item).sv(), kIdPopupFirst + k - 1u);
  }
  PopupPoint at = (position ? position : PopupAtPointer)();
  // TPM_RETURNCMD makes the call return the chosen id instead of sending a command;
  // TPM_BOTTOMALIGN puts the menu's bottom edge at y.
  uint32_t id =
      platform::TrackPopupMenu(ws, menu, platform::TPM_RETURNCMD | platform::TPM_BOTTOMALIGN, at.x,
                               at.y, owner ? owner : WinTop());
  (void)platform::DestroyMenu(ws, menu);
  // A closed menu returns an id below kIdPopupFirst and so gives 0; the id kIdPopupFirst + 2 gives
  // item 3.
  return id >= kIdPopupFirst ? int(id - kIdPopupFirst + 1) : 0;
}

}  // namespace orv
