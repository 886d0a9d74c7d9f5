// Serial ports on pseudo-terminal pairs: the settings a device string gives, read back with
// tcgetattr; exclusive use; writes byte for byte and their deadlines; bursts on a virtual
// clock that feeds the other end.
#include "platform/serial.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <deque>
#include <string>

#include "core/runtime.h"
#include "core/status.h"
#include "platform/watch.h"
#include "platform_fixture.h"
#include "support/pty_pair.h"

namespace orv::platform {
namespace {

using test::Pty;

// Waits until the port has input (the tty layer hands bytes on in its own time).
void AwaitInput(const SerialTable& t, int port) {
  pollfd p{SerialFd(t, port), POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 5000), 1);
}

class SerialTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(RuntimeInit(), kOk); }
  void TearDown() override {
    SerialCloseAll(table);
    EXPECT_EQ(RuntimeShutdown(), 0);
  }
  SerialTable table;
};

TEST(SerialParseTest, DeviceStrings) {
  struct Case {
    const char* text;
    bool ok;
    SerialSettings want;
  } cases[] = {
      {"COM1:9600,8,N,1", true, {1, 9600, 8, 'N', 1}},
      {"COM1:9600,8,e,1", true, {1, 9600, 8, 'E', 1}},
      {"COM2:4800,N,7,2", true, {2, 4800, 7, 'N', 2}},  // the selection window's order
      {"COM2:1200,o,8,3", true, {2, 1200, 8, 'O', 1}},  // stop bits other than 2 are one
      {"COM1:19200,7,M,1", true, {1, 19200, 7, 'M', 1}},
      {"COM1:9600,8,X,1", false, {}},
      {"COM1:fast,8,N,1", false, {}},
      {"COM1:9600,8,N", false, {}},
      {"COM1:9600,8,N,1,1", false, {}},
      {"COM1:9600,N,N,1", false, {}},
      {"COMX:9600,8,N,1", false, {}},
      {"LPT1:9600,8,N,1", false, {}},
  };
  for (const Case& c : cases) {
    SerialSettings got;
    ASSERT_EQ(SerialParse(c.text, &got), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(got.number, c.want.number) << c.text;
    EXPECT_EQ(got.speed, c.want.speed) << c.text;
    EXPECT_EQ(got.data_bits, c.want.data_bits) << c.text;
    EXPECT_EQ(got.parity, c.want.parity) << c.text;
    EXPECT_EQ(got.stop_bits, c.want.stop_bits) << c.text;
  }
  EXPECT_EQ(SerialDefaultPath(1), "/dev/ttyS0");
  EXPECT_EQ(SerialDefaultPath(2), "/dev/ttyS1");
}

// The framing each device string asks for. A pseudo-terminal keeps speed, stop bits and the
// raw mode it is given, but its driver always reports 8 data bits and no parity, so the
// framing is checked on the settings the port applies and the rest read back from the tty.
TEST_F(SerialTest, OpensWithTheSettingsAsked) {
  struct Case {
    const char* device;
    speed_t speed;
    tcflag_t size, set, clear;
  } cases[] = {
      {"COM1:9600,8,N,1", B9600, CS8, 0, PARENB | CSTOPB},
      {"COM1:9600,8,e,1", B9600, CS8, PARENB, PARODD | CMSPAR | CSTOPB},
      {"COM1:4800,7,O,2", B4800, CS7, PARENB | PARODD | CSTOPB, CMSPAR},
      {"COM1:2400,N,8,2", B2400, CS8, CSTOPB, PARENB},
      {"COM1:1200,8,M,1", B1200, CS8, PARENB | PARODD | CMSPAR, CSTOPB},
      {"COM1:1200,8,S,1", B1200, CS8, PARENB | CMSPAR, PARODD},
  };
  for (const Case& c : cases) {
    SerialSettings s;
    ASSERT_TRUE(SerialParse(c.device, &s));
    termios asked{};
    ASSERT_TRUE(SerialTermios(s, &asked));
    EXPECT_EQ(asked.c_cflag & CSIZE, c.size) << c.device;
    EXPECT_EQ(asked.c_cflag & c.set, c.set) << c.device;
    EXPECT_EQ(asked.c_cflag & c.clear, 0u) << c.device;

    Pty pty;
    int port = -1;
    ASSERT_EQ(SerialOpen(table, c.device, pty.path, &port), kOk) << c.device;
    termios tio;
    ASSERT_EQ(tcgetattr(SerialFd(table, port), &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), c.speed) << c.device;
    EXPECT_EQ(cfgetispeed(&tio), c.speed) << c.device;
    EXPECT_EQ(tio.c_cflag & CSTOPB, c.set & CSTOPB) << c.device;
    EXPECT_EQ(tio.c_cflag & CRTSCTS, 0u) << c.device;
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF), 0u) << c.device;
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u) << c.device;  // raw
    EXPECT_EQ(tio.c_oflag & OPOST, 0u) << c.device;
    SerialClose(table, port);
  }
}

