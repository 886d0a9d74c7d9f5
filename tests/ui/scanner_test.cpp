// Barcode scanners on serial ports: the screen's SCANDEF$ opens the port, codes arriving on a
// pseudo-terminal reach the current screen as action port * 256 + 23, and SCANSET$ and
// SCANWIN$ decide what a code does to the field being edited.
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>

#include <string>
#include <vector>

#include "core/slotmap.h"
#include "core/slots.h"
#include "expr/sysvars.h"
#include "expr/varstore.h"
#include "platform/messages.h"
#include "platform/queue.h"
#include "platform/serial.h"
#include "platform/watch.h"
#include "support/pty_pair.h"
#include "ui/fieldentry.h"
#include "ui/keys.h"
#include "ui/scanner.h"
#include "ui/screen_fixture.h"
#include "ui/screenaction.h"

namespace orv {
namespace {

std::vector<uint16_t> g_actions;

// Records each action but the focus moving between the fields; on a scanner's action reads
// and uses the code as a task would, and leaves the others to the default actions.
Status Routine(uint16_t action, void*) {
  uint16_t kind = action & 0xFF;
  if (kind != kActFocusEnter && kind != kActFocusLeave && kind != kActEntered)
    g_actions.push_back(action);
  if ((action & 0xFF) == kActAppMessage) {
    std::string code;
    if (ScannerInput(action >> 8, &code) == kOk) return ScannerUse();
    return kOk;
  }
  return ScreenActionDefault(action);
}

class ScannerTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    g_ui.serial = &ports;
    g_actions.clear();
  }
  void TearDown() override {
    ScannerStop();
    platform::SerialCloseAll(ports);
    ScreenTest::TearDown();
  }
  // Three text fields with their controls on a screen window, the scanner's parameters after
  // them.
  void Open(const std::string& params) {
    window = Window();
    ASSERT_EQ(ScreenFromList(ValOf("'A:':'A8':_SA$,'B:':'A8':_SB$,'C:':'A8':_SC$ /" + params), 0),
              0);
    ASSERT_EQ(ScreenSetWin(0), 0);
    ASSERT_EQ(ScreenActionSet(Routine, nullptr, nullptr), 0);
    ASSERT_EQ(ScreenActionWinDefault(kActFirstActivation), 0);
  }
  void Set(const std::string& assignments) { ASSERT_EQ(Execute(ValOf(assignments)), 0); }
  // Sends a code from the scanner's side and dispatches what the window system posts for it.
  void Scan(const std::string& code) {
    pty.Send(code);
    pollfd p{platform::SerialFd(ports, ScannerPort()), POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 5000), 1);
    platform::Msg m;
    ASSERT_TRUE(platform::PostReadyWatches(ws));
    for (int i = 0; i < 20 && platform::PeekMessage(ws, &m, {}, true); ++i)
      platform::DispatchMessage(ws, m);
  }
  // A variable's text without the blanks that fill a field.
  std::string Text(const std::string& name) {
    std::string v = Eval(name);
    return v.erase(v.find_last_not_of(' ') + 1);
  }

  platform::SerialTable ports;
  test::Pty pty;
  platform::Hwnd window;
};

TEST_F(ScannerTest, TheScreensPortOpensOnlyWhileChkscanIsTrue) {
  Set("COM1$='" + pty.path + "'");
  Open("SCANDEF$=\"COM1:9600,8,e,1\"");
  EXPECT_EQ(ScannerStart(window), 0);  // CHKSCAN not defined
  EXPECT_EQ(SysGet(kSysSerial), 0);

  Set("CHKSCAN=1");
  ASSERT_EQ(ScannerStart(window), 0);
  ASSERT_EQ(ScannerPort(), 0);
  EXPECT_EQ(SysGet(kSysSerial), 256);
  termios t{};
  ASSERT_EQ(tcgetattr(platform::SerialFd(ports, 0), &t), 0);
  EXPECT_EQ(cfgetispeed(&t), B9600);
  ScannerStop();
  EXPECT_EQ(SysGet(kSysSerial), 0);
  EXPECT_EQ(platform::SerialFd(ports, 0), -1);

  // A port that cannot be opened: 172 naming the device string.
  Set("COM1$='/nonexistent/tty'");
  EXPECT_EQ(ScannerStart(window), kDeviceIoError);
  EXPECT_EQ(ErrDetail().sv(), "COM1:9600,8,e,1");
  EXPECT_EQ(SysGet(kSysSerial), 0);
}

