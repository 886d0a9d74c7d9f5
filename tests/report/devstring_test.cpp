/*
 * Checks how device texts are read: ParseDeviceString splits a text into a device name and its LP,
 * WD, ST, VW and LANDSCAPE options, with spaces and slashes or, when asked, commas between them;
 * DeviceKindOf gives the kind code of a name under the print-to-file and named-printer options;
 * PrinterNumberOf takes the number from an LPT name. Each test runs a table of cases under
 * SCOPED_TRACE.
 */
#include "report/devstring.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(DeviceString, NameAndOptions) {
  struct Case {
    const char* text;
    bool commas;
    const char* name;
    int lp, wd, st;  // -1: not given
    bool vw;
  } cases[] = {
      {"", false, "CON", -1, -1, -1, false},
      {"   ", false, "CON", -1, -1, -1, false},
      {"LPT1 /LP:66 /WD:132", false, "LPT1", 66, 132, -1, false},
      {" /WD=80", false, "CON", -1, 80, -1, false},
      {"out.pdf,LP:10,WD:40,VW:S", true, "out.pdf", 10, 40, -1, true},
      {"r.txt /VW:si /ST:2", false, "r.txt", -1, -1, 2, true},
      {"r.txt /VW:N", false, "r.txt", -1, -1, -1, false},
      {"a b.txt /LP:99999", false, "a b.txt", 0xFFFF, -1, -1, false},
      {"x /LP:abc", false, "x", 0, -1, -1, false},
      // A slash that starts no option belongs to the name.
      {"dir/file.txt /WD:10", false, "dir/file.txt", -1, 10, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DeviceSpec s = ParseDeviceString(c.text, c.commas);
    EXPECT_EQ(s.name, c.name);
    EXPECT_EQ(s.has_lp, c.lp >= 0);
    // LP is checked only when given; as the cases show, a value too large is held at 0xFFFF and
    // one that is not a number reads as 0.
    if (c.lp >= 0) {
      EXPECT_EQ(s.lp, c.lp);
    }
    EXPECT_EQ(s.has_wd, c.wd >= 0);
    if (c.wd >= 0) {
      EXPECT_EQ(s.wd, c.wd);
    }
    // Without /ST the step is 1.
    EXPECT_EQ(s.st, c.st >= 0 ? c.st : 1);
    EXPECT_EQ(s.vw, c.vw);
  }
}

TEST(DeviceString, Kinds) {
  struct Case {
    const char* name;
    bool print_to_file, named;
    uint16_t kind;
  } cases[] = {
      {"CON", false, false, 0x82},         {"CON extra", false, false, 0x82},
      {"con", false, false, 0x81},  // the port names are case-sensitive
      {"LPT1", false, false, 0xC5},        {"LPT6", true, false, 0xC5},
      {"lp0", false, false, 0xC5},         {"usb3", false, false, 0xC5},
      {"COM1:", false, false, 0xC8},       {"COM12:", true, false, 0xC1},
      {"REPORT.PDF", false, false, 0xA0},  {"sub/report.pdf", false, false, 0xA0},
      {"report.pdfx", false, false, 0x81}, {"WINPRN", false, true, 0x80},
      {"WINPRN", false, false, 0x81},      {"REPORT.TXT", false, false, 0x81},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Kinds are compared as whole codes; the same name can change kind with the options, as COM12:
    // under print_to_file and WINPRN with named printers show.
    EXPECT_EQ(DeviceKindOf(c.name, KindOptions{c.print_to_file, c.named}), c.kind);
  }
}

// /VW: answers yes with the letters of the language's Yes.
TEST(DeviceString, ShowInTheLanguage) {
  // The third argument holds the letters that mean yes; without it S or s answers yes, which is
  // why "si" above counts.
  EXPECT_TRUE(ParseDeviceString("r.txt /VW:Y", false, "Yy").vw);
  EXPECT_FALSE(ParseDeviceString("r.txt /VW:S", false, "Yy").vw);
  EXPECT_TRUE(ParseDeviceString("r.txt /VW:s", false).vw);
}

TEST(DeviceString, Landscape) {
  struct Case {
    const char* text;
    const char* name;
    bool landscape;
  } cases[] = {
      {"WINPRN /LANDSCAPE", "WINPRN", true},
      {"WINPRN/LANDSCAPE /WD:100", "WINPRN", true},
      {"WINPRN,LANDSCAPE", "WINPRN", true},  // a report's DEVICE$
      {"WINPRN", "WINPRN", false},
      // Only printing through the print dialog turns pages.
      {"r.txt /LANDSCAPE", "r.txt /LANDSCAPE", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Commas are allowed in each case, so "WINPRN,LANDSCAPE" splits; on a name other than WINPRN
    // /LANDSCAPE stays part of the name.
    DeviceSpec s = ParseDeviceString(c.text, true);
    EXPECT_EQ(s.name, c.name);
    EXPECT_EQ(s.landscape, c.landscape);
  }
}

TEST(DeviceString, PrinterNumbers) {
  // Only LPT1 to LPT6, upper case and one digit, give a number; any other name gives 0.
  EXPECT_EQ(PrinterNumberOf("LPT1"), 1);
  EXPECT_EQ(PrinterNumberOf("LPT6"), 6);
  EXPECT_EQ(PrinterNumberOf("LPT7"), 0);
  EXPECT_EQ(PrinterNumberOf("lpt1"), 0);
  EXPECT_EQ(PrinterNumberOf("LPT12"), 0);
}

}  // namespace
}  // namespace orv
