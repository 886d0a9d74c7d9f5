// The shell's process-wide state: the bindings to the other subsystems, the task tables, the
// loaded language, the stand-in system integers, the clock mark and the start parameters.
//
// Everything lives in the one ShellState below; ShellReset puts every default back, so tests
// start each case from a fresh shell.
//
// Subsystems that are not part of the shell reach it, and are reached by it, through the
// hooks of ShellHooks. An empty hook has a default that says plainly what is missing: the
// system integers live in a small table of their own, the evaluator reports 148 with the
// detail "expression evaluator not installed", and so on (see each hook).
#ifndef ORVALE_SHELL_STATE_H
#define ORVALE_SHELL_STATE_H

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/val.h"
#include "platform/process.h"
#include "platform/uihost.h"

namespace orv {

class DictionaryView;
struct UiSession;

// The nineteen tasks, by their 1-based index in the task list.
enum TaskIndex : uint16_t {
  kTaskMenu = 1,
  kTaskAccept,
  kTaskAcceptRun,
  kTaskMantAux,
  kTaskMantMain,
  kTaskMantAuto,
  kTaskMantMovs,
  kTaskLnManMain,
  kTaskLnNavMain,
  kTaskPrcExec,
  kTaskReport,
  kTaskReorg,
  kTaskCopy,
  kTaskFileTrans,
  kTaskHelp,
  kTaskPerform,
  kTaskFontSet,
  kTaskWizzSelect,
  kTaskExpEval,
};
inline constexpr uint16_t kTaskCount = 19;

// A task handler, and the task callback: the task code (index << 16) and the parameters.
using TaskHandler = Status (*)(uint32_t code, Val params);
// The application callback: the event (16 * open flags + 1 or 2 at opening, 3 at exit).
using AppCallback = Status (*)(int event);

// The system integers the shell reads and writes, by their number in the variable store.
enum : uint16_t {
  kVarAuxStat = 0,
  kVarCompat = 20,
  kVarScrStat = 21,
  kVarAux = 28,
  kVarTrace = 31,
  kVarPrecis = 32,
  kVarInHnd = 36,
  kVarOutHnd = 37,
  kVarCount = 44,
};

struct ShellHooks {
  // The variable store: created with its system variables at engine start and released at
  // shutdown. Without them the system integers live in ShellState::sys.
  Status (*vars_init)() = nullptr;
  void (*vars_release)() = nullptr;
  int16_t (*sys_get)(uint16_t number) = nullptr;
  Status (*sys_set)(uint16_t number, int64_t value) = nullptr;
  // Executes a list of expression statements; only statuses of 128 or more come back.
  // Empty: 148 with the detail "expression evaluator not installed".
  Status (*execute)(Val statements) = nullptr;
  // The text value of a variable by name (pushed). Empty: every variable reads as the
  // empty text, which is what a store without variables holds.
  Val (*variable_text)(Val name) = nullptr;
  // Replaces the bracketed expressions of a task command by their values (pushed). Empty:
  // a text without "[" is left as it is, any other fails with 148.
  Val (*expand)(Val text) = nullptr;
  // Loads the application's dictionary for a prefix from the definition folders (settings
  // item 5) and creates a variable named after each data file, holding its number. Empty:
  // no dictionary is loaded (0).
  Status (*load_dictionary)(Val prefix) = nullptr;
  // Closes every data file and procedure at shutdown.
  Status (*close_data)() = nullptr;
  // Opens the main window with the start menu and runs the message loop until the
  // last window closes. Empty: 148 with the detail "main window not available".
  Status (*main_window)(Val menu) = nullptr;
  // The number of open screen instances and the depth of the window table (empty: 0).
  uint16_t (*screen_count)() = nullptr;
  uint16_t (*window_depth)() = nullptr;
  // Closes every window (the close request of the main window).
  void (*close_windows)() = nullptr;
};

// The language file once loaded: its texts one after the other, with the end offset of
// each entry; entry i holds message number first + i.
struct LanguageTable {
  static constexpr uint16_t kMaxEntries = 256;
  enum class Load : uint8_t { kNotTried, kTried, kLoaded };

  Load load = Load::kNotTried;
  std::string texts;
  uint32_t ends[kMaxEntries] = {};
  uint16_t count = 0;
  uint16_t first = 0;
};

struct ShellState {
  ShellState();
  ~ShellState();
  ShellState(ShellState&&);
  ShellState& operator=(ShellState&&);

  ShellHooks hooks;
  UiHost* ui = nullptr;  // null: `headless`
  HeadlessUi headless;
  std::unique_ptr<UiSession> windows;  // the window system, once a window is needed
  ProgramTable programs;               // viewers and programs started without waiting
  const DictionaryView* dict = nullptr;  // null: no dictionary is loaded

  TaskHandler engine_tasks[kTaskCount + 1] = {};  // the engine dispatcher's handlers
  TaskHandler app_tasks[kTaskCount + 1] = {};     // the application layer's handlers
  TaskHandler callback = nullptr;                 // the first stage of every TaskRun

  LanguageTable language;
  int16_t sys[kVarCount] = {};  // the system integers while no variable store is bound

  std::chrono::steady_clock::time_point clock_mark;
  uint16_t screen_cols = 80, screen_rows = 24;
  std::vector<std::string> generated;  // files generated by this process, deleted at exit
  // The application chosen in the application choice: it stands for the APNAME option
  // without ever being parsed as part of a command line.
  std::string chosen_application;
};

extern ShellState g_shell;

// Puts every default back (hooks, handlers, language, system integers, answers) and closes
// the window system.
void ShellReset();

// The user-interface host in use.
inline UiHost& Ui() {
  return g_shell.ui ? *g_shell.ui : g_shell.headless;
}

// The system integers, through the variable store when one is bound.
int16_t SystemInt(uint16_t number);
// 155 for a value outside 16 bits, 168 for a number beyond the system integers.
Status SystemIntSet(uint16_t number, int64_t value);
// Whether any bit of `mask` is set.
bool SystemBits(uint16_t number, int16_t mask);
Status SystemBitsSet(uint16_t number, int16_t mask, bool set);

// The hooks of ShellHooks with their defaults.
Status ExecuteStatements(Val statements);
Val VariableText(Val name);
Val ExpandBrackets(Val text);

}  // namespace orv

#endif  // ORVALE_SHELL_STATE_H
