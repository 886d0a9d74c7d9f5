// The scanner port: opened for a screen, watched by the window system, read a burst at a time.
#include "ui/scanner.h"

#include "core/scratch.h"
#include "core/slotmap.h"
#include "core/slots.h"
#include "core/status.h"
#include "core/text.h"
#include "expr/execute.h"
#include "expr/sysvars.h"
#include "expr/varstore.h"
#include "platform/messages.h"
#include "platform/queue.h"
#include "platform/serial.h"
#include "platform/watch.h"
#include "ui/fieldentry.h"
#include "ui/keys.h"
#include "ui/screen.h"
#include "ui/screenaction.h"
#include "ui/screenparams.h"
#include "ui/state.h"

namespace orv {
namespace {

constexpr uint16_t kSerialFlag = 0x100;  // _SERIAL: port + 256 while a scanner port is open

// The tty of COMn: the variable COMn$ when it holds a path, else the port's default tty.
std::string PortPath(Val device, int number) {
  ScratchScope scope;
  size_t colon = TextFindChar(device, ':', kPlain);
  if (colon != kNone) {
    Val path = EvalText(ValOf(device.str().substr(0, colon) + "$"));
    if (path.ok() && path.len) return path.str();
  }
  return platform::SerialDefaultPath(number);
}

// The current field's item of a per-field list parameter; empty when there is none.
Val FieldItem(const ScreenInst& inst, Val name) {
  Val params = ValOf(inst.def->params);
  bool found = false;
  ParamSpan list = ScreenParamFind(params, name, &found);
  if (!found || !inst.current) return Val();
  ParamSpan item = ScreenListItem(params, list, inst.current);
  return Val(params.ptr + item.off, item.len);
}

}  // namespace

int ScannerPort() {
  int16_t serial = SysGet(kSysSerial);
  return serial >= kSerialFlag ? serial - kSerialFlag : -1;
}

Status ScannerStart(platform::Hwnd window, bool* opened) {
  if (opened) *opened = false;
  ScreenInst* inst = ScreenCurrent();
  return inst ? ScannerStartFor(*inst, window, opened) : kOk;
}

Status ScannerStartFor(const ScreenInst& inst, platform::Hwnd window, bool* opened) {
  if (opened) *opened = false;
  if (!g_ui.serial) return kOk;
  ScratchScope scope;
  Val device = ScreenParamValue(ValOf(inst.def->params), "SCANDEF$"_v);
  if (!device.ok() || !device.len || EvalNumber("CHKSCAN"_v) == 0) return kOk;
  ScannerStop();
  platform::SerialSettings settings;
  int port = -1;
  if (!platform::SerialParse(device.sv(), &settings) ||
      platform::SerialOpen(*g_ui.serial, device.sv(), PortPath(device, settings.number), &port))
    return ErrReport(kDeviceIoError, device, false);
  if (g_ui.ws)
    (void)platform::WatchDescriptor(*g_ui.ws, window, platform::SerialFd(*g_ui.serial, port),
                                    platform::kMsgSerialInput, uintptr_t(port));
  (void)SysSet(kSysSerial, port + kSerialFlag);  // a port number always fits
  if (opened) *opened = true;
  return kOk;
}

void ScannerStop() {
  int port = ScannerPort();
  if (port >= 0 && g_ui.serial) {
    if (g_ui.ws) platform::UnwatchDescriptor(*g_ui.ws, platform::SerialFd(*g_ui.serial, port));
    platform::SerialClose(*g_ui.serial, port);
  }
  (void)SysSet(kSysSerial, 0);  // 0 always fits
}

Status ScannerInput(int port, std::string* code) {
  code->clear();
  if (port < 0) {
    Val text = SlotLast(kScanGroup);
    if (text.ok()) *code = text.str();
    (void)SlotPop(kScanGroup);  // an empty group has nothing to take off
  } else if (g_ui.serial && port == ScannerPort()) {
    // What the burst brought is all that matters: a code or nothing.
    (void)platform::SerialReadBurst(*g_ui.serial, port, platform::RealSerialClock(), code);
  }
  if (code->empty() || code->size() > kScanCodeMax) return kNone;
  ScratchScope scope;
  return VarAssign("_SCAN$"_v, ValOf(*code));
}

Status ScannerUse() {
  ScreenInst* inst = ScreenCurrent();
  if (!inst || !inst->current) return kOk;
  ScratchScope scope;
  Val set = FieldItem(*inst, "SCANSET$"_v);
  if (!set.len) return kOk;
  Val lookup = FieldItem(*inst, "SCANWIN$"_v);
  if (lookup.len) {
    Status st = EvalCondition(lookup);
    if (st > 1) return st;
    if (st == 1) {
      uint16_t n = inst->current;
      if (Status stored = FieldStore(kStoreForce | kStoreRecord, n, Val())) return stored;
      const ScreenField* f = ScreenFieldOf(n);
      if (g_ui.ws && f)
        (void)platform::PostMessage(*g_ui.ws, f->control, platform::kMsgLookupRequest);
      return kOk;
    }
  }
  Val value = EvalText(set);
  if (Status st = ValCheck(value)) return st;
  if (Status st = FieldStore(kStoreEdit, inst->current, value)) return st;
  return ScreenAction(kActNext);
}

}  // namespace orv
