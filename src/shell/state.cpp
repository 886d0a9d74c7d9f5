// The shell's state and the defaults of its hooks.
#include "shell/state.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "core/list.h"
#include "core/scratch.h"
#include "core/status.h"
#include "shell/windows.h"
#include "ui/session.h"

namespace orv {

ShellState g_shell;

namespace {

// Records the status as the first error of the area, then reports it with the detail text; the
// defaults of the hooks that are not installed end through here.
Status Missing(Status code, uint16_t area, Val what) {
  ErrRecord(ErrMode::kFirst, area, code, 0);
  return ErrReport(code, what, false);
}

}  // namespace

ShellState::ShellState() : clock_mark(std::chrono::steady_clock::now()) {
  std::copy(kSysIntDefaults.begin(), kSysIntDefaults.end(), sys);
}

ShellState::~ShellState() = default;
ShellState::ShellState(ShellState&&) = default;
ShellState& ShellState::operator=(ShellState&&) = default;

void ShellReset() {
  // Ends the window system first, which also drops g_shell.ui when it points into the session,
  // before the state holding that session is replaced.
  WindowsEnd();
  ShellState fresh;
  // Only the hooks, the dictionary and the engine's handlers survive; the application handlers,
  // callback, language, system integers and clock mark start over.
  fresh.hooks = g_shell.hooks;
  fresh.dict = g_shell.dict;
  std::copy(std::begin(g_shell.engine_tasks), std::end(g_shell.engine_tasks), fresh.engine_tasks);
  g_shell = std::move(fresh);
}

void ShellUnbind() {
  g_shell.hooks = ShellHooks{};
  g_shell.dict = nullptr;
  std::fill(std::begin(g_shell.engine_tasks), std::end(g_shell.engine_tasks), nullptr);
}

int16_t SystemInt(uint16_t number) {
  if (g_shell.hooks.sys_get) return g_shell.hooks.sys_get(number);
  // Without a bound store, a number past the table reads 0, e.g. SystemInt(44).
  return number < kSysIntCount ? g_shell.sys[number] : 0;
}

Status SystemIntSet(uint16_t number, int64_t value) {
  if (g_shell.hooks.sys_set) return g_shell.hooks.sys_set(number, value);
  if (number >= kSysIntCount) return kDataOutBound;
  // A value such as 40000 leaves the stored integer unchanged.
  if (value < INT16_MIN || value > INT16_MAX) return kExpCalcError;
  g_shell.sys[number] = int16_t(value);
  return kOk;
}

bool SystemBits(uint16_t number, int16_t mask) {
  return (SystemInt(number) & mask) != 0;
}

Status SystemBitsSet(uint16_t number, int16_t mask, bool set) {
  int16_t v = SystemInt(number);
  // Read, change, write: value 5 with mask 4 cleared stores 1.
  return SystemIntSet(number, set ? int16_t(v | mask) : int16_t(v & ~mask));
}

Status ExecuteStatements(Val statements) {
  if (g_shell.hooks.execute) return g_shell.hooks.execute(statements);
  return Missing(kFeatureRemoved, kAreaExpExec, "expression evaluator not installed"_v);
}

Val VariableText(Val name) {
  if (g_shell.hooks.variable_text) return g_shell.hooks.variable_text(name);
  // A failed name passes its error through.
  return name.ok() ? ValCopy(Val()) : name;
}

Val ExpandBrackets(Val text) {
  if (g_shell.hooks.expand) return g_shell.hooks.expand(text);
  if (!text.ok() || TextFindChar(text, '[', kPlain) == kNone) return ValCopy(text);
  return ValError(Missing(kFeatureRemoved, kAreaExpExec, "bracket expansion not installed"_v));
}

}  // namespace orv
