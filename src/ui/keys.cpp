// Key codes of virtual keys and actions of command ids.
#include "ui/keys.h"

#include "core/val.h"
#include "expr/sysvars.h"
#include "platform/messages.h"

namespace orv {

uint16_t KeyTranslate(uint16_t vk) {
  using namespace platform;
  // F1 to F11 map to the consecutive codes 11 to 21: F1 gives 11 and F5 gives 15.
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

namespace {

// The two keymaps, indexed by key code: F3, F4 and F11 differ.
constexpr uint16_t kKeyCodes = 33;
// A key code is a column index, so both rows must stay kKeyCodes entries long; row 1 is used only
// when _KEYMAP is 1.
constexpr uint16_t kKeymaps[2][kKeyCodes] = {
    {1,  0,      0,      21,     0,      0,      0,      0,      2,      1,      0,
     19, 20,     0x0D19, 0x0C19, 0x1119, 0x0719, 0x0E19, 0x0A19, 0x0919, 0x1019, 0x1019,
     32, 0x0319, 0,      0,      0,      0,      31,     0x0519, 0,      0,      22},
    {1,  0,      0,      21, 0,      0,      0,      0,      2,      1,      0,
     19, 20,     0x0F19, 0,  0x1119, 0x0719, 0x0E19, 0x0A19, 0x0919, 0x1019, 0x0F19,
     32, 0x0319, 0,      0,  0,      0,      31,     0x0519, 0,      0,      22},
};

}  // namespace

bool KeyMoves(uint16_t key) {
  switch (key) {
    case 0:
    case 8:
    case 9:
    case 19:
    case 22:
    case 23:
    case 28:
    case 29:
    case 32:
      return true;
    default:
      return false;
  }
}

uint16_t KeyToAction(uint16_t key) {
  int16_t map = SysGet(kSysKeyMap);
  // Only two maps exist: any other _KEYMAP reads the first.
  if (map != 1) map = 0;
  // Key codes from kKeyCodes up have no action and give 0.
  return key < kKeyCodes ? kKeymaps[map][key] : 0;
}

uint16_t CommandToAction(uint16_t id) {
  // Packs the argument into the high byte and the kind into the low byte, keeping only the
  // argument's low 8 bits: act(3, 16) is 0x0310.
  auto act = [](unsigned arg, uint16_t kind) { return uint16_t(((arg & 0xFF) << 8) | kind); };
  // Menu id 1503 gives item 3, action 0x0310; the ranges are tested in order.
  if (id >= kIdMenuFirst && id < kIdMenuFirst + 200) return act(id - kIdMenuFirst, kActMenuItem);
  if (id >= kIdPopupFirst && id < kIdPopupFirst + 250)
    return act(id - kIdPopupFirst, kActPopupItem);
  // The upper bound is inclusive, so there are 21 buttons; id 3005 gives 0x0519, the action PgDn
  // presses through kPageDownButton.
  if (id >= kIdNavFirst && id <= kIdNavFirst + 20) return act(id - kIdNavFirst, kActButton);
  if (id == kIdOk) return 0x6419;
  if (id == kIdStatusButton) return 0x6519;
  if (id >= 3600 && id < 3650) return act(id - 3600, 43);
  // Every id from 3650 up, the label ids from 4000 included, becomes kind 44 with its offset from
  // 3650 cut to 8 bits.
  if (id >= 3650) return act(id - 3650, 44);
  return kNone;
}

}  // namespace orv
