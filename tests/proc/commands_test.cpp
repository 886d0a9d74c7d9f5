// The commands that work without windows, and the ones that wait for their layer.
#include <gtest/gtest.h>

#include <string>

#include "core/file_dialog.h"
#include "core/slots.h"
#include "expr/sysvars.h"
#include "proc/commands.h"
#include "proc/state.h"
#include "proc_fixture.h"

namespace orv {
namespace {

// Fixture for the procedure commands: installs the command handlers after the base set-up, so
// every Run in these tests reaches them.
class CommandsTest : public ProcTest {
 protected:
  void SetUp() override {
    ProcTest::SetUp();
    ProcCommandsInstall();
  }
};

TEST_F(CommandsTest, StatusesAndStat) {
  Put("GONE.TXT", "x");
  struct Case {
    const char* text;
    Status status;
    const char* stat;    // _STAT afterwards
    const char* detail;  // part of the detail text
  };
  // The cases run in order and share files: the first KILL deletes GONE.TXT, so the second finds
  // nothing and leaves _STAT at 164 while still returning 0.
  const Case cases[] = {
      {"KILL 'GONE.TXT'", 0, "0", ""},
      {"KILL 'GONE.TXT'", 0, "164", ""},
      {"SYSTEM 'exit 0'", 0, "0", ""},
      {"SYSTEM 'exit 3'", 0, "173", "SYSTEM: exit status 3"},
      {"SYSTEM 'printf %s [1+1] > shell.txt'", 0, "0", ""},
      {"WAIT 5", 0, "0", ""},
      {"RC_UPDATE 1,2,'x'", kNone, "0", "Line: 1 (+ remmarks):\r\nRC_UPDATE 1,2,'x'"},
      {"SHELL 'ls'", kFeatureRemoved, "0",
       "ExecRunUtils SHELL\r\nLine: 1 (+ remmarks):\r\nSHELL 'ls'"},
      {"REMOTE", kFeatureRemoved, "0", "ExecRunTrans REMOTE"},
      {"CONNECT", kFeatureRemoved, "0", "CONNECT"},
      {"ACCEPT", kSyntaxError, "0", "ACCEPT"},
      {"ACCEPT 'a','b'", kSyntaxError, "0", "ACCEPT"},
      {"WINOPEN 10,5", kSyntaxError, "0", "WINOPEN"},
      {"REPORT", kSyntaxError, "0", "REPORT"},
      {"DOCPRINT", kSyntaxError, "0", "DOCPRINT"},
      // The commands of layers still to come name themselves.
      {"ACCEPT 'x'", kDataError, "0", "ACCEPT: not available yet"},
      {"WINOPEN 10,5,'Title'", kDataError, "0", "WINOPEN: not available yet"},
      {"MESSAGE 'hello'", kDataError, "0", "MESSAGE: not available yet"},
      {"WAIT 'KEY'", kDataError, "0", "WAIT: not available yet"},
      {"REPORT 'P,T.PDC'", kDataError, "0", "REPORT: not available yet"},
      {"DEVICE 'PRN'", kDataError, "0", "DEVICE: not available yet"},
      {"EXPORT 'x'", kDataError, "0", "EXPORT: not available yet"},
      // Without a dictionary there is no file to scan.
      {"FILESCAN 'ACUM FILE=1'", kDataOutBound, "0", ""},
      {"STATSTEPS 'S'", kDataError, "0", "STATSTEPS: not available yet"},
      {"SYSTEM 1,'x.txt'", kDataError, "0", "SYSTEM: not available yet"},
  };
  for (const Case& c : cases) {
    // Clears the detail text so each case's Detail() holds only what its own command reported.
    ErrDetailSet(Val(), false);
    // Resets _STAT so the value checked afterwards comes from this case alone.
    ASSERT_EQ(Execute("_STAT=0"_v), 0);
    EXPECT_EQ(Run(c.text), c.status) << c.text << "\n" << Detail();
    // A zero _STAT reads back as an empty string through "_STAT+0", so the expected "0" is
    // compared as "".
    EXPECT_EQ(Value("_STAT+0"), c.stat == std::string("0") ? "" : c.stat) << c.text;
    EXPECT_NE(Detail().find(c.detail), std::string::npos) << c.text << "\n" << Detail();
  }
  EXPECT_EQ(Get("GONE.TXT"), "<missing>");
  // Brackets are expanded in the shell command too, and the output does not reach us.
  EXPECT_EQ(Get("shell.txt"), "2");
}

TEST_F(CommandsTest, WaitKeyAndViewersThroughTheHooks) {
  // Static so the capture-less hook lambda below can write to it; cleared because a static keeps
  // its value from any earlier run.
  static std::string shown;
  shown.clear();
  g_proc.hooks.wait_key = [] { return uint16_t(12); };
  g_proc.hooks.open_with = [](uint16_t kind, Val argument) {
    shown = std::to_string(kind) + " " + argument.str();
    // Only kind 3 opens; any other kind reports kFileNotFound, which the 2,'x.htm' call below
    // turns into _STAT 164 while the command still returns kOk.
    return kind == 3 ? kOk : kFileNotFound;
  };
  EXPECT_EQ(Run("WAIT 'KEY'"), kOk);
  EXPECT_EQ(Value("_LASTKEY+0"), "12");
  EXPECT_EQ(Run("SYSTEM 3,'r.pdf'"), kOk);
  EXPECT_EQ(shown, "3 r.pdf");
  EXPECT_EQ(Value("_STAT+0"), "");
  EXPECT_EQ(Run("SYSTEM 2,'x.htm'"), kOk);  // the command goes on; _STAT tells
  EXPECT_EQ(Value("_STAT+0"), "164");
  // Unsets both hooks so they do not reach other tests.
  g_proc.hooks.wait_key = nullptr;
  g_proc.hooks.open_with = nullptr;
}

TEST_F(CommandsTest, FileSelectDialogReplacesTheResult) {
  ScriptedFileDialogs dialogs;
  g_files.dialogs = &dialogs;
  dialogs.Answer("\\data\\CHOSEN.PRX");
  // Seeds the group with "old" so the check below shows the dialog's answer replacing the last
  // entry.
  ASSERT_EQ(SlotPush(kFileSelectGroup, "old"_v), 0);
  EXPECT_EQ(Run("FILESELECT 0,4"), 0) << Detail();
  EXPECT_EQ(SlotLast(kFileSelectGroup).str(), "\\data\\CHOSEN.PRX");
  ASSERT_EQ(dialogs.requests().size(), 1u);
  // FILESELECT 0,4 asks for an open dialog, not a save dialog.
  EXPECT_FALSE(dialogs.requests()[0].save);
}

}  // namespace
}  // namespace orv
