// The device commands of slot 0: DEVICE, DLOCATE, DPRINT and ENDDEVICE, served by the
// device layer through the procedure hooks.
#include <cassert>

#include "core/status.h"
#include "expr/sysvars.h"
#include "proc/commands.h"
#include "proc/keywords.h"
#include "proc/state.h"

namespace orv {

Status DeviceCommands(uint16_t op, const CommandArgs& args) {
  const ProcHooks& h = g_proc.hooks;
  if (!h.device_open || !h.device_move || !h.device_print || !h.device_end)
    return CommandNotAvailable(op);
  switch (op) {
    case kOpDevice:
      // A device that cannot be opened is an outcome the procedure tests in _STAT.
      return SysSet(kSysStat, h.device_open(args.Text(1)));
    case kOpDLocate:
      return h.device_move(uint16_t(args.Int(1)), uint16_t(args.Int(2)));
    case kOpDPrint:
      return h.device_print(args.Text(1), args.Int(2) != 0);
    default:
      assert(op == kOpEndDevice);
      return h.device_end();
  }
}

}  // namespace orv
