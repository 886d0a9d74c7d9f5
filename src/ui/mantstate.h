// What the parts of a maintenance window share: the window's state, kept by MantRun and
// reached through the screen instance's data pointer, and the routines of mantcmd.cpp and
// mantwin.cpp that the action routine calls.
#ifndef ORVALE_UI_MANTSTATE_H
#define ORVALE_UI_MANTSTATE_H

#include <cstdint>
#include <string>
#include <vector>

#include "core/val.h"
#include "platform/types.h"
#include "platform/window.h"
#include "ui/screen.h"

namespace orv {

struct MantState {
  platform::Hwnd window;
  uint16_t flags = 0;
  int16_t open_status = 0;  // _SCRSTAT when the screen opened
  bool files_opened = false;
  uint16_t relations_base = 0;
  // The field filters' procedures under the one that turns Alt+digit into a button.
  platform::WndProc edit_proc = nullptr, button_proc = nullptr;
  bool closing = false;
  bool scanner = false;  // the window opened the scanner port of its screen
  // A lookup window: where the chosen record's code goes (see MantRun).
  std::string* chosen = nullptr;
};

// The routines MantRun installs on its screen (ScreenActionSet); `data` is its MantState.
Status MantRoutine(uint16_t action, void* data);

struct MantArgs;
// Opens the screen `args` names as the current one, shown in `window` (which the caller made
// and which is destroyed when the screen cannot be opened).
Status MantScreenOpen(const MantArgs& args, platform::Hwnd window);
int32_t MantFollowRoutine(uint8_t mode_before, uint8_t mode_after, uint16_t action, void* data);
// The state of a maintenance screen, null for any other screen (or none).
MantState* MantStateOf(const ScreenInst* inst);

// The screen fields of the data file's key `key` (the current index for 0), in key order.
std::vector<uint16_t> MantKeyFields(const ScreenInst& inst, int key);
// Sets the mode when it differs; the current field moves to the first field of the mode
// when it is not one of them.
void MantSetMode(ScreenInst& inst, uint8_t mode);
// The mode of the current field (bit 8 of the old mode kept).
void MantModeFromField(ScreenInst& inst);
// Redraws the status button and field and enables the fields of the mode; `status` (a
// catalog number when four characters long) follows the mode's text.
void MantModeLine(ScreenInst& inst, Val status);
// Shows a catalog message's item, or the message itself when `item` is 0, in a box:
// yes or no with `ask` (true for yes).
bool MantTell(Val number, uint16_t item, bool ask);

// The commands and searches (mantcmd.cpp).
Status MantCommand(ScreenInst& inst, uint16_t k);
Status MantSearch(ScreenInst& inst);
void MantNextIndex(ScreenInst& inst);
Status MantFastFind(ScreenInst& inst);
// Esc and the close box: 0 to go on (changes dropped or none), 1 when the user keeps them.
Status MantConfirmLoss(ScreenInst& inst);

// The lookups (mantlookup.cpp): the current field's first WINDOWS$ option, and whether Enter
// on the field opens it (an empty field that has one).
Status MantLookup(ScreenInst& inst);
bool MantLookupOnEnter(const ScreenInst& inst);
// Ok of a lookup window: the record shown is chosen and the window closes (0x08); nothing
// happens without a record or when the user keeps changes.
Status MantChoose(ScreenInst& inst);

}  // namespace orv

#endif  // ORVALE_UI_MANTSTATE_H
