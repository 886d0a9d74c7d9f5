// Whole files by name: reads into the scratch stack, joins, writes, and replacements that
// fail at every step without touching the original.
#include <gtest/gtest.h>

#include <string>

#include "core/faultfs.h"
#include "core/files.h"
#include "core/scratch.h"
#include "core/status.h"
#include "core/wholefile.h"
#include "support/files_fixture.h"

namespace orv {
namespace {

using WholeFileTest = FilesTest;

// Names match without regard to case. Reads are clipped at the end of the file: offset 8 with
// length 100 gives "89". A missing file and an empty file both give a size of 0.
TEST_F(WholeFileTest, ReadAllTakesAnyPartAndFailsClearly) {
  Put("a.txt", "0123456789");
  EXPECT_EQ(S(FileReadAll("a.txt"_v, 0, kFileAll)), "0123456789");
  EXPECT_EQ(S(FileReadAll("A.TXT"_v, 3, 4)), "3456");
  EXPECT_EQ(S(FileReadAll("a.txt"_v, 8, 100)), "89");
  EXPECT_EQ(S(FileReadAll("a.txt"_v, 10, kFileAll)), "");
  EXPECT_EQ(S(FileReadAll("none.txt"_v, 0, kFileAll)), "<error 164>");
  EXPECT_EQ(FileSizeByName("a.txt"_v), 10u);
  EXPECT_EQ(FileSizeByName("none.txt"_v), 0u);

  // The whole 70000 bytes are too long for one value, but the last 60000 bytes, read from offset
  // 10000, fit. The scope gives back their scratch space.
  Put("big.txt", std::string(70000, 'b'));
  EXPECT_EQ(S(FileReadAll("big.txt"_v, 0, kFileAll)), "<error 146>");
  {
    ScratchScope scope;
    EXPECT_EQ(S(FileReadAll("big.txt"_v, 10000, kFileAll)).size(), 60000u);
  }

  // The fixture's stack has 64 KiB: with 20 KiB taken, 50 KB cannot come in.
  ASSERT_EQ(ScratchAlloc(20000, 0), 0);
  // A read that fails for lack of space leaves the scratch stack at the same mark.
  uint16_t mark = ScratchMark();
  EXPECT_EQ(S(FileReadAll("big.txt"_v, 0, 50000)), "<error 145>");
  EXPECT_EQ(ScratchMark(), mark);

  // FileReadPart copies into the caller's buffer and reports the count in got. The whole 10-byte
  // file does not fit the 8-byte buffer, and reading at offset 10 finds nothing.
  char buf[8];
  size_t got;
  EXPECT_EQ(FileReadPart("a.txt"_v, 2, 5, buf, sizeof buf, &got), 0);
  EXPECT_EQ(std::string(buf, got), "23456");
  EXPECT_EQ(FileReadPart("a.txt"_v, 0, kFileAll, buf, sizeof buf, &got), kStringTooLong);
  EXPECT_EQ(FileReadPart("a.txt"_v, 10, 1, buf, sizeof buf, &got), kNone);
}

// CR LF, a lone LF and a lone CR each become one separator, while LF then CR counts as two line
// ends. The final 0x1A byte is dropped.
TEST_F(WholeFileTest, ReadAllJoinedTurnsEveryLineEndIntoTheSeparator) {
  struct Case {
    std::string content, joined;
  } cases[] = {
      {"a\r\nb\r\n", "a;b;"},
      {"a\nb", "a;b"},
      {"a\rb\r\n", "a;b;"},
      {"a\n\rb", "a;;b"},
      {"x=1\r\ny=2\r\n\x1a", "x=1;y=2;"},
  };
  for (const Case& c : cases) {
    Put("j.txt", c.content);
    EXPECT_EQ(S(FileReadAllJoined("j.txt"_v, ";"_v)), c.joined);
  }
}

// kFileEnd appends and creates a missing file, and a number overwrites at that offset.
// kFileReplace swaps the whole content and leaves no other file in the folder.
TEST_F(WholeFileTest, WriteAllAppendsWritesAtAnOffsetAndReplaces) {
  size_t written;
  EXPECT_EQ(FileWriteAll("w.txt"_v, kFileEnd, "abc"_v, &written), 0);
  EXPECT_EQ(FileWriteAll("W.TXT"_v, kFileEnd, "def"_v, &written), 0);
  EXPECT_EQ(Get("w.txt"), "abcdef");
  EXPECT_EQ(FileWriteAll("w.txt"_v, 1, "XY"_v, &written), 0);
  EXPECT_EQ(Get("w.txt"), "aXYdef");
  EXPECT_EQ(FileWriteAll("w.txt"_v, kFileReplace, "new"_v, &written), 0);
  EXPECT_EQ(written, 3u);
  EXPECT_EQ(Get("w.txt"), "new");
  EXPECT_EQ(Names(), std::vector<std::string>{"w.txt"});
  EXPECT_EQ(FileWriteAllChecked("w.txt"_v, kFileEnd, "!"_v), 0);
  EXPECT_EQ(Get("w.txt"), "new!");
}

// With room for only 2 bytes, the partial write keeps "ab" and gives kFileIo. A write that stores
// nothing gives kDiskIo.
TEST_F(WholeFileTest, ShortWriteIs131) {
  FaultFs& faults = UseFaults();
  faults.SetSpace(2);
  EXPECT_EQ(FileWriteAllChecked("s.txt"_v, kFileEnd, "abcdef"_v), kFileIo);
  EXPECT_EQ(Get("s.txt"), "ab");
  EXPECT_EQ(FileWriteAllChecked("s.txt"_v, kFileEnd, "cd"_v), kDiskIo);  // nothing written
}

// Each case fails one step of a replacement: creating the new file, a write that keeps 3 bytes,
// sync, copying permissions, or rename.
TEST_F(WholeFileTest, FailedReplacementLeavesTheOriginalByteForByte) {
  const std::string original = "line one\r\nline two\r\n";
  struct Fault {
    const char* what;
    FsOp op;
    size_t keep;
  } faults_at[] = {
      {"new file cannot be created", FsOp::kOpen, 0},
      {"write stops midway", FsOp::kWriteAt, 3},
      {"sync fails", FsOp::kSync, 0},
      {"permissions cannot be copied", FsOp::kSetPermissions, 0},
      {"rename fails", FsOp::kRename, 0},
  };
  for (const Fault& f : faults_at) {
    Put("r.txt", original);
    FaultFs& faults = UseFaults();
    faults.FailAt(f.op, 1, kDiskIo, f.keep);
    size_t written;
    EXPECT_EQ(FileWriteAll("r.txt"_v, kFileReplace, "something else entirely"_v, &written), kDiskIo)
        << f.what;
    // The real file system is put back, so the checks below see the disk and not the injected
    // fault.
    g_files.fs = PosixFs();
    EXPECT_EQ(Get("r.txt"), original) << f.what;
    EXPECT_EQ(Names(), std::vector<std::string>{"r.txt"}) << f.what;
  }
}

// A replacement syncs once for the file and once for its folder, and the new file takes the old
// 0640 mode.
TEST_F(WholeFileTest, ReplacementSyncsTheFileAndItsFolderAndKeepsPermissions) {
  Put("p.txt", "old");
  std::filesystem::permissions(root_ / "p.txt", std::filesystem::perms(0640));
  FaultFs& faults = UseFaults();
  size_t written;
  ASSERT_EQ(FileWriteAll("p.txt"_v, kFileReplace, "new"_v, &written), 0);
  EXPECT_EQ(faults.Calls(FsOp::kSync), 1u);
  EXPECT_EQ(faults.Calls(FsOp::kSyncDir), 1u);
  EXPECT_EQ(std::filesystem::status(root_ / "p.txt").permissions(), std::filesystem::perms(0640));
}

// Old names are looked up without regard to case, and the new name is kept exactly as written. The
// old name, or a file already deleted, gives kFileNotFound.
TEST_F(WholeFileTest, RenameAndDelete) {
  Put("Old.txt", "x");
  EXPECT_EQ(FileRename("OLD.TXT"_v, "new.txt"_v), 0);
  EXPECT_EQ(Names(), std::vector<std::string>{"new.txt"});
  EXPECT_EQ(FileRename("old.txt"_v, "other.txt"_v), kFileNotFound);
  EXPECT_EQ(FileDelete("NEW.txt"_v), 0);
  EXPECT_EQ(FileDelete("new.txt"_v), kFileNotFound);
}

}  // namespace
}  // namespace orv
