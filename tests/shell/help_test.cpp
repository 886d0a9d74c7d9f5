// Help pages, the help index, the about box, the viewers and the font file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/appfolders.h"
#include "core/slots.h"
#include "core/status.h"
#include "shell/fonts.h"
#include "shell/help.h"
#include "shell/settings.h"
#include "shell/tasks.h"
#include "shell/windows.h"
#include "shell_fixture.h"
#include "ui/state.h"

namespace orv {
namespace {

// Exercises help pages, the help task, viewer lookup and the font file. The fixture resets the UI,
// binds the windows, and sets application name GE with data and help folders under the test root.
// It clears the display variables so no window system is found. It points XDG_CONFIG_HOME into the
// test root, where the registry text file is written. Shown boxes are read back from the headless
// record.
class HelpTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    UiReset();
    BindWindows();
    ASSERT_EQ(SettingSet(kSettingAppName, "GE"_v), kOk);
    ASSERT_EQ(SettingSet(kSettingDefaultFolder, ValOf(EnginePathOf("data"))), kOk);
    ASSERT_EQ(SettingSet(kSettingHelpFolder, ValOf(EnginePathOf("help"))), kOk);
    // With neither DISPLAY nor WAYLAND_DISPLAY set, no graphical session is found, so the PDF
    // viewer lookup gives nothing and text goes to the host.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // Config lookups go under the test root, so the registry file written later at
    // config/orvale/registry.txt is found.
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
  }
  void TearDown() override {
    // The UI is reset again so its state does not carry over into other tests.
    UiReset();
    ShellTest::TearDown();
  }
};

// A reference is "file,page", and an empty file part means APNAME + HELP.HLP in the default
// folder. Each line starts with its page number. A page's first line is its title and the rest are
// joined with newlines. The Spanish language finds no _en variant of OTHER.HLP. A missing page or
// file gives kFileNotFound.
TEST_F(HelpTest, PagesOfTheHelpFile) {
  Put("data/GEHELP.HLP",
      " 1 Customers\r\n 1 Code: the customer's number.\r\n 1 Name: as invoiced.\r\n"
      " 2 Items\r\n 2 Stock moves with the invoices.\r\n");
  Put("help/OTHER_en.HLP", "0120 Page 120\r\n0120 Four-digit pages.\r\n");
  ASSERT_EQ(SlotPush(kSlotGroupQueueLines, "kept"_v),
            kOk);  // a line someone else queued stays queued
  struct Case {
    const char* reference;
    Status status;
    const char* shown;
  } cases[] = {
      {",1", kOk, "Customers: Code: the customer's number.\nName: as invoiced."},
      {"GEHELP.HLP,2", kOk, "Items: Stock moves with the invoices."},
      {"OTHER.HLP,120", kFileNotFound, nullptr},  // the language is Spanish: no _en file
      {",3", kFileNotFound, nullptr},
      {"NONE.HLP,1", kFileNotFound, nullptr},
  };
  for (const Case& c : cases) {
    g_shell.headless.Clear();
    EXPECT_EQ(HelpPage(ValOf(c.reference)), c.status) << c.reference;
    if (c.shown) {
      ASSERT_EQ(Shown().size(), 1u) << c.reference;
      EXPECT_EQ(Shown()[0], c.shown);
    }
  }
  // After every page only the line queued beforehand remains, so HelpPage leaves that queue as it
  // found it.
  EXPECT_EQ(SlotCount(kSlotGroupQueueLines), 1);
  EXPECT_EQ(S(SlotGet(kSlotGroupQueueLines, 0)), "kept");
}

// "Help About" and "Help" with an unrecognised word both show the about box. Plain "Help" looks
// for APNAME + index.html. When that page is missing it still returns kOk and shows a box naming
// the file.
TEST_F(HelpTest, HelpTaskAboutAndIndex) {
  EXPECT_EQ(TaskRun("Help About"_v), kOk);
  EXPECT_EQ(TaskRun("Help X"_v), kOk);
  ASSERT_EQ(Shown().size(), 2u);
  EXPECT_EQ(Shown()[0].rfind(Cp("Acerca de: "), 0), 0u) << Shown()[0];
  EXPECT_EQ(Shown()[1].rfind(Cp("Acerca de: "), 0), 0u);
  g_shell.headless.Clear();
  // No index page: a box says which one is missing.
  EXPECT_EQ(TaskRun("Help"_v), kOk);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0], Cp("Páginas de Ayuda: Pagina de Ayuda no definida\nGEindex.html"));
}

// The text viewer has no external program. The PDF viewer needs a registry entry or a graphical
// session, and a registry path with blanks comes back in double quotes. OpenWith sends a web view
// of a .txt file to the text viewer. A missing file gives kFileNotFound and an unknown viewer
// number gives kDataError. Only the two successful opens show a box.
TEST_F(HelpTest, ViewersFromTheRegistryOrTheTextViewer) {
  EXPECT_EQ(S(ViewerProgramPath(kViewText)), "");
  EXPECT_EQ(S(ViewerProgramPath(kViewPdf)), "");  // no registry entry, no graphical session
  setenv("DISPLAY", ":9", 1);
  EXPECT_EQ(S(ViewerProgramPath(kViewPdf)), "xdg-open");
  Put("config/orvale/registry.txt", "AcroRd32.exe='/opt/my viewer/pdf'\n");
  EXPECT_EQ(S(ViewerProgramPath(kViewPdf)), "\"/opt/my viewer/pdf\"");
  unsetenv("DISPLAY");

  // Without a window system the text viewer's text goes to the host.
  Put("out.txt", "line 1\r\nline 2\r\n");
  EXPECT_EQ(OpenWith(kViewText, "\"out.txt\""_v), kOk);
  EXPECT_EQ(OpenWith(kViewWeb, "out.txt"_v), kOk);  // a text file: the text viewer again
  EXPECT_EQ(OpenWith(kViewText, "missing.txt"_v), kFileNotFound);
  EXPECT_EQ(OpenWith(9, "out.txt"_v), kDataError);
  ASSERT_EQ(Shown().size(), 2u);
  EXPECT_EQ(Shown()[0], "out.txt: line 1\nline 2\n");
}

TEST_F(HelpTest, TheFontFileGivesTheFontAndFontSetReordersIt) {
  FontStart();
  EXPECT_EQ(g_ui.fonts.records[g_ui.fonts.current].face, "Lucida Console");
  Put("data/QXFONT.PPN", "20;10;NORMAL;Courier New\r\n16;8;BOLD;Fixed\r\n");
  FontLoadDefault();
  EXPECT_EQ(g_ui.fonts.records[g_ui.fonts.current].face, "Courier New");
  EXPECT_EQ(UiCell().h, 20);
  Answers("2");
  EXPECT_EQ(TaskRun("FontSet"_v), kOk);
  EXPECT_EQ(Get("data/QXFONT.PPN"), "16;8;BOLD;Fixed\r\n20;10;NORMAL;Courier New");
  Answers("cancel");
  EXPECT_EQ(FontSetTask(0, Val()), kCancelled);
  EXPECT_EQ(Get("data/QXFONT.PPN"), "16;8;BOLD;Fixed\r\n20;10;NORMAL;Courier New");
}

}  // namespace
}  // namespace orv
