// Slots 4 and 5: transfers and utilities.
#include "core/file_dialog.h"
#include "core/scratch.h"
#include "core/slots.h"
#include "core/status.h"
#include "data/fileset.h"
#include "expr/sysvars.h"
#include "proc/commands.h"
#include "proc/filescan.h"
#include "proc/keywords.h"
#include "proc/run.h"
#include "proc/state.h"

namespace orv {

// Only EXPORT and IMPORT do work here; CONNECT and REMOTE report a removed feature, and any other
// op goes on down the chain.
Status TransferCommands(uint16_t slot, uint16_t op, const CommandArgs& args) {
  switch (op) {
    case kOpConnect:
      return ErrReport(kFeatureRemoved, "ExecRunTrans CONNECT"_v, true);
    case kOpRemote:
      return ErrReport(kFeatureRemoved, "ExecRunTrans REMOTE"_v, true);
    case kOpExport:
    case kOpImport: {
      if (!g_proc.hooks.transfer) return CommandNotAvailable(op);
      Status st = g_proc.hooks.transfer(op == kOpExport ? kTransferExport : kTransferImport,
                                        args.Text(1), uint16_t(args.Int(2)), args.Int(3) != 0);
      // A status always fits _STAT.
      (void)SysSet(kSysStat, st);
      // Every status lands in _STAT for the procedure to test, but kNoData and kCancelled end the
      // command without error; any other status is also returned.
      return st == kNoData || st == kCancelled ? kOk : st;
    }
    default:
      return CommandPass(slot, op, args);
  }
}

Status UtilityCommands(uint16_t slot, uint16_t op, const CommandArgs& args) {
  switch (op) {
    case kOpFileSelect: {
      // Two or more characters are an open-files list; otherwise the file dialog, whose
      // choice replaces the top of the result stack.
      if (args.Text(1).len >= 2) return FileSetApply(args.Text(1));
      // The dialog's path lives on the scratch stack only for this case.
      ScratchScope scope;
      Val path = FileTypeDialog(args.Int(1) != 0, uint16_t(args.Int(2)));
      if (Status st = ValCheck(path)) return st;
      // An empty group has no top to replace, so the choice is dropped and the command still
      // succeeds; otherwise popping then pushing puts the path in the top's place.
      if (SlotCount(kFileSelectGroup) == 0) return kOk;
      if (Status st = SlotPop(kFileSelectGroup)) return st;
      return SlotPush(kFileSelectGroup, path);
    }
    case kOpShell:
      return ErrReport(kFeatureRemoved, "ExecRunUtils SHELL"_v, true);
    case kOpFileScan:
      return FileScanCommand(args);
    case kOpStatSteps:
      if (!g_proc.hooks.stat_steps) return CommandNotAvailable(op);
      return g_proc.hooks.stat_steps(args.Text(1));
    default:
      return CommandPass(slot, op, args);
  }
}

// Slot number is dispatch order: SystemCommands sees every op first, and each handler passes what
// it does not serve to the next filled slot.
void ProcCommandsInstall() {
  CommandHandlerInstall(0, SystemCommands);
  CommandHandlerInstall(1, DataCommands);
  CommandHandlerInstall(2, ScreenCommands);
  CommandHandlerInstall(3, ReportCommands);
  CommandHandlerInstall(4, TransferCommands);
  CommandHandlerInstall(5, UtilityCommands);
}

// After this, CommandDispatch finds no handler and reports a removed feature for every command.
void ProcCommandsUninstall() {
  for (uint16_t slot = 0; slot <= 5; ++slot) CommandHandlerInstall(slot, nullptr);
}

}  // namespace orv
