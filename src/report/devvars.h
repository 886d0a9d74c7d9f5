// The _DEV system variables of the expression layer for an output device: _DEVHIG, _DEVWID,
// _DEVLIN, _DEVPOS and _DEVPAG mirror LP, WD, line, column and page after every write, and
// a line that starts takes LP and WD back from _DEVHIG and _DEVWID, so procedures can
// change the page size while a device is open.
#ifndef ORVALE_REPORT_DEVVARS_H
#define ORVALE_REPORT_DEVVARS_H

#include "report/device.h"

namespace orv {

// Sets env->mirror and env->page_size to use the system variables.
void DeviceUseSysVars(DeviceEnv* env);

}  // namespace orv

#endif  // ORVALE_REPORT_DEVVARS_H
