// The engine's windows: kinds and classes, creation sized from the screen geometry, the
// window procedures' common handling, the modal loop and the wait for one key.
//
// Every window of the engine is entered in the window table when it is created and leaves it
// when it is destroyed; the window beneath a modal window is disabled while it lives. Loops
// block until input or the next timer: an idle engine uses no processor time.
#ifndef ORVALE_UI_WINDOWS_H
#define ORVALE_UI_WINDOWS_H

#include <cstdint>
#include <string>
#include <string_view>

#include "core/val.h"
#include "platform/types.h"

namespace orv {

// Window kinds.
enum : uint16_t {
  kWinMain = 0,
  kWinLnMant = 1,
  kWinMant = 2,
  kWinMantDlg = 3,
  kWinGrid = 4,
  kWinDialog = 5,
  kWinDevSel = 6,
  kWinProgress = 7,
  kWinMaximised = 11,
  kWinKinds = 12,
};

// Styles of the kinds: an overlapped window with caption, and a pop-up with the modal bit.
inline constexpr uint32_t kStyleOverlapped = 0x00CA0000;
inline constexpr uint32_t kStylePopup = 0x80C80080;
// While a window with this bit is open, the window under it takes no input.
inline constexpr uint32_t kStyleModal = 0x80;
// Placement flag: beside the focused control.
inline constexpr uint16_t kPlaceBesideFocus = 0x40;

// The class name of a kind: its own name, or the application's name for kinds 0 and 8 to
// 11, or `title` when that is empty. Empty for an unknown kind.
std::string WinKindClass(uint16_t kind, std::string_view title);
uint32_t WinKindStyle(uint16_t kind);

// The window procedures; each ends in the common handling.
intptr_t WinMainProc(platform::WindowSystem& ws, platform::Hwnd h, uint32_t msg, uintptr_t wp,
                     intptr_t lp);
intptr_t WinScreenProc(platform::WindowSystem& ws, platform::Hwnd h, uint32_t msg, uintptr_t wp,
                       intptr_t lp);
intptr_t WinDialogProc(platform::WindowSystem& ws, platform::Hwnd h, uint32_t msg, uintptr_t wp,
                       intptr_t lp);
using WinProc = intptr_t (*)(platform::WindowSystem&, platform::Hwnd, uint32_t, uintptr_t,
                             intptr_t);

// Creates a top-level window of `cls` (registered with `proc` on first use) owned by the top
// window, and enters it in the table with no screen. The modal bit of `style` disables the
// owner while the window lives; a failed creation leaves it as it was. Null when the window
// system is missing, the class cannot be registered or the window cannot be created.
platform::Hwnd WinRegisterCreate(std::string_view cls, std::string_view title, uint32_t style,
                                 const platform::Rect& rect, platform::Hmenu menu, WinProc proc);

// Creates the window of a screen of `cols` by `rows` cells (-1: the geometry's, 0: none)
// in the geometry in use. Cut to the desktop with scroll bars, placed beside the focused
// control (kPlaceBesideFocus), cascaded from the top window, or centred. Null and status 163
// for an unknown kind; `*status` (when given) is 0 otherwise, also when the creation failed.
platform::Hwnd WinCreateScreenWindow(uint16_t kind, uint16_t flags, std::string_view title,
                                     platform::Hmenu menu, int cols, int rows, WinProc proc,
                                     Status* status);

// The top window, null when none is open.
platform::Hwnd WinTop();
// Takes a destroyed window out of the table; the new top window gets the input. True when
// the table became empty.
bool WinPop(platform::Hwnd h);
// Waits for the next key press, running every other message meanwhile: its key code (4 for
// a key without one), or 0xFFFF when a quit ends the wait, input failed or there is no
// window system.
uint16_t WinWaitKey();
// Runs the window system's messages until `h` is closed (or, for null, until no window is
// left or a quit ends the loop). 0, or 129 when scripted input ran out.
Status WinRunModal(platform::Hwnd h);

}  // namespace orv

#endif  // ORVALE_UI_WINDOWS_H
