// The window table, the geometry records, cells to pixels and the font table.
#include <gtest/gtest.h>

#include "support/runtime_fixture.h"
#include "ui/cells.h"
#include "ui/fonts.h"
#include "ui/wintable.h"

namespace orv {
namespace {

using platform::Hwnd;

Hwnd H(uint32_t v) {
  return Hwnd{v};
}

TEST(WinTable, SlotsAndStackingOrder) {
  WinTable t;
  EXPECT_FALSE(WinTableTop(t));
  EXPECT_EQ(t.depth, 0);
  for (uint32_t i = 1; i <= kWinSlots; ++i) ASSERT_TRUE(WinTablePush(t, H(i), int16_t(i)));
  // A 33rd window stays out; the 32nd is still on top.
  EXPECT_FALSE(WinTablePush(t, H(99), 5));
  EXPECT_EQ(t.depth, kWinSlots);
  EXPECT_EQ(WinTableTop(t), H(32));
  EXPECT_EQ(WinTableScreenOf(t, H(99)), -1);

  // Closing a window below the top takes out its own entry; the top stays.
  ASSERT_TRUE(WinTableRemove(t, H(10)));
  EXPECT_EQ(WinTableTop(t), H(32));
  EXPECT_EQ(t.depth, kWinSlots - 1);
  EXPECT_EQ(WinTableSlot(t, H(10)), -1);
  EXPECT_FALSE(WinTableRemove(t, H(10)));
  // The freed slot is the lowest free one and is taken next.
  ASSERT_TRUE(WinTablePush(t, H(40), 7));
  EXPECT_EQ(WinTableSlot(t, H(40)), 9);
  EXPECT_EQ(WinTableTop(t), H(40));

  // Entering a window again moves it to the top with its new screen.
  ASSERT_TRUE(WinTablePush(t, H(3), 12));
  EXPECT_EQ(WinTableTop(t), H(3));
  EXPECT_EQ(WinTableScreenOf(t, H(3)), 12);
  EXPECT_EQ(t.depth, kWinSlots);
  ASSERT_TRUE(WinTableRemove(t, H(3)));
  EXPECT_EQ(WinTableTop(t), H(40));

  for (uint32_t i = 1; i <= 99; ++i) (void)WinTableRemove(t, H(i));
  EXPECT_EQ(t.depth, 0);
  EXPECT_FALSE(WinTableTop(t));
}

TEST(Geometry, OverrideRecord) {
  GeometryRecords g;
  EXPECT_EQ(GeometryInUse(g).cols, 80);
  EXPECT_EQ(GeometryInUse(g).rows, 25);
  GeometrySetSize(g, 80, 24, true);
  EXPECT_EQ(&GeometryInUse(g), &g.normal);
  GeometrySetLayout(g, 2, 1, 0, 0);  // the default record is in use
  EXPECT_EQ(g.normal.col_offset, 2);

  // The override starts as a copy of the default and is then in use.
  GeometrySetSize(g, 60, 10, false);
  EXPECT_EQ(&GeometryInUse(g), &g.override_);
  EXPECT_EQ(g.override_.col_offset, 2);
  GeometrySetLayout(g, 0, 1, 2, 50);
  EXPECT_EQ(g.normal.spacing, 0);
  EXPECT_EQ(g.override_.extra_rows, 2);
  // With offsets set, a new size keeps them.
  GeometrySetSize(g, 70, 12, false);
  EXPECT_EQ(g.override_.cols, 70);
  EXPECT_EQ(g.override_.spacing, 50);
  // Rows 0 clears the row layout; columns 0 clears the column offset and ends the override.
  GeometrySetSize(g, 70, 0, false);
  EXPECT_EQ(g.override_.row_offset, 0);
  EXPECT_EQ(g.override_.extra_rows, 0);
  EXPECT_EQ(g.override_.spacing, 0);
  GeometrySetSize(g, 0, 0, false);
  EXPECT_EQ(&GeometryInUse(g), &g.normal);
}

TEST(Geometry, CellsToPixels) {
  CellSize c{8, 16};
  struct Case {
    ScreenGeometry g;
    int x1, y1, x_last, y_last, wide_all, high_all, y_last_row, x_right3;
  } cases[] = {
      {{80, 25, 0, 0, 0, 0}, 1, 1, 633, 385, 640, 400, 385, 609},
      {{80, 24, 0, 1, 2, 0}, 1, 17, 633, 385, 640, 432, 417, 609},
      {{40, 10, 2, 0, 0, 0}, 17, 1, 329, 145, 336, 160, 145, 305},
      // Spacing stretches each row; heights are rounded.
      {{80, 3, 0, 0, 0, 25}, 1, 1, 633, 41, 640, 60, 41, 609},
      {{80, 3, 0, 1, 1, 33}, 1, 22, 633, 65, 640, 106, 86, 609},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.g.spacing * 1000 + k.g.row_offset * 100 + k.g.col_offset);
    EXPECT_EQ(CellX(k.g, c, 1), k.x1);
    EXPECT_EQ(CellY(k.g, c, 1), k.y1);
    EXPECT_EQ(CellX(k.g, c, -1), k.x_last);
    EXPECT_EQ(CellY(k.g, c, -1), k.y_last);
    EXPECT_EQ(CellsWide(k.g, c, -1), k.wide_all);
    EXPECT_EQ(CellsHigh(k.g, c, -1), k.high_all);
    EXPECT_EQ(CellYLastRow(k.g, c), k.y_last_row);
    EXPECT_EQ(CellXFromRight(k.g, c, 3), k.x_right3);
    // More places than columns is the first column's left neighbour.
    EXPECT_EQ(CellXFromRight(k.g, c, 500), CellX(k.g, c, 0));
  }
  EXPECT_EQ(EditWidth(c, 1), 15);
  EXPECT_EQ(EditWidth(c, 30), 240);
}

TEST(Fonts, RecordsAndTheCurrentCell) {
  FontTable t;
  CellSize system{8, 16};
  EXPECT_EQ(FontCell(t, system).w, 8);
  ASSERT_TRUE(FontAdd(t, 24, 12, 400, "Lucida Console"_v, system));
  EXPECT_EQ(FontCell(t, system).h, 24);
  std::string long_face(32, 'F');
  ASSERT_TRUE(FontAdd(t, -1, -1, 1, ValOf(long_face), system));
  EXPECT_EQ(t.records[1].cell_h, 16);
  EXPECT_EQ(t.records[1].cell_w, 8);
  EXPECT_EQ(t.records[1].weight, kFontBold);
  EXPECT_EQ(t.records[1].face, "");
  // A record without a height leaves the system cell in use.
  ASSERT_TRUE(FontAdd(t, 0, 9, 0, "X"_v, system));
  EXPECT_EQ(t.records[2].weight, kFontNormal);
  EXPECT_EQ(FontCell(t, system).h, 16);
  for (int i = 3; i < kMaxFonts; ++i) ASSERT_TRUE(FontAdd(t, 20, 10, 400, "Y"_v, system));
  EXPECT_FALSE(FontAdd(t, 30, 15, 400, "Z"_v, system));
  EXPECT_EQ(t.current, kMaxFonts - 1);
  EXPECT_EQ(FontCell(t, system).h, 20);
}

class FontLines : public RuntimeTest {};

TEST_F(FontLines, ParsesTheFontFile) {
  struct Case {
    const char* line;
    bool ok;
    int16_t h, w, weight;
    const char* face;
  } cases[] = {
      {"24;12;NORMAL; Lucida Console ", true, 24, 12, kFontNormal, "Lucida Console"},
      {"16;8;bold;Courier New", true, 16, 8, kFontBold, "Courier New"},
      {"16;8", true, 16, 8, kFontNormal, ""},
      {"0;8;;X", false, 0, 0, 0, ""},
      {"16;x;;X", false, 0, 0, 0, ""},
      {"", false, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    int16_t h = 0, w = 0, weight = 0;
    std::string face;
    EXPECT_EQ(FontLineParse(ValOf(c.line), &h, &w, &weight, &face), c.ok) << c.line;
    if (!c.ok) continue;
    EXPECT_EQ(h, c.h) << c.line;
    EXPECT_EQ(w, c.w) << c.line;
    EXPECT_EQ(weight, c.weight) << c.line;
    EXPECT_EQ(face, c.face) << c.line;
  }
}

}  // namespace
}  // namespace orv
