// The maintenance tasks, and the field lookups that maintenance windows run as tasks.
#include "shell/manttasks.h"

#include <string>

#include "core/scratch.h"
#include "core/status.h"
#include "shell/tasks.h"
#include "ui/acceptrun.h"
#include "ui/fieldentry.h"
#include "ui/mant.h"
#include "ui/screen.h"
#include "ui/state.h"

namespace orv {

namespace {

Status Run(Val params, uint16_t flags, std::string* chosen = nullptr) {
  ScratchScope scope;
  MantArgs args;
  if (Status st = MantArgsParse(params, flags, &args)) return st;
  return MantRun(args, chosen);
}

Status MantMainTask(uint32_t, Val params) {
  return Run(params, kMantMainFlags);
}

// MantAuto receives the generated screen's parameters; the generated layout is deleted once
// the window is open (window flag 8 of its default flags).
Status MantAutoTask(uint32_t, Val params) {
  return Run(params, kMantAutoFlags);
}

Status MantAuxTask(uint32_t, Val params) {
  return MantAux(params);
}

// A field's lookup option, a task command whose task defaults to AcceptRun: Accept and
// AcceptRun run the Accept task with the lookup's window flags after the ALARM$ check of the
// field that asks; a maintenance window opened as a lookup may hand back the code of the
// record chosen; ExpEval evaluates; any other task is no lookup (147).
Status Lookup(Val option, std::string* chosen) {
  ScratchScope scope;
  Val params;
  uint32_t code = TaskParse(TaskCommandWithDefault(option, kTaskAcceptRun), &params);
  if (code <= 0xFFFF) return Status(code);
  switch (TaskIndexOf(code)) {
    case kTaskAccept:
    case kTaskAcceptRun:
      if (ScreenInst* inst = ScreenCurrent(); inst && inst->current)
        if (Status st = FieldCheck(inst->current)) return st;
      return AcceptRun(params, kAcceptRunLookupFlags, kAcceptKindAuto);
    case kTaskExpEval:
      return TaskDispatch(code, params);
    case kTaskMantMain:
      return Run(params, kMantLookupFlags, chosen);
    default:
      return ErrReport(kSyntaxError, option, false);
  }
}

}  // namespace

void BindMaintenance() {
  AppTaskRegister(kTaskMantMain, MantMainTask);
  AppTaskRegister(kTaskMantAuto, MantAutoTask);
  TaskRegister(kTaskMantAux, MantAuxTask);
  g_ui.hooks.lookup = Lookup;
}

}  // namespace orv
