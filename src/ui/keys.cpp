// Key codes of virtual keys and actions of command ids.
#include "ui/keys.h"

#include "core/val.h"
#include "platform/messages.h"

namespace orv {

uint16_t KeyTranslate(uint16_t vk) {
  using namespace platform;
  if (vk >= VK_F1 && vk < VK_F1 + 11) return uint16_t(11 + vk - VK_F1);
  switch (vk) {
    case VK_RETURN:
      return 0;
    case VK_ESCAPE:
      return 3;
    case VK_TAB:
      return 9;
    case VK_UP:
      return 22;
    case VK_PRIOR:
      return 23;
    case VK_DOWN:
      return 28;
    case VK_NEXT:
      return 29;
    case 0xEF:
      return 6;
    default:
      return 4;
  }
}

uint16_t CommandToAction(uint16_t id) {
  auto act = [](unsigned arg, uint16_t kind) { return uint16_t(((arg & 0xFF) << 8) | kind); };
  if (id >= kIdMenuFirst && id < kIdMenuFirst + 200) return act(id - kIdMenuFirst, kActMenuItem);
  if (id >= kIdPopupFirst && id < kIdPopupFirst + 250)
    return act(id - kIdPopupFirst, kActPopupItem);
  if (id >= kIdNavFirst && id <= kIdNavFirst + 20) return act(id - kIdNavFirst, kActButton);
  if (id == kIdOk) return 0x6419;
  if (id == kIdStatusButton) return 0x6519;
  if (id >= 3600 && id < 3650) return act(id - 3600, 43);
  if (id >= 3650) return act(id - 3650, 44);
  return kNone;
}

}  // namespace orv
