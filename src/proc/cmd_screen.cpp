// Slot 2: screens and windows. WAIT with a number works without windows; the others go to
// the window layer after their argument checks.
#include <chrono>
#include <thread>

#include "core/status.h"
#include "core/text.h"
#include "expr/sysvars.h"
#include "proc/commands.h"
#include "proc/keywords.h"
#include "proc/state.h"

namespace orv {

namespace {

Status ArgumentError(uint16_t op) {
  return ErrReport(kSyntaxError, KeywordName(op), true);
}

Status WindowCommand(uint16_t op, const CommandArgs& args) {
  if (!g_proc.hooks.window_command) return CommandNotAvailable(op);
  return g_proc.hooks.window_command(op, args);
}

}  // namespace

Status ScreenCommands(uint16_t slot, uint16_t op, const CommandArgs& args) {
  switch (op) {
    case kOpWait:
      if (args.IsText(1) && args.Text(1).sv() == "KEY") {
        if (!g_proc.hooks.wait_key) return CommandNotAvailable(op);
        return SysSet(kSysLastKey, int16_t(g_proc.hooks.wait_key()));
      }
      // The time passes asleep rather than in a busy loop: nothing else runs meanwhile.
      if (args.Int(1) > 0) std::this_thread::sleep_for(std::chrono::milliseconds(args.Int(1)));
      return kOk;
    case kOpAccept:
      if (args.count != 1 || args.Text(1).empty()) return ArgumentError(op);
      return WindowCommand(op, args);
    case kOpWinOpen:
      if (args.count < 3) return ArgumentError(op);
      return WindowCommand(op, args);
    case kOpBounds:
    case kOpColor:
    case kOpLocate:
    case kOpMessage:
    case kOpPrint:
    case kOpRead:
    case kOpWinMenu:
    case kOpWinClose:
    case kOpWinSelect:
    case kOpWinProg:
      return WindowCommand(op, args);
    default:
      return CommandPass(slot, op, args);
  }
}

}  // namespace orv
