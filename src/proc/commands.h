// The command handlers of slots 0 to 5 of the command-handler chain.
//
// What works now: KILL, SYSTEM and, through the device layer's hooks, the device commands
// (slot 0), the data commands of slot 1, WAIT with a number (slot 2), REPORT and DOCPRINT
// through the report hooks (slot 3), EXPORT and IMPORT through the transfer hook (slot 4),
// FILESELECT with an open-files list or the file dialog and FILESCAN (slot 5), and the
// argument checks of ACCEPT and WINOPEN (147). CONNECT, REMOTE and SHELL give 148
// (FEATUREREMOVED). The window commands of slot 2 go to the window layer's hook; any
// command whose hook nothing binds ends with 163 and its name as detail.
#ifndef ORVALE_PROC_COMMANDS_H
#define ORVALE_PROC_COMMANDS_H

#include <cstdint>

#include "core/val.h"
#include "proc/chain.h"

namespace orv {

// Slot 0: DEVICE, DLOCATE, DPRINT, ENDDEVICE, KILL, SYSTEM.
Status SystemCommands(uint16_t slot, uint16_t op, const CommandArgs& args);
// DEVICE, DLOCATE, DPRINT and ENDDEVICE through the device hooks of ProcHooks (163 while
// they are not bound).
Status DeviceCommands(uint16_t op, const CommandArgs& args);
// Slot 1: LOADSTRUCT, RC_DELETE, RC_INSERT, RC_UPDATE, RC_WRITE, FILESTRUCT.
Status DataCommands(uint16_t slot, uint16_t op, const CommandArgs& args);
// Slot 2: ACCEPT, BOUNDS, COLOR, LOCATE, MESSAGE, PRINT, READ, WAIT, WINMENU, WINOPEN,
// WINCLOSE, WINSELECT, WINPROG.
Status ScreenCommands(uint16_t slot, uint16_t op, const CommandArgs& args);
// Slot 3: REPORT, DOCPRINT.
Status ReportCommands(uint16_t slot, uint16_t op, const CommandArgs& args);
// The directions of EXPORT and IMPORT: the transfer flags each adds (EXTERNFILE and
// BATCHMODE, and IMPORT for an import).
enum : uint16_t { kTransferExport = 260, kTransferImport = 261 };
// Slot 4: CONNECT, EXPORT, IMPORT, REMOTE.
Status TransferCommands(uint16_t slot, uint16_t op, const CommandArgs& args);
// Slot 5: FILESELECT, SHELL, FILESCAN, STATSTEPS.
Status UtilityCommands(uint16_t slot, uint16_t op, const CommandArgs& args);

// Fills slots 0 to 5 with the handlers above.
void ProcCommandsInstall();
// Empties slots 0 to 5.
void ProcCommandsUninstall();

// SYSTEM's shell: the text runs as `/bin/sh -c text` (in UTF-8), with no input and its
// output discarded, and is waited for. 0 when it exits with 0; 173 (SYSTEMCMDERROR) with the
// exit status as detail otherwise; 164 when no process could be started.
Status RunShellCommand(Val text);

}  // namespace orv

#endif  // ORVALE_PROC_COMMANDS_H
