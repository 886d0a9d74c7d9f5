// The command-handler chain.
#include "proc/chain.h"

#include "core/scratch.h"
#include "core/status.h"
#include "proc/keywords.h"
#include "proc/state.h"

namespace orv {

// Refuses a slot at or beyond kCommandSlots with false; installing nullptr empties a slot, which
// CommandHandlerNext then passes over.
bool CommandHandlerInstall(uint16_t slot, CommandHandler fn) {
  if (slot >= kCommandSlots) return false;
  g_proc.chain.slots[slot] = fn;
  return true;
}

// Gives the first filled slot at or after `slot`, so empty slots between handlers are skipped;
// kNone when no filled slot remains.
uint16_t CommandHandlerNext(uint16_t slot) {
  for (uint16_t s = slot; s < kCommandSlots; ++s)
    if (g_proc.chain.slots[s]) return s;
  return kNone;
}

// Dispatch always starts at the lowest filled slot; each handler either serves the op or hands it
// on through CommandPass.
Status CommandDispatch(uint16_t op, const CommandArgs& args) {
  uint16_t first = CommandHandlerNext(0);
  if (first == kNone) {
    ErrRecord(ErrMode::kFirst, kAreaExecRunTime, kFeatureRemoved, 0);
    return ErrReport(kFeatureRemoved, "no command handler installed"_v, true);
  }
  return g_proc.chain.slots[first](first, op, args);
}

// No filled slot after this one means no handler claimed the op, so it ends as a syntax error with
// the keyword as detail.
Status CommandPass(uint16_t slot, uint16_t op, const CommandArgs& args) {
  uint16_t next = slot + 1u < kCommandSlots ? CommandHandlerNext(uint16_t(slot + 1)) : kNone;
  if (next == kNone) {
    ErrRecord(ErrMode::kFirst, kAreaExecRunTime, kSyntaxError, 0);
    return ErrReport(kSyntaxError, KeywordName(op), true);
  }
  return g_proc.chain.slots[next](next, op, args);
}

Status CommandNotAvailable(uint16_t op) {
  ScratchScope scope;
  ErrRecord(ErrMode::kFirst, kAreaExecRunTime, kDataError, 0);
  return ErrReport(kDataError, ValConcat(KeywordName(op), ": not available yet"_v), true);
}

}  // namespace orv
