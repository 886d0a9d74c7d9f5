// The only place the devices touch the expression layer's system variables.
#include "report/devvars.h"

#include "expr/sysvars.h"

namespace orv {

void DeviceUseSysVars(DeviceEnv* env) {
  // The mirror stops at the first failing SysSet, so later variables keep their old values.
  env->mirror = [](const Device& d) -> Status {
    const struct {
      uint16_t var;
      uint16_t value;
    } values[] = {{kSysDevHig, d.lp},
                  {kSysDevWid, d.wd},
                  {kSysDevLin, d.line},
                  {kSysDevPos, d.column},
                  {kSysDevPag, d.page}};
    for (const auto& v : values)
      if (Status st = SysSet(v.var, v.value)) return st;
    return 0;
  };
  // Both values are overwritten unconditionally and narrowed to 16 bits, so whatever _DEVHIG and
  // _DEVWID hold, zero included, becomes the device's LP and WD.
  env->page_size = [](uint16_t* lp, uint16_t* wd) {
    *lp = static_cast<uint16_t>(SysGet(kSysDevHig));
    *wd = static_cast<uint16_t>(SysGet(kSysDevWid));
  };
}

}  // namespace orv
