// Serial ports as report devices, on pseudo-terminal pairs: the other end receives what was
// printed, with the port set as its device string asks.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "device_fixture.h"
#include "support/hex.h"
#include "support/pty_pair.h"

namespace orv {
namespace {

using test::Pty;

class SerialDeviceTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    env_.serial = &ports_;
    ASSERT_FALSE(pty_.path.empty());
    vars_["COM1$"] = pty_.path;
  }
  void TearDown() override {
    platform::SerialCloseAll(ports_);
    DeviceTest::TearDown();
  }
  platform::SerialTable ports_;
  Pty pty_;
};

TEST_F(SerialDeviceTest, PrintedLineArrivesWithThePortSetAsAsked) {
  std::unique_ptr<Device> d;
  ASSERT_EQ(DeviceOpen(&env_, "COM1:4800,N,8,2 /WD:10", false, &d), 0) << env_.detail;
  // A pseudo-terminal keeps the speed and the stop bits (not the framing).
  termios tio;
  ASSERT_EQ(tcgetattr(platform::SerialFd(ports_, d->port), &tio), 0);
  EXPECT_EQ(cfgetospeed(&tio), B4800);
  EXPECT_EQ(cfgetispeed(&tio), B4800);
  EXPECT_EQ(tio.c_cflag & CSTOPB, tcflag_t(CSTOPB));
  EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u);
  // The serial printer has the default record: its codes send nothing, accented letters go
  // to the PC character set, the width (the codes take columns) cuts the line.
  ASSERT_EQ(DeviceWrite(d.get(),
                        "AB\x0F"
                        "C \xE1\xF1\x1C"
                        "bold\x1D"
                        "123456\r\n"),
            0);
  ASSERT_EQ(DeviceFinish(d.get()), 0);
  ASSERT_EQ(DeviceClose(d.get()), 0);
  std::string want =
      "ABC \xA0\xA4"
      "bo\r\nld123456\r\n";
  EXPECT_EQ(Hex(pty_.Drain(want.size() + 1)), Hex(want));
}

TEST_F(SerialDeviceTest, PortPathAndRefusals) {
  std::unique_ptr<Device> d;
  vars_["COM2$"] = (root_ / "no-such-tty").string();
  EXPECT_EQ(DeviceOpen(&env_, "COM2:9600,8,N,1", false, &d), 171);
  EXPECT_NE(env_.detail.find("COM2:9600,8,N,1"), std::string::npos) << env_.detail;
  EXPECT_EQ(DeviceOpen(&env_, "COM1:9600,9,N,1", false, &d), 0xFFFF);  // nine data bits
  // The tty is in use by the first device.
  ASSERT_EQ(DeviceOpen(&env_, "COM1:9600,8,N,1", false, &d), 0);
  std::unique_ptr<Device> again;
  EXPECT_EQ(DeviceOpen(&env_, "COM1:9600,8,N,1", false, &again), 171);
}

// A printer that keeps saying it is ready but takes nothing, while time runs fast: the write
// fails once it has taken more than a second.
class StuckClock : public platform::SerialClock {
 public:
  uint64_t NowUs() override { return now; }
  int Wait(int, short, uint32_t) override {
    now += 400000;
    return 1;
  }
  uint64_t now = 0;
};

TEST_F(SerialDeviceTest, SlowWriteFailsWith171) {
  std::unique_ptr<Device> d;
  ASSERT_EQ(DeviceOpen(&env_, "COM1:9600,8,N,1", false, &d), 0);
  // Fill the tty from the port's side until it takes no more.
  const std::string chunk(4096, 'x');
  for (size_t size : {size_t(4096), size_t(1)})
    while (write(platform::SerialFd(ports_, d->port), chunk.data(), size) > 0) {
    }
  StuckClock clock;
  env_.serial_clock = &clock;
  EXPECT_EQ(DeviceWrite(d.get(), "a line"), 171);
  EXPECT_EQ(d->status, 171);
  EXPECT_EQ(env_.detail, "COM1:9600,8,N,1");
  EXPECT_EQ(clock.now, 1200000u);
}

}  // namespace
}  // namespace orv
