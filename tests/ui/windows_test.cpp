// The engine's windows on a headless window system: kinds, sizes cut to the desktop, the
// window table as windows open and close, and the modal loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/status.h"
#include "platform/focus.h"
#include "platform/headless.h"
#include "platform/messages.h"
#include "platform/queue.h"
#include "platform/system.h"
#include "platform/window.h"
#include "support/runtime_fixture.h"
#include "ui/controls.h"
#include "ui/keys.h"
#include "ui/mainwin.h"
#include "ui/menubar.h"
#include "ui/state.h"
#include "ui/windows.h"

namespace orv {
namespace {

using namespace platform;

// Each entry is the action's low byte and high byte joined by a colon, so an action of 0x0710 is
// recorded as "16:7".
std::vector<std::string> g_actions;
// RecordKey's answer to a close action: the tests set 0 to refuse the close and 1 to grant it, and
// SetUp restores 1.
int g_close_answer = 1;

// Installed as g_ui.hooks.screen_key. It records every action it is given, answers a main or
// screen close with g_close_answer, and answers anything else with 0.
int RecordKey(Hwnd, uint16_t action) {
  g_actions.push_back(std::to_string(action & 0xFF) + ":" + std::to_string(action >> 8));
  return (action & 0xFF) == kActMainClose || (action & 0xFF) == kActScreenClose ? g_close_answer
                                                                                : 0;
}

// Each test gets a fresh runtime and a window system on a headless backend, with the UI state
// reset and bound to it. TearDown shuts the system down before it resets and unbinds the UI.
class WindowsTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    SystemInit(ws, &backend);
    UiReset();
    UiBind(&ws);
    // KindsNameTheirClasses expects the main kind's class to be "DEMO" with this name set.
    g_ui.app_name = "DEMO:help";
    g_ui.hooks.screen_key = RecordKey;
    g_actions.clear();
    g_close_answer = 1;
  }
  void TearDown() override {
    SystemShutdown(ws);
    UiReset();
    UiUnbind();
    RuntimeTest::TearDown();
  }
  // Builds a screen window of the given kind and size in cells, run by WinScreenProc. The status
  // goes to st when one is given and is dropped otherwise. A failed creation returns an empty
  // handle.
  Hwnd Screen(uint16_t kind, int cols, int rows, Status* st = nullptr) {
    Status local = 0;
    return WinCreateScreenWindow(kind, 0, "T", {}, cols, rows, WinScreenProc, st ? st : &local);
  }

  // SystemInit keeps the backend's address. Declaring the backend before ws means ws is destroyed
  // first.
  HeadlessBackend backend;
  WindowSystem ws;
};

TEST_F(WindowsTest, KindsNameTheirClasses) {
  struct Case {
    uint16_t kind;
    const char* cls;
    uint32_t style;
  } cases[] = {
      {kWinMain, "DEMO", kStyleOverlapped}, {kWinLnMant, "LnMant", kStyleOverlapped},
      {kWinMant, "Mant", kStyleOverlapped}, {kWinMantDlg, "MantDlg", kStylePopup},
      {kWinGrid, "Grid", kStylePopup},      {kWinDialog, "Dialogx", kStylePopup},
      {kWinDevSel, "DevSel", kStylePopup},  {kWinProgress, "Progress", kStylePopup},
      {8, "DEMO", kStyleOverlapped},        {10, "DEMO", kStylePopup},
      {kWinMaximised, "DEMO", 0},           {12, "", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WinKindClass(c.kind, ""), c.cls) << c.kind;
    // Only kinds below kWinKinds have a style. Kind 12 is only checked for its empty class, and
    // creating it fails with kDataError below.
    if (c.kind < kWinKinds) {
      EXPECT_EQ(WinKindStyle(c.kind), c.style) << c.kind;
    }
  }
  Status st = 0;
  EXPECT_FALSE(Screen(12, 10, 5, &st));
  EXPECT_EQ(st, kDataError);
  // Without an application name the title names the class; without either there is none.
  g_ui.app_name.clear();
  EXPECT_TRUE(WinCreateScreenWindow(kWinMain, 0, "Title", {}, 10, 5, WinMainProc, &st));
  // With the application name cleared, an empty title leaves nothing to name the window, so no
  // window is made.
  EXPECT_FALSE(WinCreateScreenWindow(kWinMain, 0, "", {}, 10, 5, WinMainProc, &st));
  EXPECT_EQ(st, kDataError);
}

