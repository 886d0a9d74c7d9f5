// The devices opened by the procedure commands DEVICE ... ENDDEVICE: a stack of at most seven,
// the top one current. Reports and document prints started while a device is open print on
// the current one.
#ifndef ORVALE_REPORT_DEVSTACK_H
#define ORVALE_REPORT_DEVSTACK_H

#include <memory>
#include <string_view>
#include <vector>

#include "core/val.h"
#include "report/device.h"

namespace orv {

inline constexpr size_t kMaxDeviceNesting = 7;

struct DeviceStack {
  DeviceEnv env;
  platform::SerialTable ports;                // the run's serial ports: env.serial
  std::vector<std::unique_ptr<Device>> open;  // the last is current
};

// The engine's stack, bound to the procedure commands by the shell.
extern DeviceStack g_devices;

// Opens a device string as the new current device. 168 when seven are open already, else
// DeviceOpen's status.
Status DeviceStackOpen(DeviceStack& s, std::string_view text);
// The current device, or null.
Device* DeviceStackCurrent(DeviceStack& s);
// DeviceMoveTo on the current device; 168 when there is none.
Status DeviceStackMove(DeviceStack& s, uint16_t line, uint16_t column);
// DeviceWrite on the current device, or with `raw` the bytes sent as they are (no line
// handling, translation or printer codes, the position kept); 168 when there is none.
Status DeviceStackPrint(DeviceStack& s, std::string_view text, bool raw);
// Finishes and closes the current device, making the one before current again; nothing
// to do when none is open. The first failing status.
Status DeviceStackEnd(DeviceStack& s);
// Ends every open device, the last opened first (the end of a run, a reset).
void DeviceStackEndAll(DeviceStack& s);

}  // namespace orv

#endif  // ORVALE_REPORT_DEVSTACK_H