TEST_F(ScannerTest, ACodeIsStoredIntoTheFieldWhichMovesOn) {
  Set("CHKSCAN=1;COM1$='" + pty.path + "'");
  Open("SCANDEF$=\"COM1:9600,8,N,1\":SCANSET$=\"_SCAN$,'[' + _SCAN$ + ']'\"");
  ASSERT_EQ(ScannerStart(window), 0);
  Scan("84100012");
  EXPECT_EQ(g_actions, (std::vector<uint16_t>{kActAppMessage, kActNext}));
  EXPECT_EQ(Text("_SCAN$"), "84100012");
  EXPECT_EQ(Text("_SA$"), "84100012");
  EXPECT_EQ(ScreenCurrent()->current, 2);
  // The second field's own expression; then the third field has no SCANSET$ item.
  Scan("77");
  EXPECT_EQ(Text("_SB$"), "[77]");
  EXPECT_EQ(ScreenCurrent()->current, 3);
  Scan("99");
  EXPECT_EQ(Text("_SCAN$"), "99");
  EXPECT_EQ(Text("_SC$"), "");
  EXPECT_EQ(ScreenCurrent()->current, 3);
}

TEST_F(ScannerTest, CodesOfOneToTwentyCharactersAreUsed) {
  Set("CHKSCAN=1;COM1$='" + pty.path + "'");
  Open("SCANDEF$=\"COM1:9600,8,N,1\":SCANSET$=\"_SCAN$\"");
  ASSERT_EQ(ScannerStart(window), 0);
  Scan(std::string(21, '7'));
  EXPECT_EQ(Text("_SA$"), "");
  EXPECT_EQ(ScreenCurrent()->current, 1);
  Scan(std::string(20, '8'));
  EXPECT_EQ(Text("_SA$"), std::string(8, '8'));  // the field keeps its own length
  EXPECT_EQ(Text("_SCAN$"), std::string(20, '8'));

  // Codes typed after Ctrl+] come from the scan group the same way.
  std::string code;
  ASSERT_EQ(SlotPush(kScanGroup, "ABC"_v), 0);
  EXPECT_EQ(ScannerInput(-1, &code), kOk);
  EXPECT_EQ(code, "ABC");
  EXPECT_EQ(ScannerInput(-1, &code), kNone);  // taken
}

TEST_F(ScannerTest, ATrueScanwinEmptiesTheFieldAndAsksForItsLookup) {
  Set("CHKSCAN=1;COM1$='" + pty.path + "'");
  Open("SCANDEF$=\"COM1:9600,8,N,1\":SCANSET$=\"_SCAN$\":SCANWIN$=\"_SCAN$=='123'\"");
  ASSERT_EQ(ScannerStart(window), 0);
  ASSERT_EQ(FieldStore(kStoreEdit, 1, "OLD"_v), 0);
  Scan("123");
  EXPECT_EQ(Text("_SA$"), "");
  EXPECT_EQ(ScreenCurrent()->current, 1);
  // No move: the field's control asks for its lookup instead.
  EXPECT_EQ(g_actions, (std::vector<uint16_t>{kActAppMessage, kActLookup}));
  Scan("12345");
  EXPECT_EQ(Text("_SA$"), "12345");
  EXPECT_EQ(ScreenCurrent()->current, 2);
}

TEST_F(ScannerTest, APortThatHangsUpIsClosed) {
  Set("CHKSCAN=1;COM1$='" + pty.path + "'");
  Open("SCANDEF$=\"COM1:9600,8,N,1\"");
  ASSERT_EQ(ScannerStart(window), 0);
  close(pty.master);
  pty.master = -1;
  ASSERT_TRUE(platform::PostReadyWatches(ws));
  platform::Msg m;
  for (int i = 0; i < 20 && platform::PeekMessage(ws, &m, {}, true); ++i)
    platform::DispatchMessage(ws, m);
  EXPECT_EQ(SysGet(kSysSerial), 0);
  EXPECT_TRUE(g_actions.empty());
  EXPECT_TRUE(ws.watches.empty());
}

}  // namespace
}  // namespace orv
