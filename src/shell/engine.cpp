// Process entry, engine initialisation, shutdown and exit code.
#include "shell/engine.h"

#include <cstdlib>
#include <string>

#include "core/appfolders.h"
#include "core/files.h"
#include "core/runtime.h"
#include "core/scratch.h"
#include "core/status.h"
#include "expr/descriptor.h"
#include "expr/evalpath.h"
#include "shell/applayer.h"
#include "shell/bindings.h"
#include "shell/catalog.h"
#include "shell/cmdline.h"
#include "shell/fonts.h"
#include "shell/generated.h"
#include "shell/menus.h"
#include "shell/msgbox.h"
#include "shell/settings.h"
#include "shell/tasks.h"
#include "shell/windows.h"

namespace orv {

namespace {

// Stores the command line of the process: the program's path, then the arguments.
Status StoreCommandLine(int argc, const char* const* argv) {
  ScratchScope scope;
  // argv[0] serves only when ExecutablePath gives an empty path.
  Val program = ExecutablePath(0);
  if (program.empty() && argc > 0) program = ValFromCStr(argv[0]);
  // Only argv[1] onward become arguments; with argc of 0 or 1 the line is the program path alone.
  Val line = CommandLineJoin(program, argc > 1 ? argc - 1 : 0, argc > 1 ? argv + 1 : nullptr);
  if (Status st = ValCheck(line)) return st;
  return CommandLineParse(line);
}

}  // namespace

Status EngineInit(int argc, const char* const* argv, Val class_name, Val title, uint16_t open_flags,
                  AppCallback callback) {
  if (Status st = RuntimeInit()) return st;
  // Message text and settings-key expansion are hooked right after the runtime starts, before
  // anything later can report an error or expand a path.
  g_rt.message = MessageText;
  g_files.expand_settings = ExpandSettingsKeys;
  if (g_shell.hooks.vars_init)
    if (Status st = g_shell.hooks.vars_init()) return st;
  if (Status st = DescriptorStore()) return st;
  if (Status st = StoreCommandLine(argc, argv)) return st;
  // A failure to start the windows is shown and returned before the application is opened.
  if (Status st = WindowsStartIfInteractive()) {
    MessageError(st);
    return st;
  }
  Status st = ApplicationOpen(class_name, title, open_flags, callback);
  if (st > 121) MessageError(st);  // 121 and below end quietly
  return st;
}

int EngineExit(AppCallback callback, Status run_status) {
  // Event 3 goes out first, while the windows, data and variables are still up.
  Status result = callback ? callback(3) : kOk;
  WindowsEnd();
  // At exit: an index that cannot be written is rebuilt at the next open.
  if (g_shell.hooks.close_data) (void)g_shell.hooks.close_data();
  if (g_shell.hooks.vars_release) g_shell.hooks.vars_release();
  FilesReset();
  Status shutdown = RuntimeShutdown();
  RuntimeFreeAll();  // releases what a leak left behind
  // A nonzero run status wins. Otherwise the callback's result counts when there is a callback,
  // else the shutdown status: run 0, no callback and shutdown 130 give 130.
  Status st = run_status ? run_status : (callback ? result : shutdown);
  // Statuses below kSerious end with exit code 0.
  return st >= kSerious ? st : kOk;
}

int ProcessMain(int argc, const char* const* argv) {
  // Scratch sizes are set before any binding, font or init work allocates.
  RuntimeSizes(kStartScratchKib, 0, kNone);
  BindSubsystems();
  TaskCallbackSet(AppTaskCallback);
  FontStart();
  g_shell.screen_cols = kStartColumns;
  g_shell.screen_rows = kStartRows;
  g_shell.headless.SetSink(stderr);
  // Headless messages go to stderr; kUiAnswersEnv, when set, supplies the answers to every dialog.
  if (const char* answers = std::getenv(kUiAnswersEnv)) g_shell.headless.AnswerAll(answers);
  EvalPathFromEnvironment();
  // A failed init releases what was started and exits with its status, skipping EngineExit and the
  // generated-file cleanup.
  if (Status st =
          EngineInit(argc, argv, kMainClassName, kMainTitle, kOpenApplication, AppCallbackEvent)) {
    WindowsEnd();
    if (g_shell.hooks.vars_release) g_shell.hooks.vars_release();
    FilesReset();
    RuntimeFreeAll();
    return st;
  }
  Status run;
  {
    ScratchScope scope;
    Val menu = StartMenuName(Val());
    // Without a start menu a default one is written and ",1" appended; if writing fails, menu
    // stays empty and ApplicationRun decides.
    if (menu.empty()) {
      Val generated = DefaultMenuWrite(kMenuStart, Val());
      if (generated.ok()) menu = ValConcat(generated, ",1"_v);
    }
    run = ApplicationRun(menu);
  }
  GeneratedFilesDelete();
  return EngineExit(nullptr, run);
}

}  // namespace orv
