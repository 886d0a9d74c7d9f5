// The status line names the keys that act on the window in front.
#include <gtest/gtest.h>

#include "demo_scene.h"
#include "platform/compositor.h"
#include "platform/controls.h"
#include "platform/focus.h"
#include "platform/menu.h"
#include "platform/status_line.h"
#include "platform/window.h"
#include "platform_fixture.h"

namespace orv::platform {
namespace {

using StatusLineTest = PlatformTest;

TEST_F(StatusLineTest, KeysFollowTheWindowInFront) {
  EXPECT_EQ(StatusLine(ws), "");  // an empty desktop
  Hwnd main = BuildDemoScene(ws);
  EXPECT_EQ(StatusLine(ws), "F10 Menu  Tab Next  Esc Close");
  ASSERT_TRUE(OpenMenuBar(ws, main, 0));
  EXPECT_EQ(StatusLine(ws), "Arrows Move  Enter Choose  Esc Close");
  MenuTrackCancel(ws);
  // A modal window: Enter presses the focused push button, else the default answer.
  Hwnd box = Top("box", main, true, 20, 8);
  EXPECT_EQ(StatusLine(ws), "Enter OK  Esc Cancel");  // modal, without dialog navigation
  ws.button_captions[IDOK] = "Aceptar";
  ws.button_captions[IDCANCEL] = "Cancelar";
  CreateParams p;
  p.class_name = "DemoMain";
  p.title = "Question";
  p.style = WS_VISIBLE | WS_CAPTION;
  p.rect = Cells(10, 5, 30, 6);
  p.parent = main;
  p.modal = true;
  Hwnd dialog = CreateWindow(ws, p);
  EXPECT_EQ(StatusLine(ws), "Tab Next  Enter Aceptar  Esc Cancelar");
  Hwnd yes = CreateControl(ws, dialog, "BUTTON", "Yes", WS_TABSTOP, Cells(2, 2, 8, 1), 6);
  SetFocus(ws, yes);
  EXPECT_EQ(StatusLine(ws), "Tab Next  Enter Yes  Esc Cancelar");
  // A hint given through any of the window's controls replaces the keys worked out.
  ASSERT_TRUE(SetStatusHint(ws, yes, "Y Yes  N No"));
  EXPECT_EQ(StatusLine(ws), "Y Yes  N No");
  CellGrid g;
  Rect f;
  Compose(ws, &g, &f);
  EXPECT_EQ(g.status, "Y Yes  N No");
  DestroyWindow(ws, dialog);
  DestroyWindow(ws, box);
  EXPECT_EQ(StatusLine(ws), "F10 Menu  Tab Next  Esc Close");
  EXPECT_FALSE(SetStatusHint(ws, dialog, "gone"));
}

}  // namespace
}  // namespace orv::platform
