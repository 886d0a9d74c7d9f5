// The progress window.
#include "ui/progress.h"

#include <algorithm>

#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "platform/controls.h"
#include "platform/focus.h"
#include "platform/geometry.h"
#include "platform/messages.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "ui/state.h"
#include "ui/windows.h"

namespace orv {

using namespace platform;

namespace {

// Every function in this file works on this one state in the shared UI state. That is why there is
// only one progress window, with one set of counters and one cancel flag.
ProgressState& S() {
  return g_ui.progress;
}

// The range the bar gets when no total is known. ProgressStep sends the position back to 1 once it
// passes this value.
constexpr uint32_t kCyclingTotal = 200;

// The Cancel button, Esc and a close request each only set the cancel flag. The window stays open
// until ProgressClose, and the running procedure learns of the cancel from its next ProgressPoll.
intptr_t ProgressWindowProc(WindowSystem& ws, Hwnd h, uint32_t msg, uintptr_t wp, intptr_t lp) {
  if ((msg == WM_COMMAND && (wp & 0xFFFF) == kIdProgressCancel) ||
      (msg == WM_KEYDOWN && wp == VK_ESCAPE)) {
    S().cancelled = true;
    return 0;
  }
  if (msg == WM_CLOSE) {
    S().cancelled = true;
    return 0;
  }
  return DefWindowProc(ws, h, msg, wp, lp);
}

// Gives the hook's text for message `number`, or `fallback` when no hook is installed or the
// hook's text is empty. The text is copied into the returned string before the scratch scope ends.
std::string MessageOr(Val number, const char* fallback) {
  ScratchScope scope;
  Val v = g_ui.hooks.message ? g_ui.hooks.message(number) : Val();
  return v.len ? v.str() : std::string(fallback);
}

// Covers key messages from WM_KEYDOWN through WM_SYSCHAR, and messages from WM_LBUTTONDOWN through
// 0x020E. ProgressPoll drops these when they are addressed to a window outside the progress
// window.
bool IsInput(uint32_t msg) {
  return (msg >= WM_KEYDOWN && msg <= WM_SYSCHAR) || (msg >= WM_LBUTTONDOWN && msg <= 0x020E);
}

}  // namespace

bool ProgressIsOpen() {
  return g_ui.ws && IsWindow(*g_ui.ws, S().window);
}

// Everything is built in the local `next` and stored only at the end. An open that fails therefore
// leaves the stored state untouched.
Status ProgressOpen(int width, uint32_t total, bool text_mode) {
  if (ProgressIsOpen() || !g_ui.ws) return kOk;
  WindowSystem& ws = *g_ui.ws;
  if (width <= 0) width = 400;
  ProgressState next;
  next.below = WinTop();
  next.text_mode = text_mode;
  // The client area is 40 pixels wider than the bar, which starts at x 20, and 90 pixels high.
  Rect outer = OuterForClient(width + 40, 90, false, ws.metrics);
  int x = 0, y = 0;
  CentreOnDesktop(&x, &y, outer.w, outer.h, ws.metrics);
  std::string title = MessageOr("0016"_v, "Proceso en progreso.....");
  next.window = WinRegisterCreate("Progress", title, WS_POPUP | WS_CAPTION | WS_VISIBLE,
                                  Rect{x, y, outer.w, outer.h}, {}, ProgressWindowProc);
  if (!next.window) return kCommonCtlError;
  CellSize c = UiCell();
  next.child = CreateControl(ws, next.window, text_mode ? "STATIC" : "msctls_progress32", "",
                             WS_CHILD | WS_VISIBLE, Rect{20, 10, width, c.h}, kIdProgressChild);
  std::string cancel = MessageOr("0020"_v, "Cancelar");
  // At least 70 pixels, and wide enough for its caption in the cell in use.
  int bw = std::max(70, int(cancel.size() + 4) * c.w);
  // The button's right edge is at width + 30, which is 10 pixels inside the client width. The left
  // edge is held at 0 when the button is wider than that.
  Hwnd button =
      CreateControl(ws, next.window, "BUTTON", cancel, WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                    Rect{std::max(0, width + 30 - bw), 20 + 2 * c.h, bw, c.h}, kIdProgressCancel);
  // Only the bar or text child is required. Without a Cancel button the window still opens, and
  // Esc or a close request still cancels.
  if (!next.child) {
    (void)DestroyWindow(ws, next.window);
    (void)WinPop(next.window);
    return kCommonCtlError;
  }
  // Example: a total of 200000 becomes 100000 with divisor 2, then 50000 with divisor 4. From then
  // on, every 4 counted steps move the bar one unit.
  next.cycling = total == 0;
  next.total = total == 0 ? kCyclingTotal : total;
  while (next.total > 65535) {
    next.total /= 2;
    next.divisor *= 2;
  }
  if (!text_mode) (void)SendMessage(ws, next.child, PBM_SETRANGE32, 0, intptr_t(next.total));
  if (button) (void)SetFocus(ws, button);
  // The state is replaced as a whole, so the cancel flag and the position start again from their
  // defaults.
  S() = next;
  return kOk;
}

Status ProgressStep(uint32_t count) {
  ProgressState& s = S();
  if (!ProgressIsOpen()) return kOk;
  // A count of 0 moves the bar by one unit whatever the divisor. Any other count goes through
  // `accumulated`. Example: with divisor 4, a step of 3 leaves position as it was and accumulated
  // 3; a second step of 3 makes accumulated 6, adds 1 to position and keeps 2.
  if (count == 0) {
    ++s.position;
  } else {
    s.accumulated += count;
    s.position += uint32_t(s.accumulated / s.divisor);
    s.accumulated %= s.divisor;
  }
  if (s.cycling && s.position > kCyclingTotal) s.position = 1;
  if (!s.text_mode) (void)SendMessage(*g_ui.ws, s.child, PBM_SETPOS, s.position, 0);
  return ProgressPoll();
}

Status ProgressText(Val text) {
  // With no window open, a text-mode window 400 pixels wide with no total is opened first. If that
  // open fails, its status is returned.
  if (!ProgressIsOpen())
    if (Status st = ProgressOpen(400, 0, true)) return st;
  ProgressState& s = S();
  // The window is checked again because ProgressOpen also returns kOk when there is no window
  // system.
  if (ProgressIsOpen()) (void)SetWindowText(*g_ui.ws, s.child, text.sv());
  return ProgressPoll();
}

void ProgressCaption(Val text) {
  if (ProgressIsOpen()) (void)SetWindowText(*g_ui.ws, S().window, text.sv());
}

// WinPop and the reset run even when the window is already gone, so the cancel flag never carries
// over to the next window.
void ProgressClose() {
  if (ProgressIsOpen()) (void)DestroyWindow(*g_ui.ws, S().window);
  (void)WinPop(S().window);
  S() = ProgressState();
}

Status ProgressPoll() {
  // Without the progress window nothing is taken: keys typed ahead wait for the next window
  // that reads them.
  if (!ProgressIsOpen()) return kOk;
  WindowSystem& ws = *g_ui.ws;
  Msg m;
  // The loop runs until PeekMessage reports that no more messages are waiting.
  while (PeekMessage(ws, &m, {}, true)) {
    if (m.message == WM_QUIT) {
      // Not this poll's: the loop it was meant for still has to see it.
      PostQuit(ws, intptr_t(m.wparam));
      break;
    }
    bool ours = IsDescendant(ws, S().window, m.hwnd);
    // Input addressed outside the progress window is dropped without being dispatched. Any other
    // message is dispatched, whatever window it is for.
    if (IsInput(m.message) && !ours) continue;
    // Esc anywhere in the window cancels, also while its button has the focus.
    if (m.message == WM_KEYDOWN && m.wparam == VK_ESCAPE) {
      S().cancelled = true;
      continue;
    }
    TranslateMessage(ws, m);
    (void)DispatchMessage(ws, m);
  }
  // The window is checked again because dispatching may have destroyed it. A cancel flag left over
  // after the window closed gives kOk.
  return S().cancelled && ProgressIsOpen() ? Status(kCancelled) : Status(kOk);
}

}  // namespace orv
