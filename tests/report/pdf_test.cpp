// PDF devices, checked with qpdf and poppler's tools; a missing tool fails the test.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "device_fixture.h"
#include "support/hex.h"
#include "tool_run.h"

namespace orv {
namespace {

// A 4 x 2 grey PNG.
const char kPng[] =
    "89504e470d0a1a0a0000000d4948445200000004000000020802000000f0caea340000000e49444154789c63"
    "6840020cc81c009c1a0c013c8273440000000049454e44ae426082";

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l)) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  return lines;
}

// The non-blank lines with trailing blanks and the indentation they all share removed,
// form feeds (page breaks) dropped.
std::vector<std::string> Normalised(const std::string& text) {
  std::vector<std::string> lines;
  for (std::string l : SplitLines(text)) {
    l.erase(std::remove(l.begin(), l.end(), '\f'), l.end());
    while (!l.empty() && l.back() == ' ') l.pop_back();
    if (!l.empty()) lines.push_back(l);
  }
  size_t indent = std::string::npos;
  for (const std::string& l : lines) indent = std::min(indent, l.find_first_not_of(' '));
  for (std::string& l : lines) l.erase(0, indent);
  return lines;
}

class PdfTest : public DeviceTest {
 protected:
  // qpdf --check passes; the number of pages and the text of pdftotext -layout.
  void Check(const std::string& file, int* pages, std::string* text) {
    std::string p = (root_ / file).string();
    ToolRun check = Shell("qpdf --check '" + p + "'");
    EXPECT_EQ(check.status, 0) << check.out;
    ToolRun info = Shell("qpdf --show-npages '" + p + "'");
    ASSERT_EQ(info.status, 0) << info.out;
    *pages = std::stoi(info.out);
    ToolRun t = Shell("pdftotext -layout '" + p + "' -");
    ASSERT_EQ(t.status, 0) << t.out;
    *text = t.out;
  }
};

TEST_F(PdfTest, SameLinesAsATextDeviceOverSeveralPages) {
  std::vector<std::string> texts;
  for (int i = 1; i <= 150; ++i) {
    std::string l = "Line " + std::to_string(i) + (i % 3 ? " total" : "") + "\r\n";
    if (i % 7 == 0) l = "    indented " + std::to_string(i) + " \xE1\xE9\xF1 \x80\r\n";
    texts.push_back(l);
  }
  for (const char* device : {"out.pdf /LP:60", "out.txt /LP:60"}) {
    std::unique_ptr<Device> d;
    ASSERT_EQ(DeviceOpen(&env_, device, false, &d), 0) << env_.detail;
    for (const std::string& t : texts) ASSERT_EQ(DeviceWrite(d.get(), t), 0);
    ASSERT_EQ(DeviceFinish(d.get()), 0);
    ASSERT_EQ(DeviceClose(d.get()), 0);
  }
  int pages = 0;
  std::string text;
  Check("out.pdf", &pages, &text);
  EXPECT_EQ(pages, 3);
  // The CP1252 text file in UTF-8, as pdftotext gives it.
  std::string txt = Get("out.txt"), utf8;
  for (unsigned char c : txt) {
    if (c == 0x80)
      utf8 += "\xE2\x82\xAC";
    else if (c >= 0xA0) {
      utf8 += char(0xC0 | (c >> 6));
      utf8 += char(0x80 | (c & 0x3F));
    } else
      utf8 += char(c);
  }
  EXPECT_EQ(Normalised(text), Normalised(utf8));
}