TEST_F(WindowsTest, ScreensTooLargeForTheDesktopGetScrollBars) {
  // The desktop is 80 by 24 cells of 8 by 16 pixels.
  struct Case {
    int cols, rows;
    bool hbar, vbar;
  } cases[] = {
      {40, 10, false, false}, {100, 10, true, false}, {40, 30, false, true},
      {100, 30, true, true},  {79, 21, false, false},
  };
  for (const Case& c : cases) {
    Hwnd h = Screen(kWinMant, c.cols, c.rows);
    ASSERT_TRUE(h) << c.cols << "x" << c.rows;
    Rect r = GetWindowRect(ws, h);
    uint32_t style = GetStyle(ws, h);
    EXPECT_EQ((style & WS_HSCROLL) != 0, c.hbar) << c.cols << "x" << c.rows;
    EXPECT_EQ((style & WS_VSCROLL) != 0, c.vbar) << c.cols << "x" << c.rows;
    // Always on the desktop.
    EXPECT_GE(r.x, 0);
    EXPECT_GE(r.y, 0);
    EXPECT_LE(r.right(), ws.metrics.work_area.w);
    EXPECT_LE(r.bottom(), ws.metrics.work_area.h);
    // Each case's window is destroyed, so the centring check below starts on an empty desktop.
    DestroyWindow(ws, h);
  }
  // The first window is centred; the next cascades from it.
  Hwnd a = Screen(kWinMant, 20, 5);
  Hwnd b = Screen(kWinMant, 20, 5);
  Rect ra = GetWindowRect(ws, a), rb = GetWindowRect(ws, b);
  EXPECT_EQ(ra.x, (ws.metrics.work_area.w - ra.w) / 2);
  // Each later window is offset 100 pixels right and 60 down from the one before.
  EXPECT_EQ(rb.x, ra.x + 100);
  EXPECT_EQ(rb.y, ra.y + 60);
}

TEST_F(WindowsTest, TheTableFollowsWindowsAndModalWindowsDisableTheOneBeneath) {
  Hwnd main = WinCreateScreenWindow(kWinMain, 0, "Main", {}, 40, 10, WinMainProc, nullptr);
  ASSERT_TRUE(main);
  Hwnd dlg = Screen(kWinDialog, 20, 5);
  ASSERT_TRUE(dlg);
  EXPECT_EQ(WinTop(), dlg);
  EXPECT_FALSE(IsWindowEnabled(ws, main));
  Hwnd mant = Screen(kWinMant, 20, 5);
  EXPECT_EQ(WinTop(), mant);
  // The table holds main, the dialog and the maintenance window, in the order they were opened.
  EXPECT_EQ(g_ui.table.depth, 3);

  // The dialog closes: the window it owns goes first, each taking out its own entry, and
  // the main window takes input again.
  DestroyWindow(ws, dlg);
  EXPECT_FALSE(IsWindow(ws, mant));
  EXPECT_EQ(g_ui.table.depth, 1);
  EXPECT_EQ(WinTop(), main);
  EXPECT_TRUE(IsWindowEnabled(ws, main));
  // Recreated so the show-state check below has a normal window to compare against.
  mant = Screen(kWinMant, 20, 5);

  // A maximised kind is recorded so.
  Hwnd big = Screen(kWinMaximised, 20, 5);
  // WinTableSlot indexes the table's per-slot arrays such as show, and gives -1 for a window that
  // is not in the table.
  EXPECT_EQ(g_ui.table.show[WinTableSlot(g_ui.table, big)], kShowMaximised);
  EXPECT_EQ(g_ui.table.show[WinTableSlot(g_ui.table, mant)], kShowNormal);

  // More windows than slots: the rest are created but stay out of the table.
  std::vector<Hwnd> many;
  // Forty windows is more than kWinSlots. Creation still succeeds past the limit, but the table
  // stops growing.
  for (int i = 0; i < 40; ++i) many.push_back(Screen(kWinMant, 10, 2));
  EXPECT_EQ(g_ui.table.depth, kWinSlots);
  EXPECT_TRUE(IsWindow(ws, many.back()));
  EXPECT_EQ(WinTableSlot(g_ui.table, many.back()), -1);
}

TEST_F(WindowsTest, ClosingAsksTheScreenAndTheLastWindowEndsTheLoop) {
  Hwnd main = WinCreateScreenWindow(kWinMain, 0, "Main", {}, 40, 10, WinMainProc, nullptr);
  ASSERT_TRUE(main);
  g_actions.clear();
  // Esc asks to close; refused the first time, granted the second.
  g_close_answer = 0;
  backend.Add(Script().Key("Esc"));
  backend.Add(Script().Wait(1));
  // ws.failure_report, printed if the expectation below fails, says why the loop failed.
  ASSERT_EQ(WinRunModal(main), kLoopFailure);  // the script ran out with the window open
  EXPECT_TRUE(IsWindow(ws, main));
  EXPECT_EQ(g_actions, (std::vector<std::string>{"17:0"})) << ws.failure_report;

  // The exhausted script and the refused close are cleared by rebuilding the system and backend.
  // The steps repeat SetUp's order, and the hook and application name are set again after UiReset.
  SystemShutdown(ws);
  ws = WindowSystem();
  backend = HeadlessBackend();
  SystemInit(ws, &backend);
  UiReset();
  UiBind(&ws);
  g_ui.app_name = "DEMO";
  g_ui.hooks.screen_key = RecordKey;
  main = WinCreateScreenWindow(kWinMain, 0, "Main", {}, 40, 10, WinMainProc, nullptr);
  g_close_answer = 1;
  backend.Add(Script().Key("Esc"));
  // With an empty handle the loop runs until the last window is gone. A granted close on main ends
  // it with kOk and an empty table.
  EXPECT_EQ(WinRunModal({}), kOk);
  EXPECT_FALSE(IsWindow(ws, main));
  EXPECT_EQ(g_ui.table.depth, 0);
}

