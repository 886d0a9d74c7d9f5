// Keys and actions: the keymaps and command translations, and the key filters of a screen's
// controls driven through a headless window system as the window system delivers keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/slotmap.h"
#include "core/slots.h"
#include "expr/sysvars.h"
#include "platform/compositor.h"
#include "platform/focus.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "ui/fieldentry.h"
#include "ui/keys.h"
#include "ui/screen_fixture.h"
#include "ui/screenaction.h"
#include "ui/screenkey.h"

namespace orv {
namespace {

using namespace platform;

std::vector<uint16_t> g_actions;

Status Record(uint16_t action, void*) {
  g_actions.push_back(action);
  return 0;
}

class ScreenKeyTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    g_actions.clear();
  }
  // A window with the screen of the list and its controls; the action routine records.
  void Show(const char* list) {
    window = Window();
    ASSERT_TRUE(window);
    ASSERT_EQ(ScreenFromList(ValFromCStr(list), 0), 0);
    ASSERT_EQ(ScreenSetWin(0), 0);
    ASSERT_EQ(ScreenActionSet(Record, nullptr, nullptr), 0);
    g_actions.clear();
  }
  Hwnd Control(uint16_t n) { return ScreenFieldOf(n)->control; }
  // A key press as the window system delivers it: down, the character, up.
  void Key(Hwnd h, uint16_t vk, char ch = 0) {
    SendMessage(ws, h, WM_KEYDOWN, vk);
    if (ch) SendMessage(ws, h, WM_CHAR, uint8_t(ch));
    SendMessage(ws, h, WM_KEYUP, vk);
  }
  void Type(Hwnd h, const std::string& text) {
    for (char c : text) SendMessage(ws, h, WM_CHAR, uint8_t(c));
  }

  Hwnd window;
};

TEST(KeyMaps, KeysAndCommandsBecomeActions) {
  RuntimeSizes(64, 0, kDefaultBlockCapacity);
  ASSERT_EQ(RuntimeInit(), 0);
  ASSERT_EQ(ExprInit(), 0);
  struct Case {
    int16_t keymap;
    uint16_t key;
    uint16_t action;
  } keys[] = {
      {0, 0, 1},       {0, 9, 1},        {0, 8, 2},       {0, 3, 21},      {0, 11, 19},
      {0, 12, 20},     {0, 13, 0x0D19},  {0, 14, 0x0C19}, {0, 21, 0x1019}, {0, 29, 0x0519},
      {0, 23, 0x0319}, {0, 22, 32},      {0, 28, 31},     {0, 32, 22},     {0, 4, 0},
      {1, 13, 0x0F19}, {1, 14, 0},       {1, 21, 0x0F19}, {1, 0, 1},       {1, 16, 0x0719},
      {7, 14, 0x0C19}, {-1, 13, 0x0D19}, {0, 40, 0},
  };
  for (const Case& c : keys) {
    ASSERT_EQ(SysSet(kSysKeyMap, c.keymap), 0);
    EXPECT_EQ(KeyToAction(c.key), c.action) << c.keymap << " " << c.key;
  }
  struct Command {
    uint16_t id, action;
  } commands[] = {
      {1503, 0x0310}, {1699, 0xC710},       {1700, 0x000F}, {3007, 0x0719},
      {3020, 0x1419}, {3021, 0xFFFF},       {3100, 0x6419}, {3101, 0x6519},
      {3601, 0x012B}, {3650 + 300, 0x2C2C}, {2000, 0xFFFF},
  };
  for (const Command& c : commands) EXPECT_EQ(CommandToAction(c.id), c.action) << c.id;
  ExprShutdown();
  RuntimeFreeAll();
}

