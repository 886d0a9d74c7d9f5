// The shell's binding of the output devices: the device commands of procedures, and the
// device environment every device of the run opens in (variables, folders, the report
// window, the printer chooser, viewers).
#ifndef ORVALE_SHELL_DEVICES_H
#define ORVALE_SHELL_DEVICES_H

#include <string>
#include <string_view>

#include "report/device.h"

namespace orv {

// Binds DEVICE, DLOCATE, DPRINT and ENDDEVICE to the engine's device stack.
void BindDevices();
// The device environment, brought up to date with the settings, the MODE option and
// _SYSCOMPAT: call before opening a device.
DeviceEnv* DevicesEnv();
// The device selection window, its lines, width and step from `default_string`: 0 with
// *device, 122 when cancelled, 163 without a window system. A choice allows printers by name
// from then on (_SYSCOMPAT bit 128).
Status DevicesSelect(std::string_view default_string, std::string* device);
// Ends every device a procedure left open.
void DevicesEnd();

}  // namespace orv

#endif  // ORVALE_SHELL_DEVICES_H