TEST_F(WindowsTest, MenuItemsAndCommandsBecomeActions) {
  Hwnd main = WinCreateScreenWindow(kWinMain, 0, "Main", {}, 40, 10, WinMainProc, nullptr);
  Hwnd scr = Screen(kWinMant, 20, 5);
  g_actions.clear();
  SendMessage(ws, main, WM_COMMAND, kIdMenuFirst + 7);
  SendMessage(ws, scr, WM_COMMAND, kIdNavFirst + 8);
  SendMessage(ws, scr, WM_COMMAND, kIdOk);
  SendMessage(ws, scr, WM_COMMAND, 999);                         // no action
  SendMessage(ws, scr, WM_COMMAND, (1u << 16) | kIdFieldFirst);  // a notification
  SendMessage(ws, scr, 0x88E0, 3);
  // Command 999 and the notification (a nonzero high word) produce no action. Menu item 7 becomes
  // group 16 with 7 in the high byte, and kIdOk becomes navigation 25 with 100.
  EXPECT_EQ(g_actions, (std::vector<std::string>{"16:7", "25:8", "25:100", "23:3"}));
}

TEST_F(WindowsTest, TheMainWindowRunsItsMenuUntilItCloses) {
  MenuBarBuilder b;
  ASSERT_TRUE(b.Start());
  ASSERT_EQ(b.Popup("Procesos,ignored"_v), kOk);
  ASSERT_EQ(b.Item(1500, "Semilla,PrcExec SEED.PRX"_v), kOk);
  ASSERT_EQ(b.Popup("Listados"_v), kOk);
  ASSERT_EQ(b.Item(1501, "Saldos,PrcExec BALANCES.PRX"_v), kOk);
  ASSERT_EQ(b.Close(), kOk);
  ASSERT_EQ(b.Item(1502, "Fin,Menu"_v), kOk);
  ASSERT_EQ(b.Close(), kOk);
  // Finish closes this popup, so the bar ends with the same nesting as if Close had been called.
  ASSERT_EQ(b.Popup("Ayuda"_v), kOk);  // left open: Finish closes it
  ASSERT_EQ(b.Item(1503, "Acerca de,Help About"_v), kOk);
  Hmenu bar = b.Finish();
  ASSERT_TRUE(bar);
  backend.Add(Script().Menu(1501).Menu(1503).Key("Esc"));
  EXPECT_EQ(UiMainWindowRun(" Demo  |  20261213", bar, "Demo"), kOk);
  // "95:0" is recorded first, before any scripted input. Menu 1501 becomes 0x0110, which is
  // "16:1", and 1503 becomes "16:3". The Esc close, granted by RecordKey, ends the run.
  EXPECT_EQ(g_actions, (std::vector<std::string>{"95:0", "16:1", "16:3", "17:0"}));
  EXPECT_EQ(g_ui.table.depth, 0);
}

