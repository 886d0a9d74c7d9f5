// The device strings the selection window makes from what the user chose.
#include "report/devselect.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(DeviceSelect, StringOfTheChoice) {
  struct Case {
    const char* listed;
    DeviceSelection s;
    const char* device;
  } cases[] = {
      {"CON", {"CON", "9600", "N,8,1", "66", "", "2", "S"}, "CON /LP:66 /ST:2"},
      {"LPT3", {"LPT3", "", "", "", "132", "", "S"}, "LPT3 /WD:132"},
      // Serial settings are written data bits first, the order the port opener reads.
      {"COM2:", {"COM2:", "4800", "O,7,2", "", "40", "", "S"}, "COM2:4800,7,O,2 /WD:40"},
      {"PDF", {"/tmp/a.pdf", "", "", "60", "", "", "S"}, "/tmp/a.pdf /LP:60 /VW:S"},
      {"TXT", {"r.txt", "", "", "", "", "", ""}, "r.txt"},
      // Fields a device does not enable are left out.
      {"WINPRN", {"WINPRN", "9600", "N,8,1", "66", "80", "1", "S"}, "WINPRN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listed);
    EXPECT_EQ(DeviceSelectString(c.listed, c.s), c.device);
  }
}

TEST(DeviceSelect, FieldsEachDeviceEnables) {
  struct Case {
    const char* device;
    bool speed, serial, lines, width, step, show;
  } cases[] = {
      {"CON", false, false, true, true, true, false},
      {"LPT6", false, false, true, true, true, false},
      {"PDF", false, false, true, true, true, true},
      {"TXT", false, false, true, true, true, true},
      {"COM1:", true, true, true, true, true, false},
      {"DEV", false, false, false, false, false, false},
      {"WINPRN", false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    DeviceFields f = DeviceSelectFields(c.device);
    EXPECT_EQ(f.speed, c.speed);
    EXPECT_EQ(f.serial, c.serial);
    EXPECT_EQ(f.lines, c.lines);
    EXPECT_EQ(f.width, c.width);
    EXPECT_EQ(f.step, c.step);
    EXPECT_EQ(f.show, c.show);
  }
}

}  // namespace
}  // namespace orv
