// Actions of the current screen.
#include "ui/screenaction.h"

#include <algorithm>

#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "expr/fieldconv.h"
#include "expr/varstore.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "ui/fieldentry.h"
#include "ui/state.h"
#include "ui/windows.h"

namespace orv {

namespace {

// The first editable field after the lines area, 0 when none.
uint16_t AfterLines(const ScreenDef& def) {
  // The scan starts at the field after bounds_last. Without a lines area, bounds_last is 0 and the
  // scan starts at field 1.
  for (uint16_t n = uint16_t(def.bounds_last + 1); n <= def.fields.size(); ++n) {
    const ScreenField& f = def.fields[n - 1u];
    if (f.edit != kEditReadOnly && !f.hidden && !f.status) return n;
  }
  return 0;
}

// A step result of 0 or below means there is no field to go to. It answers kOk without moving.
Status Goto(int n) {
  if (n <= 0) return kOk;
  return FieldGoto(uint16_t(n));
}

}  // namespace

Status ScreenActionSet(ScreenActionFn action, ScreenFollowFn follow, void* data) {
  ScreenInst* inst = ScreenCurrent();
  if (!inst) return kScreenStructError;
  // An unchecked instance keeps the routines it already has, and the call still answers kOk.
  if (inst->flags & kInstUnchecked) return kOk;
  inst->action = action;
  inst->follow = follow;
  inst->data = data;
  return kOk;
}

Status ScreenAction(uint16_t action) {
  ScreenInst* inst = ScreenCurrent();
  if (!inst) return kScreenStructError;
  // Without an action routine, or on an unchecked instance, the default handling answers.
  if (!inst->action || (inst->flags & kInstUnchecked)) return ScreenActionDefault(action);
  for (uint16_t step = 0;; ++step) {
    // A follow routine that never answers -1 is stopped after kMaxActionChain steps.
    if (step >= kMaxActionChain) return ErrReport(kLoopFailure, "ScreenAction"_v, false);
    uint8_t before = inst->mode;
    Status r = inst->action(action, inst->data);
    // Below kCancelled, bit 2 is cleared. Example: 3 becomes 1, and 2 becomes 0, which lets the
    // chain go on.
    if (r < kCancelled) r = Status(r & ~2);
    // The routine may have closed its screen: the chain goes on only while it is current.
    if (r != kOk || ScreenCurrent() != inst || !inst->follow) return r;
    // The follow routine is given the mode from before the action and the mode after it, and
    // chooses the next action from them.
    int32_t next = inst->follow(before, inst->mode, action, inst->data);
    if (next < 0) return kOk;
    action = uint16_t(next);
  }
}

Status ScreenActionWinDefault(uint16_t action) {
  ScreenInst* inst = ScreenCurrent();
  if (!inst) return kScreenStructError;
  switch (action & 0xFF) {
    // Ending the accept destroys the top window.
    case kActEndAccept:
      if (platform::Hwnd top = WinTop(); top && g_ui.ws) platform::DestroyWindow(*g_ui.ws, top);
      return kOk;
    case kActFirstActivation:
      // The first activation goes to the first field that FieldStep finds going forward from 0.
      return Goto(FieldStep(0, 1));
    default:
      return kDataError;
  }
}

Status ScreenActionDefault(uint16_t action) {
  ScreenInst* inst = ScreenCurrent();
  if (!inst) return kScreenStructError;
  switch (action & 0xFF) {
    case kActNext:
    case kActDown: {
      int next = FieldStep(inst->current, 1);
      // When there is no next field, the current field is checked first. kScreenComplete is
      // returned only if that check passes.
      if (next < 0) {
        Status st = inst->current ? FieldCheck(inst->current) : kOk;
        return st ? st : Status(kScreenComplete);
      }
      return Goto(next);
    }
    case kActBack:
    case kActUp:
      return Goto(FieldStep(inst->current, -1));
    case kActRestore: {
      if (!inst->current) return kOk;
      ScratchScope scope;
      // The saved value is converted to display form, with 'P' fields converted as 'A', and then
      // stored as an edit.
      const ScreenField& f = *ScreenFieldOf(inst->current);
      Val saved = FieldSavedValue(inst->current);
      if (Status st = ValCheck(saved)) return st;
      return FieldStore(kStoreEdit, inst->current,
                        FieldToDisplay(f.type == 'P' ? 'A' : f.type, saved, f.input));
    }
    case kActLinesEnd:
      // Only in mode 4 does the action jump past the lines area. In any other mode the screen is
      // complete.
      if (inst->mode == 4) return Goto(AfterLines(*inst->def));
      return kScreenComplete;
    default:
      return kDataError;
  }
}

Status ScreenBack(Val value, bool confirm) {
  ScreenInst* inst = ScreenCurrent();
  if (!inst || !value.ok()) return kOk;
  Val t = TextTrim(value, kTrimBoth);
  constexpr Val kWord = "SCRBACK"_v;
  // The text must read "SCRBACK=" followed by at least one character. Example: "SCRBACK=X" has
  // length 9, which is above 8, so it passes.
  if (t.len <= kWord.len + 1 || !ValEq(ValHead(t, kWord.len), kWord) || t.at(kWord.len) != '=')
    return kOk;
  ScratchScope scope;
  Val name = TextTrim(ValTail(t, kWord.len + 1u), kTrimBoth);
  // On confirmation the variable receives the whole values buffer. Otherwise the variable is read
  // onto the scratch top and copied over the start of `saved` when it fits; a longer text leaves
  // `saved` unchanged, and statuses below kSerious from the read are passed over.
  if (confirm) return VarAssign(name, ValOf(inst->values));
  if (Status st = VarRead(name); st >= kSerious) return st;
  Val text = ScratchTop();
  if (text.len <= inst->saved.size()) std::copy(text.begin(), text.end(), inst->saved.begin());
  return kOk;
}

}  // namespace orv
