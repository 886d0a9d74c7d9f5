// A fresh shell for the fuzz targets of the shell's files, with the expression language, the
// data layer and the procedure runner bound as the engine binds them; all reset at the end.
//
// Statuses dropped with (void) are dropped on purpose: the input may make any of those calls
// fail, and the target looks for crashes and broken invariants, not for failures.
#ifndef ORVALE_FUZZ_SHELL_STEPS_H
#define ORVALE_FUZZ_SHELL_STEPS_H

#include "core/appfolders.h"
#include "core/slots.h"
#include "data/exprbind.h"
#include "data/state.h"
#include "proc/state.h"
#include "proc/task.h"
#include "shell/bindings.h"
#include "shell/state.h"

namespace orv {

// The application "GE" with its definitions in the folder \app.
struct FuzzShell {
  FuzzShell() {
    ShellReset();
    BindExpressions();
    DataBindExpression();
    ProcInstall();
    (void)SlotSet(kSlotGroupSettings, kSettingAppName, "GE"_v);
    (void)SlotSet(kSlotGroupSettings, kSettingDefaultFolder, "\\app"_v);
  }
  ~FuzzShell() {
    ProcReset();
    DataReset();
    ShellReset();
  }
  FuzzShell(const FuzzShell&) = delete;
  FuzzShell& operator=(const FuzzShell&) = delete;
};

}  // namespace orv

#endif  // ORVALE_FUZZ_SHELL_STEPS_H
