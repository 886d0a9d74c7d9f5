// The fonts the printer codes at the start of a line choose for page printing.
#include "report/pagelayout.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(PageLayout, FontOfLineStart) {
  const int base = 108;
  const LineFont bold_wide{208, false, true, false};
  struct Case {
    const char* line;
    LineFont font;
  } cases[] = {
      {"text", bold_wide},              // no codes: the font before
      {"\x11\x1D\x1Ftext", bold_wide},  // codes that add nothing: the font before
      {"\x0F"
       "text",
       {64, false, false, false}},
      {"\x0E"
       "text",
       {208, false, false, false}},
      {"\x0F\x12"
       "text",
       {108, false, false, false}},
      {"\x14"
       "text",
       {108, false, false, false}},
      {"\x10\x1C\x1E"
       "text",
       {108, true, true, true}},
      {"\x0F\x1E\x1D"
       "text",
       {64, false, false, true}},
      // Codes after the first other byte are not the line's start.
      {"a\x0F", bold_wide},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.line)));
    LineFont f = FontOfLineStart(c.line, base, bold_wide);
    EXPECT_EQ(f.width_value, c.font.width_value);
    EXPECT_EQ(f.underline, c.font.underline);
    EXPECT_EQ(f.bold, c.font.bold);
    EXPECT_EQ(f.italic, c.font.italic);
  }
}

// The base value of an A4 page at 600 dpi: 4960 pixels across portrait, 7016 landscape.
TEST(PageLayout, BaseValueByOrientation) {
  std::unique_ptr<PageLayout> p;
  ASSERT_EQ(PageLayout::Create(false, &p), 0);
  EXPECT_EQ(p->base(), 4960 * 175 / 8000);
  ASSERT_EQ(PageLayout::Create(true, &p), 0);
  EXPECT_EQ(p->base(), 7016 * 175 / 13600);
}

}  // namespace
}  // namespace orv