TEST_F(SerialTest, RefusalsSayWhy) {
  Pty pty;
  int port = -1;
  ASSERT_EQ(SerialOpen(table, "COM1:9600,8,N,1", pty.path, &port), kOk);
  int again = -1;
  EXPECT_EQ(SerialOpen(table, "COM1:9600,8,N,1", pty.path, &again), kDeviceTimeout);
  EXPECT_NE(ErrDetail().sv().find("in use"), std::string_view::npos);
  EXPECT_EQ(SerialOpen(table, "COM3:9600,8,N,1", "/nonexistent/tty", &again), kDeviceTimeout);
  EXPECT_EQ(ErrDetail().sv(), "COM3:9600,8,N,1");
  EXPECT_EQ(SerialOpen(table, "COM1:9601,8,N,1", pty.path, &again), kNone);  // no such speed
  EXPECT_EQ(SerialOpen(table, "COM1:9600,9,N,1", pty.path, &again), kNone);
  // Four ports at most.
  Pty more[3];
  for (Pty& p : more) ASSERT_EQ(SerialOpen(table, "COM2:9600,8,N,1", p.path, &again), kOk);
  Pty fifth;
  EXPECT_EQ(SerialOpen(table, "COM2:9600,8,N,1", fifth.path, &again), kNone);
  // Closing frees the entry and the lock.
  SerialClose(table, port);
  EXPECT_EQ(SerialOpen(table, "COM1:9600,8,N,1", pty.path, &again), kOk);
  EXPECT_EQ(again, port);
}

// A virtual clock: waiting advances it, and bytes scheduled for the other end are sent when
// their time comes.
class ScriptClock final : public SerialClock {
 public:
  explicit ScriptClock(const Pty& pty) : pty_(pty) {}
  struct Step {
    uint64_t after_us;  // after the previous step
    std::string bytes;  // sent to the port; empty: the other end reads what waits
    size_t drain = 0;
  };
  std::deque<Step> steps;
  uint64_t now = 0;
  bool endless = false;  // repeat the last step for ever

  uint64_t NowUs() override { return now; }
  int Wait(int fd, short events, uint32_t timeout_us) override {
    if (steps.empty() || steps.front().after_us >= timeout_us) {
      now += timeout_us;
      return 0;
    }
    Step s = steps.front();
    if (!endless || steps.size() > 1) steps.pop_front();
    now += s.after_us;
    if (!s.bytes.empty()) pty_.Send(s.bytes);
    if (s.drain) pty_.Drain(s.drain);
    pollfd p{fd, events, 0};
    return poll(&p, 1, 5000);  // the tty layer hands the bytes on in its own time
  }

 private:
  const Pty& pty_;
};

TEST_F(SerialTest, WritesArriveByteForByte) {
  Pty pty;
  int port = -1;
  ASSERT_EQ(SerialOpen(table, "COM1:9600,8,N,1", pty.path, &port), kOk);
  std::string bytes =
      "AB\x1b\x0f"
      "C\r\n\xa0\x00Z";
  bytes.push_back('\0');
  ASSERT_EQ(SerialWrite(table, port, ValOf(bytes), 1000, RealSerialClock()), kOk);
  EXPECT_EQ(pty.Drain(bytes.size()), bytes);
}

// Fills the tty's buffers from the port's side until it takes no more: the tty layer moves
// bytes on in its own time, so the port counts as full once it stays unwritable for 200 ms.
void Fill(const SerialTable& t, int port) {
  const std::string chunk(4096, 'x');
  pollfd p{SerialFd(t, port), POLLOUT, 0};
  do {
    while (write(p.fd, chunk.data(), chunk.size()) > 0) {
    }
  } while (poll(&p, 1, 200) > 0);
}

TEST_F(SerialTest, AWriteThatCannotCompleteEndsAtItsDeadline) {
  Pty pty;
  int port = -1;
  ASSERT_EQ(SerialOpen(table, "COM1:9600,8,N,1", pty.path, &port), kOk);
  Fill(table, port);
  {
    // Nobody reads the other end: no progress within the stall limit.
    ScriptClock clock(pty);
    EXPECT_EQ(SerialWrite(table, port, "ABC"_v, 0, clock), kDeviceIoError);
    EXPECT_EQ(clock.now, kSerialStallMs * 1000u);
  }
  {
    // The other end takes a page every 90 ms: progress, but past the 300 ms limit.
    ScriptClock clock(pty);
    clock.steps.push_back({90000, "", 4096});
    clock.endless = true;
    const std::string block(65000, 'y');
    EXPECT_EQ(SerialWrite(table, port, ValOf(block), 300, clock), kDeviceTimeout);
    EXPECT_GT(clock.now, 300000u);
    EXPECT_LT(clock.now, 400000u);
  }
}

