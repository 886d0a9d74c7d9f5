// The document task.
#include "shell/doctasks.h"

#include "core/scratch.h"
#include "core/status.h"
#include "expr/state.h"
#include "shell/logs.h"
#include "shell/tasks.h"
#include "ui/doc.h"
#include "ui/state.h"

namespace orv {

namespace {

// LnManMain takes MantMain's parameters; its window flags default to MantMain's.
Status LnManMainTask(uint32_t, Val params) {
  ScratchScope scope;
  MantArgs args;
  if (Status st = MantArgsParse(params, kMantMainFlags, &args)) return st;
  return LnManRun(args);
}

}  // namespace

void BindDocuments() {
  AppTaskRegister(kTaskLnManMain, LnManMainTask);
  g_expr.hooks.indexed_name = DocLinesHook;
  g_ui.hooks.trace_line = TraceLine;
}

}  // namespace orv
