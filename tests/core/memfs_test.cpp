// The in-memory file system answers as the POSIX one does: each scenario runs on both (the
// POSIX one in a temporary folder) and must give the same statuses and bytes. Then what only
// the in-memory one has: standard streams, the size limit, and the engine's file layer on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/fs.h"
#include "core/memfs.h"
#include "core/status.h"
#include "support/files_fixture.h"

namespace orv {
namespace {

using MemFsTest = FilesTest;

// What a scenario saw, call by call.
using Trace = std::vector<std::string>;

// Each scenario's run function is given a file system and appends every call's outcome to a trace,
// so the same steps can run on the POSIX and the in-memory systems and be compared string by
// string.
struct Scenario {
  const char* name;
  std::function<void(Fs*, Trace*)> run;
};

std::string Read(Fs* fs, const std::string& path) {
  FsFile f(fs);
  // A failed open shows as "open " plus its status, so it reads differently from a read status.
  if (Status st = f.Open(path, kFsRead)) return "open " + std::to_string(st);
  char buf[64];
  size_t done = 0;
  // A single read of up to 64 bytes from offset 0, shown as "status:bytes".
  Status st = fs->ReadAt(f.fd(), 0, buf, sizeof buf, &done);
  return std::to_string(st) + ":" + std::string(buf, done);
}

std::string Names(Fs* fs, const std::string& dir) {
  std::vector<std::string> names;
  if (Status st = fs->List(dir, &names)) return "list " + std::to_string(st);
  // The two systems may list names in different orders, so the names are sorted before they are
  // joined; each is followed by a comma.
  std::sort(names.begin(), names.end());
  std::string out;
  for (const std::string& n : names) out += n + ",";
  return out;
}

const Scenario kScenarios[] = {
    {"open modes",
     [](Fs* fs, Trace* t) {
       FsFile a(fs), b(fs);
       size_t done;
       t->push_back(std::to_string(a.Open("m.dat", kFsRead)));
       // The folder "no" does not exist, so the create fails; the trace records whatever status it
       // gives.
       t->push_back(std::to_string(a.Open("no/m.dat", kFsRead | kFsWrite | kFsCreate)));
       t->push_back(std::to_string(a.Open("m.dat", kFsRead | kFsWrite | kFsCreate)));
       t->push_back(std::to_string(fs->WriteAt(a.fd(), 2, "xyz", 3, &done)));
       t->push_back(Read(fs, "m.dat"));  // the gap reads as zero bytes
       t->push_back(std::to_string(b.Open("m.dat", kFsWrite | kFsCreate | kFsExclusive)));
       // The write at offset 0 through the kFsAppend descriptor is then read back, so both systems
       // must put the "!" in the same place.
       t->push_back(std::to_string(b.Open("m.dat", kFsWrite | kFsAppend)));
       t->push_back(std::to_string(fs->WriteAt(b.fd(), 0, "!", 1, &done)));
       t->push_back(Read(fs, "m.dat"));
       t->push_back(std::to_string(b.Open("m.dat", kFsRead | kFsWrite | kFsTruncate)));
       t->push_back(Read(fs, "m.dat"));
       // size starts at 9 so that a Size call which leaves it untouched shows up in the trace.
       uint64_t size = 9;
       t->push_back(std::to_string(fs->Size(a.fd(), &size)) + "/" + std::to_string(size));
       t->push_back(std::to_string(fs->Truncate(b.fd(), 3)));
       t->push_back(Read(fs, "m.dat"));
       FsFile p(fs);
       // The file is created private and without following links; only the status and the
       // permission bits it reports are compared.
       t->push_back(std::to_string(p.Open("p", kFsWrite | kFsCreate | kFsPrivate | kFsNoFollow)));
       FsStat st;
       t->push_back(std::to_string(fs->StatFd(p.fd(), &st)));
       t->push_back(std::to_string(st.perm));
     }},
    {"locks between descriptors",
     [](Fs* fs, Trace* t) {
       FsFile a(fs), b(fs);
       t->push_back(std::to_string(a.Open("l", kFsRead | kFsWrite | kFsCreate)));
       t->push_back(std::to_string(b.Open("l", kFsRead)));
       // Both descriptors are in this process, so the outcome of each lock step shows how the
       // locks of two descriptors on one file interact.
       t->push_back(std::to_string(fs->Lock(a.fd(), FsLock::kShared, false)));
       t->push_back(std::to_string(fs->Lock(b.fd(), FsLock::kShared, false)));
       t->push_back(std::to_string(fs->Lock(a.fd(), FsLock::kExclusive, false)));
       t->push_back(std::to_string(fs->Lock(b.fd(), FsLock::kUnlock, false)));
       t->push_back(std::to_string(fs->Lock(a.fd(), FsLock::kExclusive, false)));
       t->push_back(std::to_string(fs->Lock(b.fd(), FsLock::kShared, false)));
       t->push_back(std::to_string(a.Close()));  // closing releases the lock
       t->push_back(std::to_string(fs->Lock(b.fd(), FsLock::kExclusive, false)));
     }},
    {"renames and removals",
     [](Fs* fs, Trace* t) {
       FsFile a(fs), b(fs);
       size_t done;
       t->push_back(std::to_string(a.Open("old", kFsRead | kFsWrite | kFsCreate)));
       t->push_back(std::to_string(fs->WriteAt(a.fd(), 0, "old", 3, &done)));
       t->push_back(std::to_string(b.Open("new", kFsRead | kFsWrite | kFsCreate)));
       t->push_back(std::to_string(fs->WriteAt(b.fd(), 0, "new", 3, &done)));
       // Renaming onto an existing name replaces it, after which reading "new" fails.
       t->push_back(std::to_string(fs->Rename("new", "old")));
       t->push_back(Read(fs, "old"));
       t->push_back(Read(fs, "new"));
       char buf[8];
       t->push_back(std::to_string(
           fs->ReadAt(a.fd(), 0, buf, 3, &done)));  // the replaced file lives on while open
       t->push_back(std::string(buf, done));
       // The second MakeDir of "d" and the one under the missing "x" each record their own error.
       t->push_back(std::to_string(fs->MakeDir("d")));
       t->push_back(std::to_string(fs->MakeDir("d")));
       t->push_back(std::to_string(fs->MakeDir("x/y")));
       t->push_back(std::to_string(fs->Rename("old", "d/f")));
       t->push_back(std::to_string(fs->Rename("d", "e")));
       t->push_back(Read(fs, "e/f"));
       t->push_back(Names(fs, "e"));
       // The folder is removed first while it still holds f, then f, then the now empty folder,
       // then the missing one.
       t->push_back(std::to_string(fs->Remove("e")));
       t->push_back(std::to_string(fs->Remove("e/f")));
       t->push_back(std::to_string(fs->Remove("e")));
       t->push_back(std::to_string(fs->Remove("e")));
       t->push_back(std::to_string(fs->Rename("missing", "m")));
     }},
    {"folders and paths",
     [](Fs* fs, Trace* t) {
       std::string start;
       // The starting folder is saved and restored at the end, since ChangeDir moves the current
       // folder for every later scenario.
       t->push_back(std::to_string(fs->CurrentDir(&start)));
       t->push_back(std::to_string(fs->MakeDir("a")));
       t->push_back(std::to_string(fs->MakeDir("a/b")));
       FsFile f(fs);
       // The path reaches a/b/f through ".." and "." components.
       t->push_back(std::to_string(f.Open("a/b/../b/./f", kFsWrite | kFsCreate)));
       t->push_back(std::to_string(f.Open("a/b", kFsRead)));  // a folder is no file
       // The file "f" cannot be used as a folder for "g".
       t->push_back(std::to_string(f.Open("a/b/f/g", kFsWrite | kFsCreate)));
       t->push_back(std::to_string(fs->ChangeDir("a/b/f")));
       t->push_back(std::to_string(fs->ChangeDir("a")));
       std::string here;
       t->push_back(std::to_string(fs->CurrentDir(&here)));
       // Only the last component is compared, because the absolute paths of the temporary folder
       // and of the in-memory root differ.
       t->push_back(here.substr(here.find_last_of('/')));
       t->push_back(Names(fs, "."));
       t->push_back(Names(fs, "b"));
       t->push_back(Names(fs, "b/f"));
       FsStat st;
       t->push_back(std::to_string(fs->Stat("b", &st)));
       t->push_back(st.is_dir ? "dir" : "file");
       // Mode 0444 must show as not writable in Stat on both systems.
       t->push_back(std::to_string(fs->SetPermissions("b/f", 0444)));
       t->push_back(std::to_string(fs->Stat("b/f", &st)));
       t->push_back(st.writable ? "w" : "r");
       t->push_back(std::to_string(fs->ChangeDir(start)));
     }},
};

TEST_F(MemFsTest, AnswersAsThePosixFileSystemDoes) {
  for (const Scenario& s : kScenarios) {
    Trace posix, memory;
    s.run(PosixFs(), &posix);
    // Each scenario gets a fresh MemFs, so state from an earlier scenario cannot reach its trace.
    MemFs mem;
    s.run(&mem, &memory);
    EXPECT_EQ(memory, posix) << s.name;
    // Once the scenario's FsFile objects are gone, no descriptor may still be open in the memory
    // system.
    EXPECT_EQ(mem.OpenCount(), 0u) << s.name;
  }
}

TEST_F(MemFsTest, StreamsSizeLimitAndTheFileLayer) {
  // With 16, a write or truncate that would make the file 17 bytes long gives kDiskIo, while
  // exactly 16 fits.
  MemFs mem(16);
  mem.SetInput("one\r\ntwo");
  // From here on, the engine's file layer (FileOpen, FileReadLine, FileClose) works on the memory
  // system.
  g_files.fs = &mem;
  size_t done;
  EXPECT_EQ(mem.Write(kStdOut, "hi", 2, &done), 0);
  EXPECT_EQ(mem.Output(), "hi");
  char buf[4];
  // Standard input gives its bytes raw: 4 bytes are "one\r", with no line-end translation.
  EXPECT_EQ(mem.Read(kStdIn, buf, sizeof buf, &done), 0);
  EXPECT_EQ(std::string(buf, done), "one\r");

  mem.Put("/dir/in.txt", "a\nb");
  // The engine path, with different case, resolves onto the file stored as "/dir/in.txt".
  uint16_t n = FileOpen("\\dir\\IN.TXT"_v, kOpenUpdate);
  ASSERT_LT(n, kOpenFiles);
  char line[8];
  size_t len;
  ASSERT_EQ(FileReadLine(n, line, sizeof line, &len), 0);
  EXPECT_EQ(std::string(line, len), "a");
  // The last line has no "\n" after it and is still read.
  ASSERT_EQ(FileReadLine(n, line, sizeof line, &len), 0);
  EXPECT_EQ(std::string(line, len), "b");
  FsFile f(&mem);
  ASSERT_EQ(f.Open("/dir/in.txt", kFsWrite), 0);
  EXPECT_EQ(mem.WriteAt(f.fd(), 10, "1234567", 7, &done), kDiskIo);  // past the limit
  // The write at offset 10 extends the 3-byte file, and 10 + 6 = 16 is the limit.
  EXPECT_EQ(mem.WriteAt(f.fd(), 10, "123456", 6, &done), 0);
  EXPECT_EQ(mem.Truncate(f.fd(), 17), kDiskIo);
  // A second descriptor wrote to the file while the file layer held it open, and closing it still
  // gives kOk.
  EXPECT_EQ(FileClose(n), kOk);
  std::string data;
  ASSERT_TRUE(mem.Get("/dir/in.txt", &data));
  EXPECT_EQ(data.size(), 16u);
}

}  // namespace
}  // namespace orv
