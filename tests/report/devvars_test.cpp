#include "report/devvars.h"

#include <gtest/gtest.h>

#include "device_fixture.h"
#include "expr/state.h"
#include "expr/sysvars.h"

namespace orv {
namespace {

class DeviceVarsTest : public DeviceTest {
 protected:
  uint16_t ScratchKib() const override { return 256; }
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_EQ(ExprInit(), 0);
    DeviceUseSysVars(&env_);
  }
  void TearDown() override {
    ExprShutdown();
    DeviceTest::TearDown();
  }
};

TEST_F(DeviceVarsTest, MirroredAndTakenBack) {
  std::unique_ptr<Device> d;
  ASSERT_EQ(DeviceOpen(&env_, "v.txt /LP:3", false, &d), 0);
  EXPECT_EQ(SysGet(kSysDevHig), 3);
  EXPECT_EQ(SysGet(kSysDevWid), 80);
  ASSERT_EQ(DeviceWrite(d.get(), "ab"), 0);
  EXPECT_EQ(SysGet(kSysDevPos), 3);
  EXPECT_EQ(SysGet(kSysDevLin), 1);
  // A procedure narrows the page: the next line is cut at the new width.
  ASSERT_EQ(SysSet(kSysDevWid, 4), 0);
  ASSERT_EQ(DeviceWrite(d.get(), "\r\nabcdef\r\n\r\n"), 0);
  // Lines 2 and 3, then line 1 and 2 of the second page.
  EXPECT_EQ(SysGet(kSysDevPag), 2);
  EXPECT_EQ(SysGet(kSysDevLin), 2);
  EXPECT_EQ(SysGet(kSysDevPos), 1);
  ASSERT_EQ(DeviceClose(d.get()), 0);
  EXPECT_EQ(Get("v.txt"), "ab\r\nabcd\r\nef\r\n\r\n");
}

}  // namespace
}  // namespace orv
