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
  kActNext = 1,          // Enter, Tab: the next field
  kActBack = 2,          // Shift+Tab: the previous field
  kActHelp = 19,         // F1
  kActRestore = 20,      // F2: the field's saved value
  kActCancel = 21,       // Esc
  kActLinesEnd = 22,     // Ctrl+End
  kActPopupItem = 15,    // argument: item of a pop-up menu
  kActMenuItem = 16,     // argument: item of the menu bar
  kActMainClose = 17,    // the main window is asked to close
  kActLookup = 18,       // the current field's lookup is asked for
  kActAppMessage = 23,   // argument: wParam of the application message
  kActScanned = 24,      // scanned text is ready on text-slot group 30
  kActButton = 25,       // argument: navigation button number
  kActScreenClose = 28,  // a screen window is asked to close
  kActEndAccept = 29,    // end of the Accept task
  kActRefused = 30,      // a value was refused: show the error of 126
  kActDown = 31,
  kActUp = 32,
  kActEntered = 38,     // a field was entered
  kActFocusEnter = 91,  // focus enters a control or a window with a screen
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

// The navigation buttons that PgUp and PgDn press (actions 0x0319 and 0x0519).
inline constexpr uint16_t kPageUpButton = 3;
inline constexpr uint16_t kPageDownButton = 5;

// The "Ok" button's action and the status of a screen whose fields are complete.
inline constexpr uint16_t kActOk = 0x6419;
inline constexpr uint16_t kScreenComplete = 64;

// Key codes that move between fields: a key that moves has stored the field already.
bool KeyMoves(uint16_t key);
// The key code of a virtual key (4 for a key without one).
uint16_t KeyTranslate(uint16_t vk);
// The action of a key code in the keymap of _KEYMAP (a value other than 0 or 1 counts as 0);
// 0 for none.
uint16_t KeyToAction(uint16_t key);
// The action of a command id (WM_COMMAND with notification 0), 0xFFFF for none.
uint16_t CommandToAction(uint16_t id);

}  // namespace orv

#endif  // ORVALE_UI_KEYS_H
