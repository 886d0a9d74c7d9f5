/*
 * Keeps the open devices as a stack whose top is the current one: opening pushes only after
 * DeviceOpen succeeds, moves and prints go to the top, and ending finishes, closes and pops it so
 * the previous device becomes current again.
 */
#include "report/devstack.h"

namespace orv {

DeviceStack g_devices;

Status DeviceStackOpen(DeviceStack& s, std::string_view text) {
  if (s.open.size() >= kMaxDeviceNesting) {
    // The limit status carries DEVICE as its detail.
    s.env.detail = "DEVICE";
    return 168;
  }
  std::unique_ptr<Device> d;
  if (Status st = DeviceOpen(&s.env, text, false, &d)) return st;
  s.open.push_back(std::move(d));
  return 0;
}

Device* DeviceStackCurrent(DeviceStack& s) {
  return s.open.empty() ? nullptr : s.open.back().get();
}

Status DeviceStackMove(DeviceStack& s, uint16_t line, uint16_t column) {
  Device* d = DeviceStackCurrent(s);
  if (!d) return 168;
  return DeviceMoveTo(d, line, column);
}

Status DeviceStackPrint(DeviceStack& s, std::string_view text, bool raw) {
  Device* d = DeviceStackCurrent(s);
  if (!d) return 168;
  return raw ? DeviceSend(d, text) : DeviceWrite(d, text);
}

Status DeviceStackEnd(DeviceStack& s) {
  Device* d = DeviceStackCurrent(s);
  if (!d) return 0;
  Status st = DeviceFinish(d);
  // Closing runs even when finishing failed, and the device is popped either way, so a failed end
  // never leaves it current; the finish status takes precedence over the close status.
  Status cl = DeviceClose(d);
  s.open.pop_back();
  return st ? st : cl;
}

void DeviceStackEndAll(DeviceStack& s) {
  while (!s.open.empty()) {
    Status st = DeviceStackEnd(s);
    (void)st;  // nobody is left to tell: the run that opened them has ended
  }
}

}  // namespace orv
