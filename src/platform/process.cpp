// Starting programs with posix_spawn and an argument vector, and reading a child's output.
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "core/cp1252.h"
#include "core/status.h"

extern char** environ;

namespace orv {

bool CommandSplit(std::string_view command, std::vector<std::string>* argv) {
  argv->clear();
  std::string arg;
  bool in_arg = false;
  char quote = 0;
  for (char c : command) {
    if (quote) {
      if (c == quote)
        quote = 0;
      else
        arg += c;
    } else if (c == '"' || c == '\'') {
      quote = c;
      in_arg = true;
    } else if (c == ' ' || c == '\t') {
      if (in_arg) argv->push_back(std::move(arg));
      arg.clear();
      in_arg = false;
    } else {
      arg += c;
      in_arg = true;
    }
  }
  if (quote) return false;
  if (in_arg) argv->push_back(std::move(arg));
  return !argv->empty();
}

namespace {

// The spawn's file actions, attributes and argument vector, released on every path.
class Spawn {
 public:
  Spawn() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attr_);
  }
  ~Spawn() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attr_);
  }
  Spawn(const Spawn&) = delete;
  Spawn& operator=(const Spawn&) = delete;

  // False when the command holds no argument or leaves a quote open.
  bool Prepare(std::string_view command) {
    std::vector<std::string> args;
    if (!CommandSplit(command, &args)) return false;
    for (const std::string& a : args) args_.push_back(Cp1252ToUtf8(a));
    for (std::string& a : args_) argv_.push_back(a.data());
    argv_.push_back(nullptr);
    return true;
  }
  // Standard input from /dev/null; output and error to `out_fd`, or to /dev/null when it is
  // negative. Every other descriptor of the engine (data files, their locks) stays behind.
  void Streams(int out_fd) {
    posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
    if (out_fd < 0) {
      posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_adddup2(&actions_, 1, 2);
    } else {
      posix_spawn_file_actions_adddup2(&actions_, out_fd, 1);
      posix_spawn_file_actions_adddup2(&actions_, out_fd, 2);
    }
    posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
  }
  void NewSession() { posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSID); }
  // 0, 164 when the program does not exist, 167 when it cannot be started otherwise.
  Status Run(pid_t* pid) {
    int err = posix_spawnp(pid, argv_[0], &actions_, &attr_, argv_.data(), environ);
    if (err == 0) return kOk;
    return err == ENOENT || err == ENOTDIR ? kFileNotFound : kChildExecError;
  }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attr_;
  std::vector<std::string> args_;
  std::vector<char*> argv_;
};

// Waits for the child and gives its exit code, or 128 + the signal that ended it.
int WaitChild(pid_t pid) {
  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0)
    if (errno != EINTR) return 255;
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

}  // namespace

void ProgramReap(ProgramTable& table) {
  std::erase_if(table.started, [](pid_t pid) {
    int wstatus = 0;
    pid_t r = waitpid(pid, &wstatus, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

Status ProgramStart(ProgramTable& table, std::string_view command) {
  ProgramReap(table);
  Spawn spawn;
  if (!spawn.Prepare(command)) return kNone;
  spawn.Streams(-1);
  spawn.NewSession();
  pid_t pid = 0;
  if (spawn.Run(&pid) != kOk) return kNone;
  table.started.push_back(pid);
  return kOk;
}

Status ProgramRunPiped(std::string_view command, const ProgramSink& sink, int* exit_code) {
  *exit_code = 0;
  Spawn spawn;
  if (!spawn.Prepare(command)) return kFileNotFound;
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return kInternal;
  spawn.Streams(pipe_fds[1]);
  pid_t pid = 0;
  Status st = spawn.Run(&pid);
  close(pipe_fds[1]);
  if (st != kOk) {
    close(pipe_fds[0]);
    return st;
  }
  // Blocking reads until the child closes its end: no polling, and the bytes come in order.
  char buf[1024];
  for (;;) {
    ssize_t n = read(pipe_fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    st = sink(std::string_view(buf, size_t(n)));
    if (st != kOk) {
      kill(pid, SIGKILL);
      break;
    }
  }
  close(pipe_fds[0]);
  *exit_code = WaitChild(pid);
  return st;
}

Status ProgramRunCollect(std::string_view command, std::string* out, int* exit_code) {
  return ProgramRunPiped(
      command,
      [out](std::string_view bytes) {
        out->append(bytes);
        return kOk;
      },
      exit_code);
}

}  // namespace orv