TEST_F(SerialTest, ABurstEndsAtAPause) {
  Pty pty;
  int port = -1;
  ASSERT_EQ(SerialOpen(table, "COM1:9600,8,N,1", pty.path, &port), kOk);
  std::string got;
  EXPECT_EQ(SerialReadBurst(table, port, RealSerialClock(), &got), kNone);  // nothing came
  EXPECT_EQ(got, "");

  ScriptClock clock(pty);
  pty.Send("841");
  AwaitInput(table, port);
  EXPECT_EQ(SerialPending(table, port), 3);
  clock.steps = {{3000, "000"}, {3000, "123"}, {3000, "4"}, {5000, "NEXT"}};
  ASSERT_EQ(SerialReadBurst(table, port, clock, &got), kOk);
  EXPECT_EQ(got, "8410001234");
  EXPECT_EQ(clock.now, 9000u + kSerialBurstGapUs);
  // What came at the pause is the next burst, which its own input starts.
  ASSERT_EQ(clock.steps.size(), 1u);
  pty.Send(clock.steps.front().bytes);
  clock.steps.clear();
  AwaitInput(table, port);
  ASSERT_EQ(SerialReadBurst(table, port, clock, &got), kOk);
  EXPECT_EQ(got, "NEXT");
}

TEST_F(SerialTest, ADeviceThatNeverPausesCannotHoldABurst) {
  Pty pty;
  int port = -1;
  ASSERT_EQ(SerialOpen(table, "COM1:9600,8,N,1", pty.path, &port), kOk);
  std::string got;
  {
    ScriptClock clock(pty);  // 384 bytes every millisecond
    pty.Send(std::string(kSerialReadMax, 'a'));
    AwaitInput(table, port);
    clock.steps.push_back({1000, std::string(kSerialReadMax, 'a')});
    clock.endless = true;
    ASSERT_EQ(SerialReadBurst(table, port, clock, &got), kOk);
    EXPECT_EQ(got.size(), kSerialBurstMax);
  }
  (void)tcflush(SerialFd(table, port), TCIFLUSH);  // what the endless sender left
  {
    ScriptClock clock(pty);  // a byte every 4 ms, for ever
    pty.Send("b");
    AwaitInput(table, port);
    clock.steps.push_back({4000, "b"});
    clock.endless = true;
    ASSERT_EQ(SerialReadBurst(table, port, clock, &got), kOk);
    EXPECT_GE(clock.now, kSerialBurstLimitUs);
    EXPECT_LT(clock.now, kSerialBurstLimitUs + 5000);
    EXPECT_EQ(got, std::string(got.size(), 'b'));
  }
}

// A port's input wakes the window system's wait at once (the script would otherwise wait a
// minute) and reaches the window as one message until that message is taken.
class SerialWatchTest : public PlatformTest {
 protected:
  void TearDown() override {
    SerialCloseAll(table);
    PlatformTest::TearDown();
  }
  SerialTable table;
};

TEST_F(SerialWatchTest, InputWakesTheWaitAndPostsOnce) {
  Pty pty;
  int port = -1;
  ASSERT_EQ(SerialOpen(table, "COM2:9600,8,N,1", pty.path, &port), kOk);
  Hwnd w = Top("w");
  ASSERT_TRUE(WatchDescriptor(ws, w, SerialFd(table, port), kMsgSerialInput, uintptr_t(port)));
  backend.Add(Script().Wait(60000));
  pty.Send("12345");
  AwaitInput(table, port);
  Msg m;
  ASSERT_EQ(GetMessage(ws, &m, {}), 1);
  EXPECT_EQ(m.message, kMsgSerialInput);
  EXPECT_EQ(m.hwnd, w);
  EXPECT_EQ(m.wparam, uintptr_t(port));
  EXPECT_EQ(m.lparam, 5);
  EXPECT_EQ(backend.Now(), 0u);
  pty.Send("6");
  AwaitInput(table, port);
  EXPECT_TRUE(PostReadyWatches(ws));   // taken while bytes still wait: posted again,
  EXPECT_FALSE(PostReadyWatches(ws));  // but only once
  std::string got;
  ASSERT_EQ(SerialReadBurst(table, port, RealSerialClock(), &got), kOk);
  EXPECT_EQ(got, "123456");
  // Gone with its window.
  DestroyWindow(ws, w);
  EXPECT_TRUE(ws.watches.empty());
}

}  // namespace
}  // namespace orv::platform
