#include <gtest/gtest.h>

#include <filesystem>

#include "device_fixture.h"
#include "support/hex.h"

namespace orv {
namespace {

std::string Lines(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "\r\n";
  return s;
}

TEST_F(DeviceTest, PageSizeFromStringRecordOrDefault) {
  const std::string codes[10] = {};
  PutPrinterConfig(3, codes, 132, 66);
  struct Case {
    const char* text;
    uint16_t lp, wd, printer;
  } cases[] = {
      {"LPT1 /LP:66 /WD:132", 66, 132, 1},
      {"LPT4", 72, 80, 4},  // the file holds no record for LPT4
      {"LPT3", 66, 132, 3},
      {"LPT3 /WD=40", 66, 40, 3},
      {"LPT1", 0, 0, 1},  // a record of zeros: no limits
      {"r.txt", 72, 80, 0},
  };
  for (const char* n : {"LPT1", "LPT3", "LPT4"}) vars_[std::string(n) + "$"] = "lpt.prn";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::unique_ptr<Device> d;
    ASSERT_EQ(DeviceOpen(&env_, c.text, false, &d), 0) << env_.detail;
    EXPECT_EQ(d->lp, c.lp);
    EXPECT_EQ(d->wd, c.wd);
    EXPECT_EQ(d->printer, c.printer);
    EXPECT_EQ(DeviceClose(d.get()), 0);
  }
}

// The bytes each device receives: translation and printer codes by kind.
TEST_F(DeviceTest, BytesByKind) {
  std::string codes[10] = {"\x1b\x0f", "", "\x1b\x0e"};
  PutPrinterConfig(1, codes, 80, 72);
  PutPrinterConfig(2, codes, 80, 72);
  vars_["LPT1$"] = "one.prn";
  vars_["LPT2$"] = "two.prn";
  struct Case {
    const char* device;
    const char* file;
    std::string text;
    std::string hex;
  } cases[] = {
      {"LPT1", "one.prn",
       "AB\x0F"
       "C",
       "41421b0f43"},
      {"r.txt", "r.txt",
       "AB\x0F"
       "C",
       "41422043"},
      {"LPT2", "two.prn", "\xE1", "a0"},
      {"r.txt", "r.txt", "\xE1", "e1"},
      {"LPT2", "two.prn", "\xBA\xD1\xF1\xE9\xED\xF3\xFA", "a7a5a482a1a2a3"},
      // Codes without a sequence (underline, 0x10) are dropped on a printer, and wide off
      // (0x14) is dropped on a file while wide on (0x0E) becomes a blank.
      {"LPT1", "one.prn", "\x10x\x0E", "781b0e"},
      {"r.txt", "r.txt", "\x0Ex\x14", "2078"},
      {"r.txt", "r.txt", "a\r\nb", "610d0a62"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " " + Hex(c.text));
    std::filesystem::remove(root_ / c.file);
    ASSERT_EQ(Print(c.device, {c.text}), 0) << env_.detail;
    EXPECT_EQ(Hex(Get(c.file)), c.hex);
  }
}

TEST_F(DeviceTest, OffSequencesAtOpenFinishAndClose) {
  std::string codes[10] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
  PutPrinterConfig(1, codes, 80, 72);
  vars_["LPT1$"] = "p.prn";
  ASSERT_EQ(Print("LPT1", {"x"}), 0);
  // Off codes on open, the text, the reset at finish, the off codes again at close.
  EXPECT_EQ(Get("p.prn"), "24680x224680");
}

TEST_F(DeviceTest, LogAppendedOthersReplaced) {
  Put("REPORT.LOG", "old\r\n");
  Put("REPORT.TXT", "old\r\n");
  Put("REPORT.out", "old\r\n");
  for (const char* name : {"REPORT.LOG", "REPORT.TXT", "REPORT.out"})
    ASSERT_EQ(Print(name, {"new\r\n"}), 0) << name;
  EXPECT_EQ(Get("REPORT.LOG"), "old\r\nnew\r\n");
  EXPECT_EQ(Get("REPORT.out"), "old\r\nnew\r\n");
  EXPECT_EQ(Get("REPORT.TXT"), "new\r\n");
}

TEST_F(DeviceTest, CutAtWidth) {
  struct Case {
    const char* device;
    std::vector<std::string> texts;
    std::string out;
  } cases[] = {
      {"w.txt /WD:5", {"ABCDEFGH"}, "ABCDE\r\nFGH"},
      {"w.txt /WD:5", {"ABC", "DEFGHIJKLMN"}, "ABCDE\r\nFGHIJ\r\nKLMN"},
      // Past the width the column is no longer inside the line: nothing is cut.
      {"w.txt /WD:5", {"ABCDE", "F"}, "ABCDEF"},
      {"w.txt /WD:0", {std::string(500, 'x')}, std::string(500, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    std::unique_ptr<Device> d;
    ASSERT_EQ(DeviceOpen(&env_, c.device, false, &d), 0);
    for (const std::string& t : c.texts) ASSERT_EQ(DeviceWrite(d.get(), t), 0);
    ASSERT_EQ(DeviceClose(d.get()), 0);
    EXPECT_EQ(Get("w.txt"), c.out);
  }
}

TEST_F(DeviceTest, MoveTo) {
  struct Case {
    const char* device;
    uint16_t from_line, from_column;
    uint16_t line, column;
    std::string out;
    uint16_t end_page, end_line, end_column;
  } cases[] = {
      // Line 5 from line 10 with 66 lines a page: 56 + 1 + 4 line ends, line 5 of page 2.
      {"m.txt /LP:66", 10, 1, 5, 1, Lines(61), 2, 5, 1},
      {"m.txt /LP:66", 1, 1, 3, 4, Lines(2) + "   ", 1, 3, 4},
      // Without LP only forward moves write line ends; a column to the left takes one more.
      {"m.txt /LP:0", 10, 6, 5, 3, Lines(1) + "  ", 1, 11, 3},
      // A column beyond the width goes to the next line.
      {"m.txt /LP:0 /WD:10", 1, 1, 1, 13, Lines(1) + "  ", 1, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " to " + std::to_string(c.line));
    std::filesystem::remove(root_ / "m.txt");
    std::unique_ptr<Device> d;
    ASSERT_EQ(DeviceOpen(&env_, c.device, false, &d), 0);
    d->line = c.from_line;
    d->column = c.from_column;
    ASSERT_EQ(DeviceMoveTo(d.get(), c.line, c.column), 0);
    EXPECT_EQ(d->page, c.end_page);
    EXPECT_EQ(d->line, c.end_line);
    EXPECT_EQ(d->column, c.end_column);
    ASSERT_EQ(DeviceClose(d.get()), 0);
    EXPECT_EQ(Get("m.txt"), c.out);
  }
}

TEST_F(DeviceTest, PrinterPortTargets) {
  // No LPT1$ and no device node: a clear error and never a file named after the port.
  EXPECT_EQ(Print("LPT1", {"x"}), 164);
  EXPECT_NE(env_.detail.find("LPT1$"), std::string::npos) << env_.detail;
  EXPECT_EQ(Names(), std::vector<std::string>{});

  Put("dev/lp0", "");
  Put("dev/usb/lp1", "");
  ASSERT_EQ(Print("LPT1", {"a"}), 0);
  ASSERT_EQ(Print("LPT2", {"b"}), 0);
  EXPECT_EQ(Get("dev/lp0"), "a");
  EXPECT_EQ(Get("dev/usb/lp1"), "b");

  vars_["LPT1$"] = "via-var.prn";
  ASSERT_EQ(Print("LPT1", {"c"}), 0);
  EXPECT_EQ(Get("via-var.prn"), "c");

  // lp0 to usb4 and, under MODE PRNTOFILE, every printer port write unixprn.txt.
  ASSERT_EQ(Print("usb4", {"d"}), 0);
  env_.kinds.print_to_file = true;
  ASSERT_EQ(Print("LPT3", {"e"}), 0);
  EXPECT_EQ(Get("unixprn.txt"), "de");
  EXPECT_EQ(Get("dev/lp0"), "a");
}

TEST_F(DeviceTest, DeviceFileBeingReadIsRefusedBeforeDeleting) {
  Put("data/template.txt", "template");
  std::filesystem::create_symlink(root_ / "data/template.txt", root_ / "alias.txt");
  std::filesystem::create_hard_link(root_ / "data/template.txt", root_ / "hard.txt");
  env_.reading = {(root_ / "data/template.txt").string()};
  for (const char* device : {"alias.txt", "hard.txt", "data/TEMPLATE.TXT", "hard.pdf"}) {
    SCOPED_TRACE(device);
    if (std::string(device) == "hard.pdf")
      std::filesystem::create_hard_link(root_ / "data/template.txt", root_ / "hard.pdf");
    EXPECT_EQ(Print(device, {"x"}), 163);
    EXPECT_NE(env_.detail.find("being read"), std::string::npos);
    EXPECT_EQ(Get("data/template.txt"), "template");
  }
}

TEST_F(DeviceTest, ReportWindowCollectsTheText) {
  ASSERT_EQ(Print("", {"one\r\n", "two"}), 0);
  EXPECT_EQ(shown_, "one\r\ntwo");
  // The collecting file is gone once the device is closed.
  EXPECT_EQ(Names(), std::vector<std::string>{});
}

// Cancelling the printer chooser opens nothing; the chooser is offered WINPRN$'s printer.
TEST_F(DeviceTest, PrinterChooserCancelled) {
  env_.kinds.named_printers = true;
  vars_["WINPRN$"] = "ipp://localhost:1/ipp/print";
  std::vector<std::string> offered;
  env_.choose_printer = [&](const std::vector<std::string>& printers, std::string*, bool*) {
    offered = printers;
    return Status(122);
  };
  std::unique_ptr<Device> d;
  EXPECT_EQ(DeviceOpen(&env_, "WINPRN", false, &d), 122);
  EXPECT_EQ(d, nullptr);
  ASSERT_FALSE(offered.empty());
  EXPECT_EQ(offered.front(), "ipp://localhost:1/ipp/print");
}

TEST_F(DeviceTest, PositionMirroredAndPageSizeTakenBack) {
  uint16_t seen_line = 0, seen_col = 0;
  env_.mirror = [&](const Device& d) {
    seen_line = d.line;
    seen_col = d.column;
    return Status(0);
  };
  env_.page_size = [](uint16_t* lp, uint16_t* wd) {
    *lp = 2;
    *wd = 3;
  };
  std::unique_ptr<Device> d;
  ASSERT_EQ(DeviceOpen(&env_, "v.txt", false, &d), 0);
  ASSERT_EQ(DeviceWrite(d.get(), "abcd\r\nx"), 0);
  EXPECT_EQ(d->page, 2);
  EXPECT_EQ(seen_line, 1);
  EXPECT_EQ(seen_col, 2);
  ASSERT_EQ(DeviceClose(d.get()), 0);
  EXPECT_EQ(Get("v.txt"), "abc\r\nd\r\nx");
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

TEST_F(DeviceTest, FailuresReachTheCaller) {
  FaultFs& faults = UseFaults();
  env_.fs = &faults;
  {
    // A disk that fills up in the middle of a text.
    std::unique_ptr<Device> d;
    ASSERT_EQ(DeviceOpen(&env_, "full.txt", false, &d), 0);
    faults.SetSpace(5);
    EXPECT_EQ(DeviceWrite(d.get(), "abcdefgh"), 130);
    EXPECT_EQ(d->status, 130);
    EXPECT_EQ(DeviceClose(d.get()), 0);
    faults.Reset();
  }
  {
    // A PDF that cannot be put in place leaves the old file and no scratch file.
    Put("keep.pdf", "old");
    std::unique_ptr<Device> d;
    ASSERT_EQ(DeviceOpen(&env_, "keep.pdf", false, &d), 0);
    ASSERT_EQ(DeviceWrite(d.get(), "text\r\n"), 0);
    faults.FailAt(FsOp::kRename, 1, 130);
    EXPECT_EQ(DeviceClose(d.get()), 130);
    EXPECT_EQ(Get("keep.pdf"), "old");
    EXPECT_EQ(Names(), (std::vector<std::string>{"full.txt", "keep.pdf"}));
    EXPECT_EQ(env_.pdf_open, 0);
  }
}

TEST_F(DeviceTest, ShownWhenAsked) {
  std::vector<std::string> opened;
  env_.open_with = [&](const std::string& path) {
    opened.push_back(std::filesystem::path(path).filename().string());
    return Status(0);
  };
  for (const char* device : {"a.txt /VW:S", "b.txt /VW:N", "c.pdf /VW:S", "d.pdf"})
    ASSERT_EQ(Print(device, {"x\r\n"}), 0) << device;
  EXPECT_EQ(opened, (std::vector<std::string>{"a.txt", "c.pdf"}));
}

}  // namespace
}  // namespace orv
