// The system variables.
#include "expr/sysvars.h"

#include <cassert>

#include "core/list.h"
#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "expr/varstore.h"

namespace orv {

namespace {

// The names in the order of their numbers (SysInt, SysText).
constexpr Val kSysIntNames =
    "_AUXSTAT,_RELRES,_CURFIL,_CUREDFLD,_DEVHIG,_DEVWID,_DEVLIN,_DEVPOS,_DEVPAG,_CURROW,_STAT,"
    "_LASTKEY,_SGN,_UPSTAT,_IER,_SYSCOMPAT,_SQLSTK,_COUNT,_HCOUNT,_ADMSTAT,_COMPAT,_SCRSTAT,"
    "_LMAX,_LNUM,_LLST,_HNUM,_SAFE,_LB,_AUX,_KEYMAP,_SERIAL,_TRACE,_PRECIS,_BYEAR,_BKYEAR,_DX,"
    "_INHND,_OUTHND,_DATE,_DOCST,_WMAXROW,_USER01,_USER02,_USER03"_v;
constexpr Val kSysTextNames = "_ACUM$,_ACUMX$,_LTEXT$"_v;

}  // namespace

// The variables are created directly, not assigned, so that a name hook bound before the
// store was (re)created does not take them for names it serves.
Status SysVarsDefine() {
  assert(ListCount(kSysIntNames, ',') == kSysIntCount);
  assert(ListCount(kSysTextNames, ',') == kSysTextCount);
  for (uint16_t i = 0; i < kSysIntCount; ++i) {
    if (VarCreate(ListField(kSysIntNames, ',', uint16_t(i + 1))) != i) return kVarNameError;
    if (Status st = IntVarSet(i, kSysIntDefaults[i])) return st;
  }
  for (uint16_t i = 0; i < kSysTextCount; ++i)
    if (VarCreate(ListField(kSysTextNames, ',', uint16_t(i + 1))) != i) return kVarNameError;
  return kOk;
}

int16_t SysGet(uint16_t number) {
  return IntVarGet(number);
}

Status SysSet(uint16_t number, int64_t value) {
  return IntVarSet(number, value);
}

bool SysTestBits(uint16_t number, int16_t mask) {
  return (SysGet(number) & mask) != 0;
}

Status SysSetBits(uint16_t number, int16_t mask, bool set) {
  int16_t v = SysGet(number);
  return SysSet(number, set ? int16_t(v | mask) : int16_t(v & ~mask));
}

Val SysTextGet(uint16_t number) {
  return TextVarGet(number);
}

Status SysTextSet(uint16_t number, Val text) {
  return TextVarSet(number, text);
}

int32_t SysRecordCounter() {
  return int32_t(uint32_t(uint16_t(SysGet(kSysCount))) |
                 (uint32_t(uint16_t(SysGet(kSysHCount))) << 16));
}

void SysRecordCounterSet(int32_t value) {
  // A 16-bit value is always taken.
  (void)SysSet(kSysCount, int16_t(uint16_t(uint32_t(value) & 0xFFFF)));
  // A 16-bit value is always taken.
  (void)SysSet(kSysHCount, int16_t(uint16_t(uint32_t(value) >> 16)));
}

Status VPairLookup(int n, char* letter, int16_t* value) {
  ScratchScope scope;
  Val name = ValFormat(24, "_V%d$", n);
  uint16_t number = VarFind(name);
  if (number == kNone) return kVariableScreenField;
  Val v = TextVarGet(number);
  *letter = v.len ? v.ptr[0] : ' ';
  *value = TextToInt(ValTail(v, 1));
  return kOk;
}

}  // namespace orv
