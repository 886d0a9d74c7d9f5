// The procedure language's state.
#include "proc/state.h"

#include <utility>

namespace orv {

ProcState g_proc;

// Default-constructs a state but keeps the chain and hooks, so only the table and run bounds
// reset.
void ProcReset() {
  ProcState fresh;
  fresh.chain = g_proc.chain;
  fresh.hooks = g_proc.hooks;
  g_proc = std::move(fresh);
}

void ProcUnbind() {
  g_proc.chain = CommandChain{};
  g_proc.hooks = ProcHooks{};
}

}  // namespace orv
