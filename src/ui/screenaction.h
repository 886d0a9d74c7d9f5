// The action routines of the current screen: installing them, running an action through the
// routine and its follow-up chain, and the default actions shared by every task.
#ifndef ORVALE_UI_SCREENACTION_H
#define ORVALE_UI_SCREENACTION_H

#include <cstdint>

#include "core/val.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace orv {

// The longest follow-up chain one action may start; a longer one ends with 129.
inline constexpr uint16_t kMaxActionChain = 64;

// Installs the routines of the current instance; an instance of another task (flag 0x80) is
// left alone. 177 when no screen is open.
Status ScreenActionSet(ScreenActionFn action, ScreenFollowFn follow, void* data);
// Runs an action on the current screen: its routine, and the follow-up chain while the
// results are 0; the default actions when it has no routine.
Status ScreenAction(uint16_t action);
// The window default: 29 closes the top window, 95 puts the focus on the first field; 163
// for any other action.
Status ScreenActionWinDefault(uint16_t action);
// The default actions of kinds 1 to 32 (next, previous, F2, Ctrl+End); 163 for the others.
Status ScreenActionDefault(uint16_t action);
// SCRBACK=NAME$ in an expression's value: on confirmation (`confirm`) the values go into the
// string variable, on open the variable's value becomes the saved values. 0 when the value is
// not of that form.
Status ScreenBack(Val value, bool confirm);

}  // namespace orv

#endif  // ORVALE_UI_SCREENACTION_H
