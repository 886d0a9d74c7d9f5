// The maintenance tasks.
#include "shell/manttasks.h"

#include "core/list.h"
#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "shell/tasks.h"
#include "ui/mant.h"

namespace orv {

namespace {

Status Run(Val params, uint16_t flags) {
  ScratchScope scope;
  MantArgs args;
  if (Status st = MantArgsParse(params, flags, &args)) return st;
  return MantRun(args);
}

Status MantMainTask(uint32_t, Val params) {
  return Run(params, kMantMainFlags);
}

// MantAuto receives the generated screen's parameters; the generated layout is deleted once
// the window is open (window flag 8 of its default flags).
Status MantAutoTask(uint32_t, Val params) {
  return Run(params, kMantAutoFlags);
}

// MantAux 1,n pushes (n not 0) or pops the screens' shared parameter text. Writing the
// parameter file (MantAux 0) is not provided yet, and says so.
Status MantAuxTask(uint32_t, Val params) {
  if (ListFieldToInt(params, ',', 1) == 0 && TextTrim(params, kTrimBoth).len)
    return TaskNotProvided();
  return MantAuxStack(params);
}

}  // namespace

void BindMaintenance() {
  AppTaskRegister(kTaskMantMain, MantMainTask);
  AppTaskRegister(kTaskMantAuto, MantAutoTask);
  TaskRegister(kTaskMantAux, MantAuxTask);
}

}  // namespace orv
