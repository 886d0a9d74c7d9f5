// The procedure commands of the window layer: ACCEPT, BOUNDS, COLOR, LOCATE, PRINT, READ,
// WINMENU, WINOPEN, WINCLOSE, WINSELECT and WINPROG, once the procedure language has
// checked their arguments.
#ifndef ORVALE_UI_PROCCMDS_H
#define ORVALE_UI_PROCCMDS_H

#include <cstdint>

#include "core/val.h"
#include "proc/chain.h"

namespace orv {

// 163 with the command word for a command this layer does not serve.
Status ProcWindowCommand(uint16_t op, const CommandArgs& args);

}  // namespace orv

#endif  // ORVALE_UI_PROCCMDS_H
