/*
 * Starts and stops the outside programs behind the test IPP printer. Start checks that
 * ippeveprinter, avahi-daemon and dbus-daemon are installed, brings up a private message bus and
 * avahi daemon when no avahi daemon answers, then runs ippeveprinter on a free loopback port,
 * spooling into folder/spool. Every child goes through Spawn, which records its pid so the
 * destructor can end them newest first. Start must run before Uri or Document, which use the port
 * and spool folder it sets. Each startup is judged by polling with WaitFor: a socket file, a log
 * line, an accepting port or a spool file.
 */
#include "ipp_printer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// Passed to posix_spawnp, so each child inherits this process's environment, including the
// DBUS_SYSTEM_BUS_ADDRESS that Start sets.
extern char** environ;

namespace orv {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Checks `ready` every few milliseconds until it holds or ten seconds pass.
template <typename F>
bool WaitFor(F ready) {
  // The deadline is checked only after ready() fails, so a condition that already holds returns
  // true at once. The wait can overrun by one 5 ms sleep and one more call.
  auto end = Clock::now() + std::chrono::seconds(10);
  while (!ready()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Looks only in these four folders, not along PATH.
bool OnPath(const std::string& program) {
  for (const char* dir : {"/usr/sbin", "/usr/bin", "/sbin", "/bin"})
    if (access((std::string(dir) + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

bool Listening(int port) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  // True only when something accepts a connection on the port. The probe socket is closed either
  // way.
  bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(s);
  return ok;
}

// Whether an avahi daemon already serves this machine.
bool AvahiRunning() {
  int status = system("avahi-daemon --check >/dev/null 2>&1");
  return status == 0;
}

}  // namespace

// Binding to port 0 lets the kernel choose a port, which is read back and then released, so it is
// free only at that moment. Gives 0 when bind or getsockname fails.
int FreeLoopbackPort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  close(s);
  return port;
}

IppPrinter::~IppPrinter() {
  // Reverse order ends ippeveprinter before avahi, and avahi before the bus it uses. waitpid reaps
  // each child after SIGTERM.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    kill(*it, SIGTERM);
    int status = 0;
    waitpid(*it, &status, 0);
  }
}

pid_t IppPrinter::Spawn(const std::vector<std::string>& argv, const std::string& log) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // stdin reads /dev/null. stdout truncates the log, and stderr is duplicated from it, so both
  // streams land in the same log.
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int err = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // 0 means failure, which Start's !Spawn(...) tests. Only a started child is recorded for the
  // destructor.
  if (err) return 0;
  children_.push_back(pid);
  return pid;
}

bool IppPrinter::Start(const std::string& folder, std::string* why) {
  folder_ = folder;
  spool_ = folder + "/spool";
  fs::create_directories(spool_);
  for (const char* p : {"ippeveprinter", "avahi-daemon", "dbus-daemon"}) {
    if (!OnPath(p)) {
      *why = std::string(p) + " is not installed (scripts/packages.sh installs it)";
      return false;
    }
  }
  if (!AvahiRunning()) {
    // A private system bus for a private avahi daemon; the printer finds both through
    // DBUS_SYSTEM_BUS_ADDRESS.
    std::string bus = folder + "/bus";
    std::ofstream(folder + "/bus.conf")
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>system</type><listen>unix:path="
        << bus
        << "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow user=\"*\"/>"
           "<allow own=\"*\"/><allow send_destination=\"*\"/><allow receive_sender=\"*\"/>"
           "</policy></busconfig>\n";
    std::ofstream(folder + "/avahi.conf")
        << "[server]\nuse-ipv4=yes\nuse-ipv6=no\nallow-interfaces=lo\n"
           "[publish]\npublish-addresses=no\npublish-hinfo=no\npublish-workstation=no\n";
    if (!Spawn({"dbus-daemon", "--nofork", "--nopidfile", "--config-file=" + folder + "/bus.conf"},
               folder + "/dbus.log") ||
        !WaitFor([&] { return fs::exists(bus); })) {
      *why = "the message bus did not start: " + ReadAll(folder + "/dbus.log");
      return false;
    }
    // Overwrites any existing value, so the avahi daemon and ippeveprinter spawned after this line
    // both find the private bus.
    setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + bus).c_str(), 1);
    std::string log = folder + "/avahi.log";
    // exec replaces the shell with the daemon, so the SIGTERM sent by the destructor reaches avahi
    // itself.
    std::string avahi =
        "exec avahi-daemon -f '" + folder + "/avahi.conf' --no-drop-root --no-chroot --no-rlimits";
    // avahi keeps its pid file in one place for the whole machine; a superuser gives each
    // test daemon a /run/avahi-daemon of its own, so that two test runs never meet there.
    std::vector<std::string> argv = {"sh", "-c", avahi};
    if (geteuid() == 0 && OnPath("unshare"))
      argv = {"unshare",
              "--mount",
              "--propagation",
              "private",
              "sh",
              "-c",
              "mkdir -p /run/avahi-daemon && mount -t tmpfs tmpfs /run/avahi-daemon && " + avahi};
    // avahi counts as up only once its log holds the startup line; polling rereads the whole log
    // each time.
    if (!Spawn(argv, log) || !WaitFor([&] {
          return ReadAll(log).find("Server startup complete") != std::string::npos;
        })) {
      *why = "avahi did not start: " + ReadAll(log);
      return false;
    }
  }
  port_ = FreeLoopbackPort();
  std::string log = folder + "/printer.log";
  // "localhost" has both an IPv4 and an IPv6 address to listen on; a numeric address
  // has only one and the printer refuses to start.
  if (!Spawn({"ippeveprinter", "-p", std::to_string(port_), "-n", "localhost", "-d", spool_, "-k",
              "-f", "application/pdf,application/vnd.cups-raw,application/octet-stream",
              "Orvale Test"},
             log) ||
      !WaitFor([&] { return Listening(port_); })) {
    *why = "ippeveprinter did not start: " + ReadAll(log);
    return false;
  }
  return true;
}

std::string IppPrinter::Uri() const {
  return "ipp://localhost:" + std::to_string(port_) + "/ipp/print";
}

bool IppPrinter::Document(int job, std::string* bytes, std::string* name) {
  // rfind at position 0 is a prefix test: for job 3, "3-" matches "3-x" but not "13-x". Requiring
  // a non-empty file waits until the printer has written the document. The first match found is
  // the one returned.
  std::string prefix = std::to_string(job) + "-";
  fs::path found;
  bool ok = WaitFor([&] {
    for (const auto& e : fs::directory_iterator(spool_)) {
      std::string n = e.path().filename().string();
      if (n.rfind(prefix, 0) == 0 && e.file_size() > 0) {
        found = e.path();
        return true;
      }
    }
    return false;
  });
  if (!ok) return false;
  *bytes = ReadAll(found.string());
  if (name) *name = found.filename().string();
  return true;
}

}  // namespace orv