TEST_F(WindowsTest, ControlsInTheCellsOfTheScreen) {
  GeometrySetSize(g_ui.geometry, 60, 10, true);
  Hwnd w = Screen(kWinMant, -1, -1);
  ASSERT_TRUE(w);
  // Labels: id 4000 + row * columns + column; a second label there replaces the first.
  Hwnd l1 = WinCreateLabel(w, 2, 3, "Code:");
  Hwnd l2 = WinCreateLabel(w, 2, 3, "Name:");
  EXPECT_FALSE(IsWindow(ws, l1));
  EXPECT_EQ(GetId(ws, l2), 4000u + 2 * 60 + 3);
  EXPECT_EQ(GetWindowRect(ws, l2), (Rect{17, 17, 40, 16}));

  struct Case {
    EditSpec spec;
    uint32_t style;  // the style bits that tell the kind
    const char* cls;
  } cases[] = {
      {{'A', false, false, false, false, 10, 40}, 0, "EDIT"},
      {{'N', false, false, false, false, 8, 0}, ES_RIGHT, "EDIT"},
      {{'P', false, false, false, false, 8, 0}, ES_PASSWORD, "EDIT"},
      {{'P', true, false, false, false, 8, 0}, ES_READONLY, "EDIT"},
      {{'2', true, false, false, false, 8, 0}, ES_READONLY, "EDIT"},
      {{'L', false, false, true, false, 1, 0}, BS_CHECKBOX, "BUTTON"},
  };
  uint16_t n = 1;
  for (const Case& c : cases) {
    Hwnd e = WinCreateEdit(w, n, 81, 33, c.spec);
    ASSERT_TRUE(e) << n;
    EXPECT_EQ(GetId(ws, e), 1999u + n);
    EXPECT_EQ(Lookup(ws, e)->cls->name, c.cls) << n;
    uint32_t kinds = ES_RIGHT | ES_PASSWORD | ES_READONLY | BS_CHECKBOX;
    EXPECT_EQ(GetStyle(ws, e) & kinds, c.style) << n;
    ++n;
  }
  // Text fields start a quarter cell to the left and hold what the field holds.
  Hwnd first = GetDlgItem(ws, w, kIdFieldFirst);
  // Asked for x 81, the edit starts at 79, which is a quarter of an 8-pixel cell to the left. Its
  // width of 80 is 10 characters of 8 pixels.
  EXPECT_EQ(GetWindowRect(ws, first), (Rect{79, 33, 80, 16}));
  SetWindowText(ws, first, std::string(50, 'x'));
  EXPECT_EQ(GetWindowText(ws, first).size(), 50u);  // WM_SETTEXT is not a typed limit
  EditSpec hidden;
  hidden.hidden = true;
  // A hidden field gets no control at all.
  EXPECT_FALSE(WinCreateEdit(w, 9, 1, 1, hidden));

  Hwnd ok = WinCreateOkButton(w);
  // A second call returns the existing Ok button rather than making another.
  EXPECT_EQ(WinCreateOkButton(w), ok);
  EXPECT_EQ(GetWindowRect(ws, ok), (Rect{361, 137, 96, 16}));
  WinStatusBar(w, 0x70);
  EXPECT_TRUE(GetDlgItem(ws, w, kIdStatusButton));
  EXPECT_FALSE(IsWindowEnabled(ws, GetDlgItem(ws, w, kIdStatusField1)));
  EXPECT_EQ(GetWindowRect(ws, GetDlgItem(ws, w, kIdStatusField2)), (Rect{57, 145, 423, 16}));
  EXPECT_EQ(WinSetItemText(w, kIdStatusField2, "3 of 7"), kOk);
  EXPECT_EQ(GetWindowText(ws, GetDlgItem(ws, w, kIdStatusField2)), "3 of 7");
  // An id with no control on the window gives kWindowsControlError.
  EXPECT_EQ(WinSetItemText(w, 1234, "x"), kWindowsControlError);
  Hwnd img = WinCreateButton(w, Rect{0, 0, 80, 16}, "C:\\img\\save.bmp", 3007, true);
  // An image button's text is the file name with its directory and extension removed, so
  // "C:\img\save.bmp" becomes "save".
  EXPECT_EQ(GetWindowText(ws, img), "save");
}

TEST_F(WindowsTest, WaitingForOneKey) {
  Hwnd main = WinCreateScreenWindow(kWinMain, 0, "Main", {}, 40, 10, WinMainProc, nullptr);
  ASSERT_TRUE(main);
  backend.Add(Script().Key("F2").Key("a").Key("Enter").Key("Left"));
  // WinWaitKey returns the key code of each scripted key in turn. Enter gives 0, and Left gives 4,
  // the same code as a letter.
  EXPECT_EQ(WinWaitKey(), 12);  // F2
  EXPECT_EQ(WinWaitKey(), 4);   // a letter has no key code
  EXPECT_EQ(WinWaitKey(), 0);
  EXPECT_EQ(WinWaitKey(), 4);
  EXPECT_EQ(WinWaitKey(), kNone);  // the script ran out
}

// The low byte of each action is the command's group and the high byte is its offset in that
// group. For example, 1949 is 249 (0xF9) past 1700, giving 0xF90F, and 3649 is 49 (0x31) past
// 3600, giving 0x312B.
TEST(Commands, ToActions) {
  struct Case {
    uint16_t id, action;
  } cases[] = {
      {1500, 0x0010}, {1699, 0xC710}, {1700, 0x000F}, {1949, 0xF90F}, {3000, 0x0019},
      {3020, 0x1419}, {3021, kNone},  {3100, 0x6419}, {3101, 0x6519}, {3600, 0x002B},
      {3649, 0x312B}, {3650, 0x002C}, {3906, 0x002C}, {1499, kNone},  {2000, kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(CommandToAction(c.id), c.action) << c.id;
}

}  // namespace
}  // namespace orv
