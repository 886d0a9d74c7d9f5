// Key codes, action codes and the control ids that tell where a command came from.
//
// Every event that concerns a screen becomes one 16-bit action code: the low byte is the
// kind of action, the high byte its argument (a button, a menu item, a list position).
#ifndef ORVALE_UI_KEYS_H
#define ORVALE_UI_KEYS_H

#include <cstdint>

namespace orv {

// Action kinds (low byte of an action code).
enum : uint16_t {
  kActPopupItem = 15,    // argument: item of a pop-up menu
  kActMenuItem = 16,     // argument: item of the menu bar
  kActMainClose = 17,    // the main window is asked to close
  kActAppMessage = 23,   // argument: wParam of the application message
  kActButton = 25,       // argument: navigation button number
  kActScreenClose = 28,  // a screen window is asked to close
  kActFocusEnter = 91,   // focus enters a control or a window with a screen
  kActFocusLeave = 92,
  kActComboChosen = 94,      // a combo box's selection in a dialog
  kActFirstActivation = 95,  // first activation of a window without a screen
};

// Control ids.
enum : uint16_t {
  kIdProgressCancel = 1110,
  kIdStatusField1 = 1480,
  kIdStatusField2 = 1481,
  kIdMenuFirst = 1500,   // 1500 to 1699: menu bar items, buttons of a button selection
  kIdPopupFirst = 1700,  // 1700 to 1949: pop-up menu items
  kIdFieldFirst = 2000,  // 2000 + n - 1: edit control of screen field n
  kIdNavFirst = 3000,    // 3000 to 3020: navigation buttons
  kIdOk = 3100,
  kIdStatusButton = 3101,
  kIdGridFirst = 3200,
  kIdListFirst = 3350,
  kIdComboFirst = 3500,
  kIdLabelFirst = 4000,  // 4000 + row * columns + column
};

// The key code of a virtual key (4 for a key without one).
uint16_t KeyTranslate(uint16_t vk);
// The action of a command id (WM_COMMAND with notification 0), 0xFFFF for none.
uint16_t CommandToAction(uint16_t id);

}  // namespace orv

#endif  // ORVALE_UI_KEYS_H
