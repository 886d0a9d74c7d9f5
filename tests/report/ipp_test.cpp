// Print jobs to a real IPP printer (ippeveprinter on a loopback port): what the printer keeps
// is compared with what the device was given. A missing printer program fails the tests.
#include <gtest/gtest.h>

#include "device_fixture.h"
#include "ipp_printer.h"
#include "support/hex.h"
#include "tool_run.h"

namespace orv {
namespace {

class IppTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    std::string why;
    ASSERT_TRUE(printer_.Start(root_.string(), &why)) << why;
  }
  IppPrinter printer_;
};

TEST_F(DeviceTest, IppPrinterThatIsNotThere) {
  vars_["LPT2$"] = "ipp://127.0.0.1:" + std::to_string(FreeLoopbackPort()) + "/ipp/print";
  EXPECT_EQ(Print("LPT2", {"x"}), 163);
  EXPECT_NE(env_.detail.find("LPT2"), std::string::npos) << env_.detail;
}

TEST_F(IppTest, RawPortJobArrivesByteForByte) {
  // Every code has a sequence of its own, so each one sent is seen where it belongs.
  std::string codes[10];
  for (int i = 0; i < 10; ++i) codes[i] = std::string("\x1b") + char('a' + i);
  PutPrinterConfig(1, codes, 80, 72);
  vars_["LPT1$"] = printer_.Uri();
  ASSERT_EQ(Print("LPT1", {"AB\x0F"
                           "C\r\n",
                           "\x1C"
                           "bold\x1D \xE1\r\n"}),
            0)
      << env_.detail;

  std::string off = codes[1] + codes[3] + codes[5] + codes[7] + codes[9];
  std::string expected =
      off + "AB" + codes[0] + "C\r\n" + codes[6] + "bold" + codes[7] + " \xA0\r\n" + codes[1] + off;
  std::string got, name;
  ASSERT_TRUE(printer_.Document(1, &got, &name));
  EXPECT_EQ(Hex(got), Hex(expected)) << name;
}

// WINPRN: the pages go to the printer chosen among those offered, as one PDF document.
TEST_F(IppTest, PagePrintingArrivesAsAPdf) {
  env_.kinds.named_printers = true;
  vars_["WINPRN$"] = printer_.Uri();
  std::vector<std::string> offered;
  env_.choose_printer = [&](const std::vector<std::string>& printers, std::string* printer,
                            bool* landscape) {
    offered = printers;
    *printer = printers.front();
    EXPECT_TRUE(*landscape);
    return Status(0);
  };
  std::string text =
      "\x0F"
      "condensed \xE1\xE9\r\n\x0E"
      "wide\r\n\x1C\x10"
      "bold under\r\n\x12";
  for (int i = 1; i <= 120; ++i) text += "Line " + std::to_string(i) + "\r\n";
  ASSERT_EQ(Print("WINPRN /LANDSCAPE", {text}), 0) << env_.detail;
  ASSERT_FALSE(offered.empty());
  EXPECT_EQ(offered.front(), printer_.Uri());

  std::string pdf, name;
  ASSERT_TRUE(printer_.Document(1, &pdf, &name));
  std::string path = (root_ / "job.pdf").string();
  Put("job.pdf", pdf);
  ToolRun check = Shell("qpdf --check '" + path + "'");
  EXPECT_EQ(check.status, 0) << name << "\n" << check.out;
  // 36 lines a landscape page: 123 lines fill four pages.
  ToolRun info = Shell("pdfinfo '" + path + "'");
  ASSERT_EQ(info.status, 0) << info.out;
  EXPECT_NE(info.out.find("Pages:           4"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("841.89 x 595.276"), std::string::npos) << info.out;
  ToolRun t = Shell("pdftotext -layout '" + path + "' - | iconv -f UTF-8 -t CP1252");
  ASSERT_EQ(t.status, 0) << t.out;
  for (const char* want : {"condensed \xE1\xE9", "wide", "bold under", "Line 1\n", "Line 120"})
    EXPECT_NE(t.out.find(want), std::string::npos) << want << "\n" << t.out;
}

}  // namespace
}  // namespace orv
