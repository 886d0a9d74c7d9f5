// The key filters of screen fields and ScreenKey.
#include "ui/screenkey.h"

#include <string>

#include "core/scratch.h"
#include "core/slotmap.h"
#include "core/slots.h"
#include "core/status.h"
#include "expr/fieldconv.h"
#include "expr/sysvars.h"
#include "platform/controls.h"
#include "platform/focus.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "ui/fieldentry.h"
#include "ui/keys.h"
#include "ui/screenaction.h"
#include "ui/state.h"
#include "ui/windows.h"

namespace orv {

using namespace platform;

namespace {

ScreenStacks& Flags() {
  return g_ui.screens;
}

// The key code of a key press: Shift+Tab and Ctrl+End first, then the table.
uint16_t KeyCodeOf(uintptr_t vk) {
  const ScreenStacks& s = Flags();
  if (vk == VK_TAB && s.shift && !s.ctrl) return 8;
  if (vk == VK_END && s.ctrl && !s.shift) return 32;
  return KeyTranslate(uint16_t(vk));
}

// The field of a control of the current screen, 0 when it is none.
uint16_t FieldOfControl(Hwnd h) {
  if (!h || !g_ui.ws) return 0;
  uint32_t id = GetId(*g_ui.ws, h);
  if (id < kIdFieldFirst || id >= kIdFieldFirst + 1000) return 0;
  uint16_t n = uint16_t(id - kIdFieldFirst + 1);
  ScreenField* f = ScreenFieldOf(n);
  return f && f->control == h ? n : 0;
}

// Stores what the control shows into its field, unless Esc was the last key.
Status StoreControl(Hwnd h) {
  uint16_t n = FieldOfControl(h);
  if (!n || SysGet(kSysLastKey) == 3) return kOk;
  ScratchScope scope;
  if (GetStyle(*g_ui.ws, h) & BS_CHECKBOX && ScreenFieldOf(n)->type == 'L')
    return FieldStore(
        kStoreEdit, n,
        FieldToDisplay('L', SendMessage(*g_ui.ws, h, BM_GETCHECK) ? "1"_v : "0"_v, 1));
  std::string text = GetWindowText(*g_ui.ws, h);
  return FieldStore(kStoreEdit, n, ValOf(text));
}

void ShowError(Status st) {
  if (g_ui.hooks.show_error) g_ui.hooks.show_error(st);
}

// Focus entering a control: the field that had it is left (its ALARM$ check) unless the
// focus came back to it; a refusal runs action 30 and puts the focus back.
int FocusEntered(Hwnd h) {
  ScreenInst* inst = ScreenCurrent();
  uint16_t n = FieldOfControl(h);
  if (!n) {
    Status r = ScreenAction(kActFocusEnter);
    return r == kDataError ? 0 : int(r);
  }
  if (inst->current && inst->current != n && !(inst->flags & kInstUnchecked)) {
    if (Status st = FieldCheck(inst->current)) {
      (void)ScreenAction(kActRefused);
      if (st == kBadData) {
        if (ScreenField* back = ScreenFieldOf(inst->current); back && back->control)
          SetFocus(*g_ui.ws, back->control);
        return st;
      }
      return st;
    }
  }
  const ScreenField& f = *ScreenFieldOf(n);
  if (f.edit == kEditReadOnly) return 0;
  inst->current = n;
  (void)SysSet(kSysCurEdFld, int16_t(n));
  SendMessage(*g_ui.ws, h, EM_SETSEL, 0, -1);
  Status r = ScreenAction(kActEntered);
  return r == kDataError ? 0 : int(r);
}

intptr_t EditFilter(WindowSystem& ws, Hwnd h, uint32_t msg, uintptr_t wp, intptr_t lp) {
  ScreenStacks& s = Flags();
  switch (msg) {
    case WM_SETFOCUS:
      if (ScreenKey(h, kActFocusEnter) == kBadData) return 0;
      break;
    case WM_KILLFOCUS:
      ScreenKey(h, kActFocusLeave);
      break;
    case WM_KEYDOWN: {
      if (wp == VK_SHIFT || wp == VK_CONTROL) {
        (wp == VK_SHIFT ? s.shift : s.ctrl) = true;
        break;
      }
      if (s.collecting) break;
      uint16_t key = KeyCodeOf(wp);
      (void)SysSet(kSysLastKey, key);
      if (key == 4) break;
      if (uint16_t action = KeyToAction(key)) {
        s.ctrl = false;
        ScreenKey(h, action);
      }
      return 0;
    }
    case WM_KEYUP:
      if (wp == VK_SHIFT) s.shift = false;
      if (wp == VK_CONTROL) s.ctrl = false;
      break;
    case WM_CHAR:
      if (wp == 29) {
        s.collecting = true;
        s.scan.clear();
        break;
      }
      if (!s.collecting) break;
      if (wp >= 32) {
        // The buffer holds 31 characters; the rest of a longer code is cut.
        if (s.scan.size() < kScanBufferSize - 1u) s.scan += char(wp);
        break;
      }
      if (!SlotPush(kScanGroup, ValOf(s.scan))) s.scan.clear();
      s.collecting = false;
      ScreenKey(h, kActScanned);
      break;
    case kMsgLookupRequest:
      ScreenKey(h, kActLookup);
      break;
  }
  return CallWindowProc(ws, EditProc, h, msg, wp, lp);
}

intptr_t ComboFilter(WindowSystem& ws, Hwnd h, uint32_t msg, uintptr_t wp, intptr_t lp) {
  if (msg == WM_KEYDOWN) {
    uint16_t key = KeyTranslate(uint16_t(wp));
    if (key == 0) SendMessage(ws, GetParent(ws, h), WM_COMMAND, kIdOk);
    if (key == 3) ScreenKey(h, KeyToAction(3));
  }
  return CallWindowProc(ws, ComboProc, h, msg, wp, lp);
}

intptr_t CheckBoxFilter(WindowSystem& ws, Hwnd h, uint32_t msg, uintptr_t wp, intptr_t lp) {
  switch (msg) {
    case WM_KILLFOCUS:
      ScreenKey(h, kActFocusLeave);
      break;
    case WM_KEYDOWN: {
      if (wp == VK_SHIFT || wp == VK_CONTROL) {
        (wp == VK_SHIFT ? Flags().shift : Flags().ctrl) = true;
        break;
      }
      uint16_t key = KeyCodeOf(wp);
      if (key <= 1 || key == 3 || key == 8 || key == 9) {
        ScreenKey(h, KeyToAction(3));
        break;
      }
      if (wp != VK_SPACE) break;
      [[fallthrough]];
    }
    case WM_LBUTTONDOWN: {
      // A toggle is a change like a typed character: leaving the box stores it.
      (void)SysSet(kSysLastKey, 4);
      bool on = SendMessage(ws, h, BM_GETCHECK) != 0;
      SendMessage(ws, h, BM_SETCHECK, on ? 0 : 1);
      ScratchScope scope;
      (void)SetWindowText(ws, h, on ? "" : FieldToDisplay('L', "1"_v, 1).sv());
      break;
    }
    case WM_KEYUP:
      if (wp == VK_SHIFT) Flags().shift = false;
      if (wp == VK_CONTROL) Flags().ctrl = false;
      break;
  }
  return CallWindowProc(ws, ButtonProc, h, msg, wp, lp);
}

}  // namespace

void KeyFilterInstall(Hwnd control, int kind) {
  if (!g_ui.ws || !control) return;
  WndProc proc = kind == kFilterCombo      ? ComboFilter
                 : kind == kFilterCheckBox ? CheckBoxFilter
                                           : EditFilter;
  (void)SetWindowProc(*g_ui.ws, control, proc);
}

int ScreenKey(Hwnd window, uint16_t action) {
  if (!ScreenCurrent()) return 0;
  uint16_t kind = action & 0xFF;
  Status r = kOk;
  if (kind == kActFocusEnter) {
    r = FocusEntered(window);
  } else if (kind == kActFocusLeave) {
    if (!KeyMoves(uint16_t(SysGet(kSysLastKey)))) r = StoreControl(window);
  } else {
    if (KeyMoves(uint16_t(SysGet(kSysLastKey))) && g_ui.ws)
      if (Status st = StoreControl(GetFocus(*g_ui.ws))) {
        ShowError(st);
        return st;
      }
    r = ScreenAction(action);
    // Only outcomes (below 122) carry the close bits: 126 and the other errors from 122 on
    // are statuses to show, and the window stays open.
    bool outcome = r < kCancelled;
    if (kind == kActScreenClose) {
      // Nobody handles the close, or the routine lets it go on: the window closes.
      if (r == kDataError || (outcome && (r & 0x0C))) return 1;
    } else if (outcome && (r & 0x08)) {
      if (Hwnd top = WinTop(); top && g_ui.ws) SendMessage(*g_ui.ws, top, WM_CLOSE);
    }
    if (outcome) r = Status(r & ~0x1C);
  }
  if (r > 121) ShowError(r);
  return r;
}

int ScreenKeyPressed(Hwnd window, uint16_t vk) {
  uint16_t key = KeyTranslate(vk);
  // Such a control has no filter following Shift and Ctrl: the keys held down tell.
  if (g_ui.ws) {
    bool shift = g_ui.ws->keys[VK_SHIFT], ctrl = g_ui.ws->keys[VK_CONTROL];
    if (vk == VK_TAB && shift && !ctrl) key = 8;
    if (vk == VK_END && ctrl && !shift) key = 32;
  }
  (void)SysSet(kSysLastKey, key);
  uint16_t action = KeyToAction(key);
  return action ? ScreenKey(window, action) : 0;
}

}  // namespace orv
