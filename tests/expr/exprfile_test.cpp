// Executing expression files found through the definition folders.
#include <gtest/gtest.h>

#include "core/appfolders.h"
#include "core/slots.h"
#include "core/status.h"
#include "expr/execute.h"
#include "expr/state.h"
#include "expr_files_fixture.h"

namespace orv {
namespace {

class ExprFileTest : public ExprFilesTest {
 protected:
  void SetUp() override {
    ExprFilesTest::SetUp();
    // Definition files are looked up in each folder of this comma-separated list, DEFS first and
    // then MORE.
    ASSERT_EQ(SlotSet(kSlotGroupSettings, kSettingDefaultFolder, "DEFS,MORE"_v), 0);
  }
};

TEST_F(ExprFileTest, LinesAreJoinedAndExecuted) {
  // CR LF, LF and CR line ends each join lines as statements, and the trailing 0x1A ends the text.
  // Lowercase set.dat in the second folder is still found as SET.DAT.
  Put("MORE/set.dat", "A=1\r\nB$='x'\nC=A+1\rD=C*2\x1A");
  EXPECT_EQ(ExecuteFile("SET.DAT"_v, true), 0);
  EXPECT_EQ(Eval("B$+'|'+(D>3;'four')"), "T x|four");
  EXPECT_EQ(Eval("D"), "N 4");
  Put("DEFS/keys.dat", "K=7");
  EXPECT_EQ(ExecuteFile("%APPPATH_DEFAULT%\\KEYS.DAT"_v, true), 0);
  EXPECT_EQ(Eval("K"), "N 7");
}

TEST_F(ExprFileTest, MissingOrEmptyFiles) {
  Put("DEFS/empty.dat", "");
  for (Val name : {"NONE.DAT"_v, "EMPTY.DAT"_v}) {
    ErrDetailSet(Val(), false);
    // A file that is missing or empty counts as success unless it is required (true), and then the
    // error detail holds the name asked for.
    EXPECT_EQ(ExecuteFile(name, false), 0) << S(name);
    EXPECT_EQ(ExecuteFile(name, true), kFileNotFound) << S(name);
    EXPECT_EQ(S(ErrDetail()), S(name));
  }
}

TEST_F(ExprFileTest, FailuresComeBack) {
  Put("DEFS/bad.dat", "A=1;B=");
  EXPECT_EQ(ExecuteFile("BAD.DAT"_v, false), kSyntaxError);
  // Statements before the failing one keep their effect: A is set even though B= fails.
  EXPECT_EQ(Eval("A"), "N 1");
  Put("DEFS/io.dat", "A=2");
  // The first read fails with kDiskIo, and that status comes back unchanged.
  UseFaults().FailAt(FsOp::kReadAt, 1, kDiskIo);
  EXPECT_EQ(ExecuteFile("IO.DAT"_v, false), kDiskIo);
}

}  // namespace
}  // namespace orv
