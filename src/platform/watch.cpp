// Descriptor watches of the window system's wait.
#include "platform/watch.h"

#include <poll.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>

#include "platform/queue.h"
#include "platform/window.h"

namespace orv::platform {

namespace {

// The poll(2) events of `fd` now (0: nothing to report).
short Ready(int fd) {
  // A zero timeout makes this a check that never blocks; a failed or empty poll reads as no
  // events.
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) > 0 ? p.revents : short(0);
}

}  // namespace

bool WatchDescriptor(WindowSystem& ws, Hwnd h, int fd, uint32_t message, uintptr_t wparam) {
  if (!IsWindow(ws, h) || fd < 0) return false;
  // Removing first keeps one watch per descriptor and drops any message the old watch still had
  // queued.
  UnwatchDescriptor(ws, fd);
  ws.watches.push_back(Watch{h, fd, message, wparam, false});
  return true;
}

void UnwatchDescriptor(WindowSystem& ws, int fd) {
  // Only a pending watch has a message in the queue, found by its window, message and wParam
  // together.
  for (const Watch& w : ws.watches) {
    if (w.fd != fd || !w.pending) continue;
    std::erase_if(ws.queue, [&](const Msg& m) {
      return m.hwnd == w.hwnd && m.message == w.message && m.wparam == w.wparam;
    });
  }
  std::erase_if(ws.watches, [&](const Watch& w) { return w.fd == fd; });
}

void UnwatchWindow(WindowSystem& ws, Hwnd h) {
  std::erase_if(ws.watches, [&](const Watch& w) { return w.hwnd == h; });
}

bool PostReadyWatches(WindowSystem& ws) {
  bool posted = false;
  for (Watch& w : ws.watches) {
    // A watch whose message is still queued is skipped, so each descriptor has at most one message
    // waiting.
    if (w.pending) continue;
    short events = Ready(w.fd);
    if (!events) continue;
    // A device that hung up posts once with -1, so that its owner can close it.
    int waiting = -1;
    // For a live device FIONREAD gives the byte count; if the ioctl fails the count becomes 0 and
    // the message is still posted.
    if (!(events & (POLLHUP | POLLERR | POLLNVAL)) && ioctl(w.fd, FIONREAD, &waiting) != 0)
      waiting = 0;
    w.pending = true;
    ws.queue.push_back(Msg{w.hwnd, w.message, w.wparam, waiting, 0});
    posted = true;
  }
  return posted;
}

void WatchTaken(WindowSystem& ws, const Msg& m) {
  for (Watch& w : ws.watches)
    if (w.pending && w.hwnd == m.hwnd && w.message == m.message && w.wparam == m.wparam)
      w.pending = false;
}

std::vector<int> WatchedDescriptors(const WindowSystem& ws) {
  std::vector<int> fds;
  for (const Watch& w : ws.watches)
    if (!w.pending) fds.push_back(w.fd);
  return fds;
}

int WaitInput(int own, const std::vector<int>& watched, int timeout_ms) {
  std::vector<pollfd> fds;
  if (own >= 0) fds.push_back(pollfd{own, POLLIN, 0});
  for (int fd : watched) fds.push_back(pollfd{fd, POLLIN, 0});
  int n = poll(fds.data(), fds.size(), timeout_ms);
  // An interrupted wait is reported like a timeout.
  if (n < 0 && errno == EINTR) return 0;
  if (n <= 0) return 0;
  size_t first_watched = own >= 0 ? 1 : 0;
  // Watched descriptors are checked before `own`, so 2 wins even when `own` also has input; that
  // input is seen on a later wait.
  for (size_t i = first_watched; i < fds.size(); ++i)
    if (fds[i].revents) return 2;
  if (own >= 0 && (fds[0].revents & POLLIN)) return 1;
  if (own >= 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) return -1;
  return 0;
}

}  // namespace orv::platform
