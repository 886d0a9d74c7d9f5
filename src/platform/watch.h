// Descriptor watches: a device whose input should reach a window (a serial port a scanner
// sends codes through) is watched by the window system's wait, which wakes when bytes
// arrive instead of polling on a timer. Each ready descriptor posts one message to its
// window, with the bytes waiting as lParam (-1 when the device hung up); it posts again only
// after that message was taken.
#ifndef ORVALE_PLATFORM_WATCH_H
#define ORVALE_PLATFORM_WATCH_H

#include <cstdint>
#include <vector>

#include "platform/system.h"
#include "platform/types.h"

namespace orv::platform {

// Watches `fd` for input for window `h`: `message` is posted with `wparam`. Watching a
// descriptor again replaces its earlier watch. False for a non-window or a negative fd.
bool WatchDescriptor(WindowSystem& ws, Hwnd h, int fd, uint32_t message, uintptr_t wparam);
// Stops watching `fd` and drops its message if one waits in the queue.
void UnwatchDescriptor(WindowSystem& ws, int fd);
// Drops every watch of `h` (its window is going).
void UnwatchWindow(WindowSystem& ws, Hwnd h);

// Posts the message of each watched descriptor that has input and no message waiting; true
// when it posted one.
bool PostReadyWatches(WindowSystem& ws);
// Marks the watch of a taken message as free to post again.
void WatchTaken(WindowSystem& ws, const Msg& m);

// The descriptors the backend's wait should watch: those without a message waiting.
std::vector<int> WatchedDescriptors(const WindowSystem& ws);

// Waits up to `timeout_ms` (-1: no limit) for input on `own` (a backend's input, -1 for none)
// or one of `watched`: 1 when `own` has input, 2 when a watched descriptor has, 0 when the
// time passed, -1 when `own` hung up.
int WaitInput(int own, const std::vector<int>& watched, int timeout_ms);

}  // namespace orv::platform

#endif  // ORVALE_PLATFORM_WATCH_H
