// Record maintenance windows: one record of a data file on a screen, browsed by an index,
// searched by key, created, changed and deleted with a bar of command buttons and keys.
//
// A window runs modally from MantRun until it closes. Its mode (the instance's mode byte)
// says what the user does: 2 types a key (PgUp and PgDn browse), 3 edits a found record,
// 8 fills a new one. Commands are numbered as in kMantCommands; command k is the button
// 3000 + k, the action (k << 8) | 25 and Alt+digit for the bar's buttons.
#ifndef ORVALE_UI_MANT_H
#define ORVALE_UI_MANT_H

#include <cstdint>
#include <string>

#include "core/val.h"

namespace orv {

inline constexpr Val kMantCommands =
    "NEW,TOP,PRV,RLD,NXT,BOT,FND,SVE,INS,DEL,LST,NLS,BLS,IMP,MDE,DDE,PRN,TSL"_v;
inline constexpr uint16_t kMantCommandCount = 18;
// The record-operation word of command k (1-based), 0x00FF for an unknown one.
uint16_t MantCommandWord(uint16_t k);

// Window flags.
enum : uint16_t {
  kMantCaption = 0x04,     // "Mantenimiento de Ficheros", controls enabled by the mode line
  kMantDropLayout = 0x08,  // delete the layout file once the window is open
  kMantOpenFiles = 0x10,   // OPEN$, _IER, relations by RELOPT%
  kMantRefresh = 0x20,     // all fields from ASSIGN$ and the record; start in mode 3
  kMantBeside = 0x40,      // beside the focused control
};
inline constexpr uint16_t kMantMainFlags = 'V';
inline constexpr uint16_t kMantAutoFlags = '^';
inline constexpr uint16_t kMantLookupFlags = 'f';

// What opens a window: the task's parameters
// "name[;identity],number,columns,rows,file,preset,flags,,,maxrow".
struct MantArgs {
  Val name, identity, preset;
  int32_t number = 1;
  uint16_t cols = 0, rows = 0;
  uint8_t file = 0;
  uint16_t flags = kMantMainFlags;
  int16_t max_row = 0;
};
// Reads task parameters; `flags` is the task's default when the seventh is empty. 163 for a
// text without a name or a number.
Status MantArgsParse(Val params, uint16_t flags, MantArgs* out);

// Opens the window (MantWindow), runs it until it closes and closes its screen. The status of
// a failed opening; 0 otherwise. With `chosen` the window is a field's lookup: its Ok button
// (Alt+0) closes it and hands the first key field of the record shown back in *chosen, which
// stays empty when the window closes otherwise.
Status MantRun(const MantArgs& args, std::string* chosen = nullptr);

// The window's action routine and the command handling shared with the document windows.
// 177 after reporting "MantActionWin" or "MantAction" when no screen is current.
Status MantActionWin(uint16_t action);
Status MantAction(uint16_t action);
// The follow-up routine: the next action after an action that returned 0, -1 to end.
int32_t MantFollow(uint8_t mode_before, uint8_t mode_after, uint16_t action);

// MantAux: parameter 1 = 1 pushes the current screen's parameter text on group 31 when
// parameter 2 is not 0, else pops it; parameter 1 = 0 updates the assignment file named by
// PARM_FILE$ with the list PARM_FILE_WRITE$ (the current screen's parameters, else the
// variables of those names) when both are set; 163 for any other first parameter.
Status MantAux(Val params);

}  // namespace orv

#endif  // ORVALE_UI_MANT_H
