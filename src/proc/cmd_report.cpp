// Slot 3: REPORT and DOCPRINT, which the report layer serves through ProcHooks.
#include "core/status.h"
#include "expr/sysvars.h"
#include "proc/commands.h"
#include "proc/keywords.h"
#include "proc/state.h"

namespace orv {

Status ReportCommands(uint16_t slot, uint16_t op, const CommandArgs& args) {
  if (op != kOpReport && op != kOpDocPrint) return CommandPass(slot, op, args);
  if (args.count == 0 || (op == kOpReport && args.Text(1).empty()))
    return ErrReport(kSyntaxError, KeywordName(op), true);
  Status st;
  if (op == kOpReport) {
    if (!g_proc.hooks.report) return CommandNotAvailable(op);
    st = g_proc.hooks.report(args.Text(1), args.Text(2), args.Text(3), args.Int(4));
  } else {
    if (!g_proc.hooks.docprint) return CommandNotAvailable(op);
    st = g_proc.hooks.docprint(args.Text(1), args.Text(2), args.Text(3), args.Text(4));
  }
  // The outcome is the procedure's to test; an error stops it.
  if (st >= kSerious) return st;
  return SysSet(kSysStat, st);
}

}  // namespace orv