TEST_F(PdfTest, LayoutFaultsMended) {
  struct Case {
    const char* name;
    const char* device;
    std::vector<std::string> texts;
    int pages;
  } cases[] = {
      // A long line with WD 0 continues on the following lines at the right margin.
      {"long line", "a.pdf /WD:0", {std::string(1000, 'x') + "\r\n"}, 1},
      // Without LP a page ends at its bottom margin: 200 lines take three pages.
      {"no page length", "a.pdf /LP:0", std::vector<std::string>(200, "row\r\n"), 3},
      // Ending exactly at a page break leaves no empty page behind.
      {"ends on a break", "a.pdf /LP:10", std::vector<std::string>(20, "row\r\n"), 2},
      {"nothing written", "a.pdf", {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Print(c.device, {}), 0);
    std::unique_ptr<Device> d;
    ASSERT_EQ(DeviceOpen(&env_, c.device, false, &d), 0);
    for (const std::string& t : c.texts) ASSERT_EQ(DeviceWrite(d.get(), t), 0);
    ASSERT_EQ(DeviceClose(d.get()), 0);
    int pages = 0;
    std::string text;
    Check("a.pdf", &pages, &text);
    EXPECT_EQ(pages, c.pages);
    if (std::string(c.name) == "long line") {
      std::string joined;
      for (const std::string& l : Normalised(text)) {
        EXPECT_LE(l.size(), 90u);
        joined += l;
      }
      EXPECT_EQ(joined, std::string(1000, 'x'));
    }
  }
}

TEST_F(PdfTest, HeaderImageAndRuleLines) {
  std::vector<std::string> texts = {"Title\r\n", "=== ===\r\n", "after\r\n"};
  // Without an image the rule is shown and nothing fails.
  ASSERT_EQ(Print("plain.pdf", {}), 0);
  {
    std::unique_ptr<Device> d;
    ASSERT_EQ(DeviceOpen(&env_, "plain.pdf", false, &d), 0);
    for (const std::string& t : texts) ASSERT_EQ(DeviceWrite(d.get(), t), 0);
    ASSERT_EQ(DeviceClose(d.get()), 0);
  }
  Put("defs/pdf_header.png", Unhex(kPng));
  env_.definition_folders = {(root_ / "defs").string()};
  {
    std::unique_ptr<Device> d;
    ASSERT_EQ(DeviceOpen(&env_, "image.pdf", false, &d), 0) << env_.detail;
    for (const std::string& t : texts) ASSERT_EQ(DeviceWrite(d.get(), t), 0);
    ASSERT_EQ(DeviceClose(d.get()), 0);
  }
  int pages = 0;
  std::string text;
  Check("plain.pdf", &pages, &text);
  EXPECT_EQ(Normalised(text), (std::vector<std::string>{"Title", "=== ===", "after"}));
  Check("image.pdf", &pages, &text);
  EXPECT_EQ(Normalised(text), (std::vector<std::string>{"Title", "after"}));
  ToolRun images = Shell("pdfimages -list '" + (root_ / "image.pdf").string() + "'");
  ASSERT_EQ(images.status, 0) << images.out;
  EXPECT_EQ(SplitLines(images.out).size(), 3u) << images.out;  // two header lines, one image

  // A header image that is not a PNG is refused when the device opens.
  Put("defs/pdf_header.png", "not a png");
  std::unique_ptr<Device> d;
  EXPECT_EQ(DeviceOpen(&env_, "bad.pdf", false, &d), 163);
}

TEST_F(PdfTest, SizeCodesSetTheFontSize) {
  ASSERT_EQ(Print("s.pdf", {"\x0F"
                            "small\r\n",
                            "still small\x0E\r\n", "wide\x12\r\n", "ten\r\n"}),
            0);
  std::string p = (root_ / "s.pdf").string();
  ToolRun qdf = Shell("qpdf --qdf --object-streams=disable '" + p + "' - | grep -a ' Tf'");
  ASSERT_EQ(qdf.status, 0) << qdf.out;
  std::vector<std::string> sizes;
  for (const std::string& l : SplitLines(qdf.out)) sizes.push_back(l.substr(l.find(' ') + 1));
  EXPECT_EQ(sizes, (std::vector<std::string>{"6 Tf", "6 Tf", "14 Tf", "10 Tf"}));
}

TEST_F(PdfTest, AtMostEightOpen) {
  std::vector<std::unique_ptr<Device>> open(8);
  for (int i = 0; i < 8; ++i)
    ASSERT_EQ(DeviceOpen(&env_, "d" + std::to_string(i) + ".pdf", false, &open[i]), 0);
  std::unique_ptr<Device> ninth;
  EXPECT_EQ(DeviceOpen(&env_, "d8.pdf", false, &ninth), 145);
  ASSERT_EQ(DeviceClose(open[0].get()), 0);
  EXPECT_EQ(DeviceOpen(&env_, "d8.pdf", false, &ninth), 0);
}

}  // namespace
}  // namespace orv
