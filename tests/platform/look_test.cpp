// The terminal's look: when colours are used, and that colours and the monochrome form both
// keep apart what a person must tell apart.
#include <gtest/gtest.h>

#include "demo_scene.h"
#include "platform/compositor.h"
#include "platform/focus.h"
#include "platform/look.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "platform_fixture.h"

namespace orv::platform {
namespace {

// Each case gives UseColours a terminal colour count and a NO_COLOR value, with nullptr meaning
// unset. Only 8 and 256 colours with NO_COLOR unset want colours. Any set value turns them off,
// including the empty string and "no".
TEST(LookTest, ColoursOnlyOnAColourTerminalWithoutNoColor) {
  struct Case {
    int colours;
    const char* no_color;
    bool want;
  };
  const Case cases[] = {{8, nullptr, true},  {256, nullptr, true}, {0, nullptr, false},
                        {2, nullptr, false}, {256, "", false},     {256, "1", false},
                        {8, "no", false}};
  for (const Case& c : cases)
    EXPECT_EQ(UseColours(c.colours, c.no_color), c.want)
        << c.colours << " colours, NO_COLOR " << (c.no_color ? c.no_color : "unset");
}

// Only the role and attribute bits are set on an otherwise default Cell, so two cells built here
// differ in those two fields alone.
Cell At(Role role, uint8_t attr = 0) {
  Cell c;
  c.role = role;
  c.attr = attr;
  return c;
}

// Pairs of cells a person must tell apart, in both forms.
struct Distinct {
  // Label printed when the pair collides.
  const char* what;
  // The plain form first, then the form a person must be able to tell from it.
  Cell a, b;
};

// Some pairs differ only in role; the focused field keeps its underline in both. So the monochrome
// look must still separate those roles through attributes alone.
TEST(LookTest, FocusSelectionAndCursorStandOutInBothForms) {
  const Distinct cases[] = {
      {"focused field", At(Role::kField, kAttrUnderline), At(Role::kFieldFocus, kAttrUnderline)},
      {"focused button", At(Role::kButton), At(Role::kButtonFocus, kAttrReverse)},
      {"list selection", At(Role::kList), At(Role::kList, kAttrReverse)},
      {"menu title under the cursor", At(Role::kMenuBar), At(Role::kMenuBar, kAttrReverse)},
      {"pop-up entry under the cursor", At(Role::kMenu), At(Role::kMenu, kAttrReverse)},
      {"active caption", At(Role::kCaptionInactive, kAttrReverse),
       At(Role::kCaption, kAttrReverse | kAttrBold)},
      {"status line", At(Role::kWindow), At(Role::kStatus)},
      {"disabled control", At(Role::kButton), At(Role::kButton, kAttrDim)},
  };
  // Both forms run the same pairs, so a collision in either palette fails on its own line.
  for (bool colour : {true, false}) {
    for (const Distinct& d : cases)
      EXPECT_NE(LookOf(d.a, colour), LookOf(d.b, colour))
          << d.what << (colour ? " in colour" : " in monochrome");
  }
}

// The loop covers every role with no attributes, with reverse, and with underline plus bold.
TEST(LookTest, MonochromeUsesAttributesOnlyAndColourNeedsNoReverse) {
  for (int r = 0; r < kRoleCount; ++r) {
    for (uint8_t attr : {uint8_t(0), kAttrReverse, uint8_t(kAttrUnderline | kAttrBold)}) {
      Look mono = LookOf(At(Role(r), attr), false);
      EXPECT_EQ(mono.fg, -1) << RoleLetter(Role(r));
      EXPECT_EQ(mono.bg, -1) << RoleLetter(Role(r));
      // Monochrome may add attributes to mark a role, but it must keep every attribute the cell
      // already carries.
      EXPECT_EQ(mono.attr & attr, attr) << "monochrome keeps the cell's attributes";
      Look col = LookOf(At(Role(r), attr), true);
      EXPECT_NE(col.fg, col.bg) << "unreadable colours for role " << RoleLetter(Role(r));
      // Reverse and underline are dropped in colour even when the cell asks for them, so emphasis
      // there has to come from fg and bg.
      EXPECT_EQ(col.attr & (kAttrReverse | kAttrUnderline), 0) << RoleLetter(Role(r));
    }
  }
}

using RolesTest = PlatformTest;

TEST_F(RolesTest, FocusMovesTheFocusedRolesAndTheOpenMenuIsAPopup) {
  Hwnd main = BuildDemoScene(ws);
  // Each probe composes a fresh grid, so it reads the scene after the latest SetFocus or menu
  // opening rather than an earlier picture.
  auto role_at = [&](int x, int y) {
    CellGrid g;
    Rect f;
    Compose(ws, &g, &f);
    return g.at(x, y).role;
  };
  EXPECT_EQ(role_at(13, 3), Role::kFieldFocus);  // the name field has the focus
  EXPECT_EQ(role_at(13, 5), Role::kField);
  EXPECT_EQ(role_at(14, 18), Role::kButton);
  EXPECT_EQ(role_at(5, 3), Role::kWindow);    // a label
  EXPECT_EQ(role_at(14, 22), Role::kWindow);  // a read-only field
  // Moving the focus to the OK button takes the focused role off the name field and puts it on the
  // button.
  SetFocus(ws, GetDlgItem(ws, main, kDemoOk));
  EXPECT_EQ(role_at(13, 3), Role::kField);
  EXPECT_EQ(role_at(14, 18), Role::kButtonFocus);
  // With the menu open, its pop-up cells read kMenu, while the bar row and the caption row keep
  // their own roles.
  ASSERT_TRUE(OpenMenuBar(ws, main, 'H'));
  EXPECT_EQ(role_at(8, 3), Role::kMenu);
  EXPECT_EQ(role_at(30, 1), Role::kMenuBar);
  EXPECT_EQ(role_at(0, 0), Role::kCaption);
}

}  // namespace
}  // namespace orv::platform
