// Creating the engine's windows, their procedures' common handling and the modal loop.
#include "ui/windows.h"

#include <cstdio>

#include "core/cp1252.h"
#include "core/list.h"
#include "core/status.h"
#include "expr/sysvars.h"
#include "platform/focus.h"
#include "platform/messages.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "ui/keys.h"
#include "ui/scanner.h"
#include "ui/state.h"

namespace orv {

using namespace platform;

namespace {

// The fixed class names, at kind + 1; an empty entry takes the application's name.
constexpr Val kKindClasses = ",LnMant,Mant,MantDlg,Grid,Dialogx,DevSel,Progress"_v;

int ScreenKey(Hwnd h, uint16_t action) {
  if (g_ui.hooks.screen_key) return g_ui.hooks.screen_key(h, action);
  return action == kActMainClose || action == kActScreenClose ? 1 : 0;
}

// What every window of the engine does after its own procedure.
intptr_t CommonProc(WindowSystem& ws, Hwnd h, uint32_t msg, uintptr_t wp, intptr_t lp) {
  switch (msg) {
    case WM_DESTROY:
      if (WinPop(h)) PostQuit(ws, 0);
      break;
    case WM_SETFOCUS: {
      // The window comes to the top of the table with the screen it shows.
      int16_t screen = WinTableScreenOf(g_ui.table, h);
      if (WinTableSlot(g_ui.table, h) >= 0 && WinTop() != h)
        (void)WinTablePush(g_ui.table, h, screen);
      ScreenKey(h, screen < 0 ? kActFirstActivation : kActFocusEnter);
      break;
    }
    case WM_KEYDOWN:
      if (wp == VK_ESCAPE) {
        PostMessage(ws, h, WM_CLOSE);
        return 0;
      }
      break;
    case kMsgSerialInput:
      // A scanner port that hung up sends no more codes: it is closed, not read for ever.
      if (lp == -1 && int(wp) == ScannerPort()) {
        ScannerStop();
        return 0;
      }
      ScreenKey(h, uint16_t(((wp & 0xFF) << 8) | kActAppMessage));
      return 0;
  }
  return DefWindowProc(ws, h, msg, wp, lp);
}

// The parts of the screen windows' procedure that the dialog windows share.
intptr_t ScreenCommon(WindowSystem& ws, Hwnd h, uint32_t msg, uintptr_t wp, intptr_t lp) {
  switch (msg) {
    case WM_CLOSE:
      if (ScreenKey(h, kActScreenClose) > 0) DestroyWindow(ws, h);
      return 0;
    case WM_COMMAND:
      if ((wp >> 16) == 0) {
        uint16_t action = CommandToAction(uint16_t(wp & 0xFFFF));
        if (action != kNone) {
          // A command is no key: nothing was typed that a moving key would have stored.
          (void)SysSet(kSysLastKey, 4);
          ScreenKey(h, action);
        }
        return 0;
      }
      break;
  }
  return CommonProc(ws, h, msg, wp, lp);
}

}  // namespace

std::string WinKindClass(uint16_t kind, std::string_view title) {
  if (kind >= kWinKinds) return {};
  Val name = ListField(kKindClasses, ',', uint16_t(kind + 1));
  if (name.ok() && name.len) return name.str();
  std::string app = g_ui.app_name.substr(0, g_ui.app_name.find(':'));
  return app.empty() ? std::string(title) : app;
}

uint32_t WinKindStyle(uint16_t kind) {
  switch (kind) {
    case kWinMain:
    case kWinLnMant:
    case kWinMant:
    case 8:
      return kStyleOverlapped;
    case kWinMaximised:
      return 0;
    default:
      return kStylePopup;
  }
}

intptr_t WinMainProc(WindowSystem& ws, Hwnd h, uint32_t msg, uintptr_t wp, intptr_t lp) {
  switch (msg) {
    case WM_CLOSE:
      if (ScreenKey(h, kActMainClose) & 0xFF) DestroyWindow(ws, h);
      return 0;
    case WM_COMMAND: {
      uint32_t id = wp & 0xFFFF;
      if ((wp >> 16) == 0 && id >= kIdMenuFirst && id < kIdMenuFirst + 200) {
        ScreenKey(h, uint16_t(((id - kIdMenuFirst) << 8) | kActMenuItem));
        return 0;
      }
      break;
    }
  }
  return CommonProc(ws, h, msg, wp, lp);
}

intptr_t WinScreenProc(WindowSystem& ws, Hwnd h, uint32_t msg, uintptr_t wp, intptr_t lp) {
  return ScreenCommon(ws, h, msg, wp, lp);
}

intptr_t WinDialogProc(WindowSystem& ws, Hwnd h, uint32_t msg, uintptr_t wp, intptr_t lp) {
  if (msg == WM_COMMAND) {
    switch (wp >> 16) {
      case 2:  // a double click in a list or combo box presses "Ok"
        SendMessage(ws, h, WM_COMMAND, kIdOk);
        return 0;
      case 9:  // a combo box's selection was made: a choice, no key
        (void)SysSet(kSysLastKey, 4);
        ScreenKey(h, kActComboChosen);
        return 0;
    }
  }
  return ScreenCommon(ws, h, msg, wp, lp);
}

Hwnd WinRegisterCreate(std::string_view cls, std::string_view title, uint32_t style,
                       const Rect& rect, Hmenu menu, WinProc proc) {
  if (!g_ui.ws) return {};
  WindowSystem& ws = *g_ui.ws;
  if (!FindClass(ws, cls) && RegisterClass(ws, cls, proc ? proc : DefWindowProc, 0) != kOk)
    return {};
  CreateParams p;
  p.class_name = cls;
  p.title = title;
  p.style = (style & ~WS_CHILD) | WS_VISIBLE;
  p.rect = rect;
  p.parent = WinTop();
  p.menu = menu;
  p.modal = (style & kStyleModal) != 0;
  Hwnd h = CreateWindow(ws, p);
  if (h) (void)WinTablePush(g_ui.table, h, -1);
  return h;
}

Hwnd WinCreateScreenWindow(uint16_t kind, uint16_t flags, std::string_view title, Hmenu menu,
                           int cols, int rows, WinProc proc, Status* status) {
  Status ignored;
  if (!status) status = &ignored;
  *status = kOk;
  std::string cls = WinKindClass(kind, title);
  if (kind >= kWinKinds || cls.empty()) {
    *status = kDataError;
    return {};
  }
  if (!g_ui.ws) return {};
  const Metrics& m = g_ui.ws->metrics;
  const ScreenGeometry& g = UiGeometry();
  CellSize c = UiCell();
  // The client area the screen needs, and the window around it.
  int need_w = cols == 0 ? 0 : CellsWide(g, c, (cols < 0 ? g.cols : cols) + g.col_offset);
  int need_h =
      rows == 0 ? 0 : CellsHigh(g, c, (rows < 0 ? g.rows : rows) + g.row_offset + g.extra_rows);
  Rect outer = OuterForClient(need_w, need_h, bool(menu), m);
  Fit fit = FitToDesktop(outer.w, outer.h, m);

  int x = 0, y = 0;
  Hwnd top = WinTop();
  Hwnd focus = GetFocus(*g_ui.ws);
  if ((flags & kPlaceBesideFocus) && focus) {
    Rect fr = GetWindowRect(*g_ui.ws, focus);
    ClientOrigin(*g_ui.ws, GetParent(*g_ui.ws, focus), &x, &y);
    x += fr.right();
    y += fr.y;
  } else if (top) {
    Rect tr = GetWindowRect(*g_ui.ws, top);
    x = tr.x + 100;
    y = tr.y + 60;
  } else {
    CentreOnDesktop(&x, &y, fit.w, fit.h, m);
  }
  ClampToDesktop(&x, &y, fit.w, fit.h, m);

  uint32_t style = WinKindStyle(kind);
  if (fit.hbar) style |= WS_HSCROLL;
  if (fit.vbar) style |= WS_VSCROLL;
  Hwnd h = WinRegisterCreate(cls, title, style, Rect{x, y, fit.w, fit.h}, menu, proc);
  if (!h) return {};
  int slot = WinTableSlot(g_ui.table, h);
  if (slot >= 0) g_ui.table.show[slot] = kind == kWinMaximised ? kShowMaximised : kShowNormal;
  // The scroll bars let the whole screen be reached.
  Rect client = ClientRect(*g_ui.ws, h);
  if (fit.hbar) SetScrollRange(*g_ui.ws, h, 0, 0, std::max(0, need_w - client.w), true);
  if (fit.vbar) SetScrollRange(*g_ui.ws, h, 1, 0, std::max(0, need_h - client.h), true);
  return h;
}

Hwnd WinTop() {
  return WinTableTop(g_ui.table);
}

bool WinPop(Hwnd h) {
  (void)WinTableRemove(g_ui.table, h);
  return g_ui.table.depth == 0;
}

uint16_t WinWaitKey() {
  if (!g_ui.ws) return kNone;
  WindowSystem& ws = *g_ui.ws;
  LoopScope loop(ws);
  Msg m;
  while (GetMessage(ws, &m, {}) > 0) {
    TranslateMessage(ws, m);
    if (m.message == WM_KEYDOWN) return KeyTranslate(uint16_t(m.wparam));
    DispatchMessage(ws, m);
  }
  return kNone;
}

Status WinRunModal(Hwnd h) {
  if (!g_ui.ws) return kFeatureRemoved;
  Status st = RunLoop(*g_ui.ws, h);
  // Whoever runs the session learns why the input stopped: the screen and the windows.
  if (st) std::fprintf(stderr, "%s\n", Cp1252ToUtf8(g_ui.ws->failure_report).c_str());
  return st;
}

}  // namespace orv
