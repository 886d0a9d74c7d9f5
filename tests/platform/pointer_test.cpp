// Pointer presses at desktop cells on the demo scene (80x24, main window at the top-left:
// caption on row 0, menu bar on row 1, the client area from row 2).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/status.h"
#include "demo_scene.h"
#include "platform/compositor.h"
#include "platform/controls.h"
#include "platform/focus.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "platform_fixture.h"

namespace orv::platform {
namespace {

using PointerTest = PlatformTest;

// name labels the trace, steps appends presses to an empty script, check inspects the system and
// main window once the script runs out.
struct PointerCase {
  const char* name;
  std::function<void(Script&)> steps;
  std::function<void(WindowSystem&, Hwnd)> check;
};

// The grid asks for the next selected item searching from index -1, that is from the start; any
// other id is read as a list box's current selection.
int Selected(WindowSystem& ws, Hwnd main, uint32_t id) {
  Hwnd c = GetDlgItem(ws, main, id);
  return int(id == kDemoGrid ? SendMessage(ws, c, LVM_GETNEXTITEM, uintptr_t(-1), LVNI_SELECTED)
                             : SendMessage(ws, c, LB_GETCURSEL));
}

TEST_F(PointerTest, PressesReachTheControlUnderTheCell) {
  const PointerCase cases[] = {
      {"an edit field takes the focus", [](Script& s) { s.Press(14, 5); },
       [](WindowSystem& ws, Hwnd main) {
         EXPECT_EQ(GetFocus(ws), GetDlgItem(ws, main, kDemoAmount));
       }},
      {"a list-box row is selected", [](Script& s) { s.Press(45, 6); },
       [](WindowSystem& ws, Hwnd main) {
         EXPECT_EQ(Selected(ws, main, kDemoList), 3);
         EXPECT_EQ(GetFocus(ws), GetDlgItem(ws, main, kDemoList));
       }},
      {"a grid row is selected", [](Script& s) { s.Press(5, 14); },
       [](WindowSystem& ws, Hwnd main) { EXPECT_EQ(Selected(ws, main, kDemoGrid), 2); }},
      {"a check box is clicked", [](Script& s) { s.Press(13, 7); },
       [](WindowSystem& ws, Hwnd main) {
         EXPECT_EQ(SendMessage(ws, GetDlgItem(ws, main, kDemoActive), BM_GETCHECK), 1);
       }},
      {"a button is pressed", [](Script& s) { s.Type("Eva").Press(14, 18); },
       [](WindowSystem& ws, Hwnd main) {
         EXPECT_EQ(GetWindowText(ws, GetDlgItem(ws, main, kDemoStatus)), "Saved: Eva");
       }},
      {"a disabled button, a label and the caption take nothing",
       [](Script& s) { s.Press(40, 18).Press(4, 3).Press(30, 0); },
       [](WindowSystem& ws, Hwnd main) {
         EXPECT_EQ(GetFocus(ws), GetDlgItem(ws, main, kDemoName));
         EXPECT_FALSE(ws.track.active);
       }},
      {"a menu title opens its pop-up", [](Script& s) { s.Press(8, 1); },
       [](WindowSystem& ws, Hwnd) {
         ASSERT_TRUE(ws.track.active);
         EXPECT_EQ(ws.track.path, (std::vector<int>{1, 0}));
       }},
      {"another title switches, a press away closes",
       [](Script& s) { s.Press(2, 1).Press(8, 1).Press(60, 15); },
       [](WindowSystem& ws, Hwnd main) {
         EXPECT_FALSE(ws.track.active);
         EXPECT_EQ(GetFocus(ws), GetDlgItem(ws, main, kDemoName));
       }},
      {"a pop-up entry is chosen; the window beneath a box takes nothing",
       [](Script& s) { s.Press(8, 1).Press(8, 3).Press(14, 18).Press(38, 14); },
       [](WindowSystem& ws, Hwnd main) {
         // The last transcript line records the box and its answer. The save press at 14,18 lands
         // beneath the box and takes nothing, so the status keeps "Ready".
         EXPECT_EQ(ws.transcript.back(),
                   "message box \"About\": \"Orvale demo\\nA miniature window system\" [OK] -> OK");
         EXPECT_EQ(GetWindowText(ws, GetDlgItem(ws, main, kDemoStatus)), "Ready");
       }},
      {"a press on the File title and on Exit closes the window",
       [](Script& s) { s.Press(2, 1).Press(2, 3); },
       [](WindowSystem& ws, Hwnd main) { EXPECT_FALSE(IsWindow(ws, main)); }},
  };
  // Each case runs on a system built afresh from the demo scene, so no focus, menu tracking or
  // transcript carries over.
  for (const PointerCase& c : cases) {
    SCOPED_TRACE(c.name);
    SystemShutdown(ws);
    SystemInit(ws, &backend);
    Hwnd main = BuildDemoScene(ws);
    Script s;
    c.steps(s);
    backend.Add(std::move(s));
    // The loop ends when the script runs out (129); the check below tells what the press did.
    (void)RunLoop(ws, main);
    c.check(ws, main);
    // A fresh backend drops leftover steps and kept frames. SystemInit keeps using the same
    // address, so the next case sees the new one.
    backend = HeadlessBackend();
  }
}

TEST_F(PointerTest, SecondPressOfADoubleClickNotifiesTheParent) {
  Hwnd w = Top("w");
  // LBS_NOTIFY makes the list send WM_COMMAND to its parent; id 77 is what the log line carries.
  Hwnd list = CreateControl(ws, w, "LISTBOX", "", WS_TABSTOP | LBS_NOTIFY, Cells(2, 1, 10, 4), 77);
  for (const char* t : {"one", "two", "three"}) SendText(ws, list, LB_ADDSTRING, 0, t);
  // The window sits at the top-left: caption on row 0, the list's rows from row 2.
  EXPECT_EQ(RunScript(w, Script().Press(3, 3).Press(3, 3, 2)), kOk);
  std::vector<std::string> log = TakeLog();
  // Exactly one line with code 2 shows that only the second, double-click press notified. Row 3 is
  // the list's second row, so the selection is index 1, "two".
  EXPECT_EQ(std::count(log.begin(), log.end(), "w COMMAND 77,2"), 1)
      << ::testing::PrintToString(log);
  EXPECT_EQ(SendMessage(ws, list, LB_GETCURSEL), 1);
}

TEST_F(PointerTest, PressesChooseFromAPopupMenuOrCloseIt) {
  Hwnd w = Top("w");
  Hmenu m = CreateMenu(ws);
  for (uint32_t i = 0; i < 3; ++i)
    AppendMenuItem(ws, m, std::vector<std::string>{"Visualizar", "Insertar", "Eliminar"}[i],
                   1700 + i);
  // The middle entry, id 1701, is disabled, so presses on it choose nothing.
  EnableMenuItem(ws, m, 1701, false);
  // Left edge at column 10, top at row 4: the frame on row 4, the entries on rows 5 to 7.
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> presses;
    uint32_t chosen;
  };
  // Rows 5 to 7 hold ids 1700 to 1702. So (12,7) gives 1702, while the frame and the disabled row
  // 6 are ignored until (14,5) gives 1700. A press away returns 0.
  const Case cases[] = {
      {"an entry", {{12, 7}}, 1702},
      {"the frame, then a disabled entry, then an entry", {{12, 4}, {12, 6}, {14, 5}}, 1700},
      {"away from the menu", {{40, 12}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script s;
    for (auto [x, y] : c.presses) s.Press(x, y);
    backend.Add(std::move(s));
    // TPM_RETURNCMD makes the call return the chosen id, or 0, instead of sending it. The menu is
    // reused by every case and destroyed once after the loop.
    EXPECT_EQ(TrackPopupMenu(ws, m, TPM_RETURNCMD, 80, 64, w), c.chosen);
    EXPECT_EQ(ws.failure, 0) << ws.failure_report;
  }
  DestroyMenu(ws, m);
}

}  // namespace
}  // namespace orv::platform