TEST_F(ScreenKeyTest, EditFieldsTurnKeysIntoActions) {
  Show("'A:':'A10':_A$,'B:':'A10':_B$");
  Hwnd a = Control(1);
  SetFocus(ws, a);
  ASSERT_EQ(ScreenCurrent()->current, 1);
  g_actions.clear();
  Key(a, VK_RETURN, 13);
  SendMessage(ws, a, WM_KEYDOWN, VK_SHIFT);
  Key(a, VK_TAB, 9);
  SendMessage(ws, a, WM_KEYUP, VK_SHIFT);
  Key(a, VK_NEXT);
  EXPECT_EQ(g_actions, (std::vector<uint16_t>{1, 2, 0x0519}));
  // Under keymap 1, F4 does nothing and is still kept from the control.
  ASSERT_EQ(SysSet(kSysKeyMap, 1), 0);
  g_actions.clear();
  EXPECT_EQ(SendMessage(ws, a, WM_KEYDOWN, VK_F1 + 3), 0);
  EXPECT_TRUE(g_actions.empty());
  EXPECT_EQ(SysGet(kSysLastKey), 14);
  // Left and Right reach the control and move its caret.
  Type(a, "abc");
  uintptr_t before = uintptr_t(SendMessage(ws, a, EM_GETSEL));
  Key(a, VK_LEFT);
  Key(a, VK_LEFT);
  EXPECT_NE(uintptr_t(SendMessage(ws, a, EM_GETSEL)), before);
  EXPECT_EQ(SysGet(kSysLastKey), 4);
  EXPECT_TRUE(g_actions.empty());
}

TEST_F(ScreenKeyTest, TheScanCollectionEndsAtAControlCharacter) {
  Show("'A:':'A40':_A$");
  Hwnd a = Control(1);
  SetFocus(ws, a);
  g_actions.clear();
  SendMessage(ws, a, WM_CHAR, 29);
  Type(a, "12345");
  Key(a, VK_RETURN, 13);
  EXPECT_EQ(SlotLast(kScanGroup).sv(), "12345");
  EXPECT_EQ(g_actions, std::vector<uint16_t>{kActScanned});
  // A longer code is cut to the 31 characters the buffer holds.
  SendMessage(ws, a, WM_CHAR, 29);
  Type(a, std::string(40, '7'));
  SendMessage(ws, a, WM_CHAR, 13);
  EXPECT_EQ(SlotLast(kScanGroup).sv(), std::string(31, '7'));
  EXPECT_EQ(SlotCount(kScanGroup), 2);
}

TEST_F(ScreenKeyTest, CheckBoxesToggleAndMovingKeysActAsEsc) {
  ASSERT_EQ(SysSetBits(kSysAuxStat, 16, true), 0);
  Show("'On:':'L1':_ON,'B:':'A4':_B$");
  Hwnd box = Control(1);
  ASSERT_TRUE(GetStyle(ws, box) & BS_CHECKBOX);
  SetFocus(ws, box);
  g_actions.clear();
  Key(box, VK_TAB, 9);
  EXPECT_EQ(g_actions, std::vector<uint16_t>{kActCancel});
  Key(box, VK_SPACE, ' ');
  EXPECT_EQ(SendMessage(ws, box, BM_GETCHECK), 1);
  EXPECT_FALSE(GetWindowText(ws, box).empty());
  SendMessage(ws, box, WM_LBUTTONDOWN);
  SendMessage(ws, box, WM_LBUTTONUP);
  EXPECT_EQ(SendMessage(ws, box, BM_GETCHECK), 0);
  EXPECT_TRUE(GetWindowText(ws, box).empty());
  Key(box, VK_SPACE, ' ');
  // Leaving the box stores its state.
  ASSERT_EQ(SysSet(kSysLastKey, 4), 0);
  SetFocus(ws, Control(2));
  EXPECT_EQ(FieldValue(1).sv(), "1");
}

TEST_F(ScreenKeyTest, FocusStoresChecksAndKeepsARefusedField) {
  Show("'A:':'N4':_A#,'B:':'N4':_B# /ALARM$=\"'Mayor que cero' _A#>0\"");
  Hwnd a = Control(1), b = Control(2);
  SetFocus(ws, a);
  Type(a, "0");
  ASSERT_EQ(SysSet(kSysLastKey, 4), 0);
  g_actions.clear();
  // A click on the next field: the text is stored, the check refuses, the focus comes back.
  SetFocus(ws, b);
  EXPECT_EQ(GetFocus(ws), a);
  EXPECT_EQ(ScreenCurrent()->current, 1);
  ASSERT_FALSE(g_actions.empty());
  EXPECT_EQ(g_actions.front(), kActRefused);
  ASSERT_FALSE(g_shown_errors.empty());
  EXPECT_EQ(g_shown_errors.back(), "126 Datos incorrectos: Mayor que cero");
  // Enter stores the text first (Enter is a moving key), then moves on.
  SendMessage(ws, a, EM_SETSEL, 0, -1);
  Type(a, "5");
  g_actions.clear();
  g_shown_errors.clear();
  ASSERT_EQ(ScreenActionSet(nullptr, nullptr, nullptr), 0);
  Key(a, VK_RETURN, 13);
  EXPECT_EQ(FieldValue(1).sv(), "   5");
  EXPECT_EQ(GetFocus(ws), b);
  EXPECT_EQ(ScreenCurrent()->current, 2);
  EXPECT_TRUE(g_shown_errors.empty());
  // Enter on the last field completes the screen.
  EXPECT_EQ(ScreenKey(b, kActNext), kScreenComplete);
  // An action nobody handles is shown as an error.
  EXPECT_EQ(ScreenKey(b, kActHelp), kDataError);
  EXPECT_EQ(g_shown_errors.size(), 1u);
}

