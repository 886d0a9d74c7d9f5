// Slot 0: files and programs (KILL, SYSTEM) and the device commands.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "core/cp1252.h"
#include "core/pathkeys.h"
#include "core/scratch.h"
#include "core/status.h"
#include "core/wholefile.h"
#include "expr/sysvars.h"
#include "proc/commands.h"
#include "proc/keywords.h"
#include "proc/state.h"

// Passed to posix_spawn so the shell gets this process's environment.
extern char** environ;

namespace orv {

Status RunShellCommand(Val text) {
  // Procedure texts are CP1252; the shell receives the command in UTF-8.
  std::string command = Cp1252ToUtf8(text.sv());
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Input, output and errors all go to /dev/null, so the command can neither wait for terminal
  // input nor write to it.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  pid_t pid = 0;
  // posix_spawn returns an error number instead of setting errno; any nonzero value means no child
  // exists, reported as /bin/sh not found.
  int err = posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err) return ErrReport(kFileNotFound, "/bin/sh"_v, true);
  int wstatus = 0;
  // A wait cut short by a signal (EINTR) is retried; any other failure gives up on the child.
  while (waitpid(pid, &wstatus, 0) < 0)
    if (errno != EINTR) return ErrReport(kSystemCmdError, "SYSTEM: lost the command"_v, true);
  if (WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) return kOk;
  ScratchScope scope;
  // Example: a command ending with exit 2 gives "SYSTEM: exit status 2"; one killed by signal 9
  // gives "SYSTEM: ended by signal 9".
  Val detail = WIFEXITED(wstatus) ? ValFormat(64, "SYSTEM: exit status %d", WEXITSTATUS(wstatus))
                                  : ValFormat(64, "SYSTEM: ended by signal %d", WTERMSIG(wstatus));
  return ErrReport(kSystemCmdError, detail, true);
}

Status SystemCommands(uint16_t slot, uint16_t op, const CommandArgs& args) {
  // Frees the expanded path texts of KILL and SYSTEM when the handler returns.
  ScratchScope scope;
  switch (op) {
    case kOpDevice:
    case kOpDLocate:
    case kOpDPrint:
    case kOpEndDevice:
      return DeviceCommands(op, args);
    case kOpKill: {
      Val name = ExpandPathKeys(args.Text(1));
      Status st = ValCheck(name);
      // A failed path expansion reaches _STAT just as a failed delete does; the command's own
      // status is SysSet's.
      if (!st) st = FileDelete(name);
      return SysSet(kSysStat, st);
    }
    case kOpSystem: {
      // A number other than 0 first names a viewer kind; the second argument is shown with
      // it, without waiting.
      if (!args.IsText(1) && args.Int(1) != 0) {
        if (!g_proc.hooks.open_with) return CommandNotAvailable(op);
        Val argument = ExpandPathKeys(args.Text(2));
        Status st = ValCheck(argument);
        if (!st) st = g_proc.hooks.open_with(uint16_t(args.Int(1)), argument);
        return SysSet(kSysStat, st);
      }
      // A text first argument, or the number 0, is run as a shell command after its path keys are
      // expanded.
      Val command = ExpandPathKeys(args.Text(1));
      Status st = ValCheck(command);
      if (!st) st = RunShellCommand(command);
      return SysSet(kSysStat, st);
    }
    default:
      return CommandPass(slot, op, args);
  }
}

}  // namespace orv
