// The action routine of maintenance windows, the shared command and key handling and the
// follow-up routine.
#include <algorithm>
#include <string>
#include <vector>

#include "core/list.h"
#include "core/scratch.h"
#include "core/slotmap.h"
#include "core/slots.h"
#include "core/status.h"
#include "core/text.h"
#include "data/datafile.h"
#include "data/fileset.h"
#include "data/relup.h"
#include "expr/assignfile.h"
#include "expr/execute.h"
#include "expr/sysvars.h"
#include "platform/focus.h"
#include "ui/fieldentry.h"
#include "ui/fieldmenu.h"
#include "ui/keys.h"
#include "ui/mant.h"
#include "ui/mantstate.h"
#include "ui/scanner.h"
#include "ui/screenaction.h"
#include "ui/screenparams.h"
#include "ui/state.h"

namespace orv {

namespace {

enum : uint16_t {
  kActNextIndex = 27,
  kActSearch = 41,
  kActSave = 42,
  kCmdFind = 7,
  kCmdSave = 8,
  kOkButton = kActOk >> 8,
  kStatusButton = 101,
};

bool IsKeyField(const ScreenInst& inst, uint16_t n) {
  std::vector<uint16_t> keys = MantKeyFields(inst, 0), first = MantKeyFields(inst, 1);
  return std::find(keys.begin(), keys.end(), n) != keys.end() ||
         std::find(first.begin(), first.end(), n) != first.end();
}

// Esc: after the confirmation, the window closes or the mode falls back.
Status Escape(ScreenInst& inst) {
  if (Status st = MantConfirmLoss(inst)) return st;
  if (!inst.file || inst.mode < 2 || (inst.mode == 2 && !inst.def->begin)) return 0x08;
  MantSetMode(inst, inst.mode >= 3 ? 2 : 0);
  return kOk;
}

// The close box: changes are confirmed as with Esc; then the window lets go of its record,
// so that the file, which may stay open, does not keep it as its current one; the files opened
// for the window are restored and its screen closed.
Status Close(ScreenInst& inst) {
  MantState* state = MantStateOf(&inst);
  if (MantConfirmLoss(inst)) return kOk;
  Status released = kOk, st;
  if (inst.file && DataFileOpened(inst.file, &st)) released = DataFileMove(inst.file, kMoveBlank);
  if (state && state->files_opened && released < kSerious) {
    RelationsUnload(inst.file, state->relations_base);
    (void)FileSetApply(kFileSetRestore);
  }
  if (state) state->closing = true;
  (void)ScreenClose(-1);
  return 4;
}

// The default moves; in mode 3 a move that lands on a key field goes on past it, and one that
// cannot leaves the current field where it was.
Status Move(ScreenInst& inst, uint16_t action) {
  uint16_t from = inst.current;
  Status r = ScreenActionDefault(action);
  uint16_t kind = action & 0xFF;
  bool moving = kind == kActNext || kind == kActBack || kind == kActDown || kind == kActUp;
  if ((inst.mode & 7) != 3 || r || !moving) return r;
  for (size_t i = 0; i < inst.def->fields.size() && IsKeyField(inst, inst.current); ++i)
    if ((r = ScreenActionDefault(action))) return r;
  if (IsKeyField(inst, inst.current) && from) (void)FieldGoto(from);
  return kOk;
}

}  // namespace

Status MantRoutine(uint16_t action, void*) {
  return MantActionWin(action);
}

int32_t MantFollowRoutine(uint8_t mode_before, uint8_t mode_after, uint16_t action, void*) {
  return MantFollow(mode_before, mode_after, action);
}

Status MantActionWin(uint16_t action) {
  ScreenInst* inst = ScreenCurrent();
  if (!inst) return ErrReport(kScreenStructError, "MantActionWin"_v, false);
  if (action == kActFirstActivation) {
    std::vector<uint16_t> keys = MantKeyFields(*inst, 0);
    if (inst->mode == 2 && !keys.empty()) return FieldGoto(keys.front());
    return ScreenActionWinDefault(action);
  }
  Status r = ScreenActionWinDefault(action);
  if (r != kDataError) return r;
  r = MantAction(action);
  if (ScreenCurrent() != inst || !MantStateOf(inst)) return r;
  // A button pressed with the mouse hands the keyboard back to the field being edited.
  if ((action & 0xFF) == kActButton && inst->current && g_ui.ws)
    if (ScreenField* f = ScreenFieldOf(inst->current); f && f->control)
      platform::SetFocus(*g_ui.ws, f->control);
  if (!r) MantModeLine(*inst, Val());
  return r;
}

Status MantAction(uint16_t action) {
  ScreenInst* inst = ScreenCurrent();
  if (!inst) return ErrReport(kScreenStructError, "MantAction"_v, false);
  uint16_t k = action >> 8;
  switch (action & 0xFF) {
    case kActLookup:
      return MantLookup(*inst);
    case kActHelp:
      return FieldHelpMenu(inst->current);
    case kActFocusEnter:
    case kActRefused:
    case kActEntered:
      // A refusal was shown where it happened.
      return kOk;
    case kActCancel:
      return Escape(*inst);
    case kActAppMessage:
    case kActScanned: {
      // A code from the scanner's port (k) or typed after Ctrl+].
      std::string code;
      int port = (action & 0xFF) == kActScanned ? -1 : int(k);
      if (ScannerInput(port, &code)) return kOk;
      return ScannerUse();
    }
    case kActButton:
      if (k == kOkButton) return MantChoose(*inst);
      if (k == kCmdFind) return MantFastFind(*inst);
      if (k == kStatusButton) {
        if (inst->mode == 2) MantNextIndex(*inst);
        MantSetMode(*inst, 2);
        Status st = FieldsRefreshRange(kSourceFile, 1, -1);
        return st >= kSerious ? st : kOk;
      }
      return MantCommand(*inst, k);
    case kActNextIndex:
      MantNextIndex(*inst);
      return kOk;
    case kActScreenClose:
      return Close(*inst);
    case kActSearch:
      return MantSearch(*inst);
    case kActSave:
      return MantCommand(*inst, kCmdSave);
  }
  if (action == kActNext && SysGet(kSysLastKey) == 0 && MantLookupOnEnter(*inst))
    return MantLookup(*inst);
  Status r = Move(*inst, action);
  if (r == kScreenComplete) {
    inst->mode = uint8_t(6 | (inst->mode & 8));
    return kOk;
  }
  if (r == kDataError) r = kOk;
  if (!r) MantModeFromField(*inst);
  return r;
}

int32_t MantFollow(uint8_t mode_before, uint8_t mode_after, uint16_t action) {
  if (mode_after == 2 && action == kActBack) return kActNextIndex;
  if (mode_after == 3 && mode_before == 2 && action < 256 && action != kActSearch)
    return kActSearch;
  if ((mode_after == 6 || mode_after == 14) && action != kActSave) return kActSave;
  return -1;
}

Status MantAux(Val params) {
  ScratchScope scope;
  Val first = TextTrim(ListField(params, ',', 1), kTrimBoth);
  int32_t what = ListFieldToInt(params, ',', 1);
  ScreenInst* inst = ScreenCurrent();
  if (first.len && what == 0) {
    auto param = [inst](Val name) {
      bool found = false;
      if (inst) {
        Val params = ValOf(inst->def->params);
        ParamSpan s = ScreenParamFind(params, name, &found);
        if (found) return TextTrim(Val(params.ptr + s.off, s.len), kTrimBoth);
      }
      Val v = EvalText(name);
      return v.ok() ? TextTrim(v, kTrimBoth) : Val();
    };
    Val file = param("PARM_FILE$"_v), list = param("PARM_FILE_WRITE$"_v);
    return file.len && list.len ? AssignmentFileUpdate(file, list) : kOk;
  }
  if (what != 1) return kDataError;
  if (ListFieldToInt(params, ',', 2) == 0) return SlotPop(kParamRecordGroup);
  if (!inst) return kScreenStructError;
  return SlotPush(kParamRecordGroup, ValOf(inst->def->params));
}

}  // namespace orv