Status Answer(uint16_t action, void*) {
  g_actions.push_back(action);
  switch (action & 0xFF) {
    case kActScreenClose:
      return 4;  // the close goes on
    case 5:
      return kBadData;  // 0x7E: bit 0x08 set, yet a status to show
    case 6:
      return 0x18;  // close the window
    default:
      return 0;
  }
}

TEST_F(ScreenKeyTest, OnlyOutcomesCloseTheWindow) {
  Show("'A:':'A4':_A$");
  ASSERT_EQ(ScreenActionSet(Answer, nullptr, nullptr), 0);
  EXPECT_EQ(ScreenKey(window, 5), kBadData);
  EXPECT_TRUE(IsWindow(ws, window));
  EXPECT_EQ(g_shown_errors.size(), 1u);
  // The "Ok" button: a command, so the last key is no longer the one typed before.
  ASSERT_EQ(SysSet(kSysLastKey, 0), 0);
  SendMessage(ws, window, WM_COMMAND, kIdOk);
  EXPECT_EQ(SysGet(kSysLastKey), 4);
  EXPECT_EQ(g_actions.back(), kActOk);
  EXPECT_EQ(ScreenKey(window, 6), 0);
  EXPECT_FALSE(IsWindow(ws, window));
  EXPECT_EQ(g_actions.back(), kActScreenClose);
}

TEST_F(ScreenKeyTest, ControlsSkipTheLinesAreaAndShowTheCaption) {
  window = Window();
  Layout("LN", {"00101<?>Lines", "00203Head:", "10210000004A", "10310000004A", "10410000004A",
                "10510000004A"});
  Params("LN", {"FD$=\"H$,L1$,L2$,T$\":BOUNDS$=\"L1$,L2$\":BEGINFLD%=5"});
  g_ui.hooks.caption = [](Val text) { return "App - " + text.str(); };
  ASSERT_EQ(Open("LN"), 0);
  ASSERT_EQ(ScreenSetWin(0), 0);
  EXPECT_TRUE(Control(1));
  EXPECT_FALSE(Control(2));
  EXPECT_FALSE(Control(3));
  ASSERT_TRUE(Control(4));
  // The begin field's control is read-only.
  EXPECT_TRUE(GetStyle(ws, Control(4)) & ES_READONLY);
  EXPECT_FALSE(GetStyle(ws, Control(1)) & ES_READONLY);
  EXPECT_EQ(GetWindowText(ws, window), "App - Lines");
  EXPECT_TRUE(GetDlgItem(ws, window, uint32_t(kIdLabelFirst + 2 * UiGeometry().cols + 3)));
}

TEST_F(ScreenKeyTest, APasswordNeverShowsItsCharacters) {
  Show("'User:':'A10':_U$,'Pw:':'P10':_P$");
  ASSERT_EQ(FieldStore(kStoreEdit, 1, "admin"_v), 0);
  ASSERT_EQ(FieldStore(kStoreEdit, 2, "hunter2"_v), 0);
  std::string screen = Snapshot(ws), tree = DumpTree(ws);
  EXPECT_NE(screen.find("admin"), std::string::npos);
  EXPECT_EQ(screen.find("hunter2"), std::string::npos);
  EXPECT_NE(screen.find("*******"), std::string::npos);
  EXPECT_EQ(tree.find("hunter2"), std::string::npos);
  EXPECT_NE(tree.find("admin"), std::string::npos);
  EXPECT_EQ(GetWindowText(ws, Control(2)), "hunter2");
}

}  // namespace
}  // namespace orv
