// Programs started with an argument vector and children read through a pipe; the registry
// file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/fs.h"
#include "core/status.h"
#include "platform/process.h"
#include "platform/registry.h"

namespace orv {
namespace {

// Words split on spaces and tabs, and quotes of either kind group and vanish. Quoted and bare
// pieces that touch join into one word, so a"b c"d gives "ab cd". Shell operators such as ";" stay
// plain words. An unclosed quote or a blank line fails.
TEST(CommandSplit, QuotesGroupAndAreRemoved) {
  struct Case {
    const char* text;
    bool ok;
    std::vector<std::string> args;
  } cases[] = {
      {"prog a b", true, {"prog", "a", "b"}},
      {"  prog\t a  ", true, {"prog", "a"}},
      {"prog \"a b\" 'c d'", true, {"prog", "a b", "c d"}},
      {"prog a\"b c\"d", true, {"prog", "ab cd"}},
      {"prog \"it's\"", true, {"prog", "it's"}},
      {"prog \"\"", true, {"prog", ""}},
      {"prog ; rm -rf x", true, {"prog", ";", "rm", "-rf", "x"}},
      {"prog \"open", false, {}},
      {"   ", false, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args;
    EXPECT_EQ(CommandSplit(c.text, &args), c.ok) << c.text;
    // The words are compared only when the split succeeds.
    if (c.ok) {
      EXPECT_EQ(args, c.args) << c.text;
    }
  }
}

TEST(ProgramRunPiped, ReadsEveryByteInOrder) {
  // 1 MiB in lines of 8 bytes, far more than one pipe buffer and one read.
  std::string out;
  int code = -1;
  // 131072 lines of "%07d\n" are 8 bytes each: 131072 × 8 = 1,048,576 = 1 << 20.
  ASSERT_EQ(ProgramRunCollect("python3 -c \"import sys; sys.stdout.write(''.join('%07d\\n' % i "
                              "for i in range(131072)))\"",
                              &out, &code),
            kOk);
  EXPECT_EQ(code, 0);
  ASSERT_EQ(out.size(), 1u << 20);
  std::string expected;
  char line[16];
  for (int i = 0; i < 131072; ++i) {
    snprintf(line, sizeof line, "%07d\n", i);
    expected += line;
  }
  // Comparing with EXPECT_TRUE keeps a failure from printing a megabyte twice.
  EXPECT_TRUE(out == expected);
}

TEST(ProgramRunPiped, StatusesOfChildren) {
  struct Case {
    const char* command;
    Status status;
    int code;
    const char* out;
  } cases[] = {
      // Input is at its end at once: a reader of standard input never waits.
      {"cat", kOk, 0, ""},
      {"printf %s| \"a b\" c", kOk, 0, "a b|c|"},
      {"python3 -c \"import sys; sys.stderr.write('e'); sys.exit(7)\"", kOk, 7, "e"},
      {"sh -c \"kill -9 $$\"", kOk, 128 + 9, ""},
      {"orvale-no-such-program-here", kFileNotFound, 0, ""},
      {"/no/such/folder/prog", kFileNotFound, 0, ""},
      {"/etc/hostname", kChildExecError, 0, ""},
      {"prog \"open", kFileNotFound, 0, ""},
  };
  // The printf case gets its words with no shell: "%s|" repeats for "a b" and "c". Standard error
  // joins the output, as the "e" shows. A signal death reports 128 plus the signal, 137 for kill
  // -9. A missing program or an unclosed quote gives kFileNotFound, and a file that exists but
  // cannot run gives kChildExecError. Whenever no child ran, the code comes back as 0, not the -1
  // it started as.
  for (const Case& c : cases) {
    std::string out;
    int code = -1;
    EXPECT_EQ(ProgramRunCollect(c.command, &out, &code), c.status) << c.command;
    EXPECT_EQ(code, c.code) << c.command;
    EXPECT_EQ(out, c.out) << c.command;
  }
}

TEST(ProgramRunPiped, ASinkThatStopsEndsTheChild) {
  int pieces = 0, code = -1;
  // The sink gets pieces of at most 1024 bytes. Its kCancelled on the third becomes the call's
  // status, and the endless child is killed, hence code 137.
  Status st = ProgramRunPiped(
      "yes",
      [&](std::string_view bytes) {
        EXPECT_LE(bytes.size(), 1024u);
        return ++pieces == 3 ? kCancelled : kOk;
      },
      &code);
  EXPECT_EQ(st, kCancelled);
  EXPECT_EQ(pieces, 3);
  EXPECT_EQ(code, 128 + 9);
}

TEST(ProgramStart, StartsWithoutWaitingAndReapsLater) {
  ProgramTable table;
  // The process id keeps the mark's path apart from other runs.
  std::string mark =
      std::filesystem::temp_directory_path() / ("orvale-start-" + std::to_string(getpid()));
  std::filesystem::remove(mark);
  ASSERT_EQ(ProgramStart(table, "touch " + mark), kOk);
  ASSERT_EQ(table.started.size(), 1u);
  // The child ends on its own; reaping it leaves no entry behind.
  while (!table.started.empty()) ProgramReap(table);
  EXPECT_TRUE(std::filesystem::exists(mark));
  std::filesystem::remove(mark);
  // An unknown program or an empty command gives kNone and adds no entry.
  EXPECT_EQ(ProgramStart(table, "orvale-no-such-program-here"), kNone);
  EXPECT_EQ(ProgramStart(table, ""), kNone);
  EXPECT_TRUE(table.started.empty());
}

TEST(Registry, PathsAndBareProgramNames) {
  std::string file = std::filesystem::temp_directory_path() /
                     ("orvale-registry-" + std::to_string(getpid()) + ".txt");
  // The file exercises a comment line, spaces around "=", a CRLF ending, lower-case keys, an empty
  // value and a UTF-8 value.
  std::ofstream(file) << "# viewers\n"
                         "AcroRd32.exe = /usr/bin/evince\r\n"
                         "software\\maker\\setting=on\n"
                         "SOFTWARE\\Maker\\Empty=\n"
                         "SOFTWARE\\Maker\\Name=Se\xc3\xb1or\n";
  struct Case {
    const char* path;
    Status status;
    const char* value;
  } cases[] = {
      {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App "
       "Paths\\AcroRd32.exe\\",
       kOk, "/usr/bin/evince"},
      {"HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Setting", kOk, "on"},
      {"hkey_current_user\\SOFTWARE\\MAKER\\SETTING", kOk, "on"},
      {"HKEY_USERS\\SOFTWARE\\Maker\\Empty", kOk, ""},
      {"HKEY_USERS\\SOFTWARE\\Maker\\Name", kOk, "Se\xf1or"},
      {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\Missing", kFileNotFound, ""},
      // Only the program's default value is found by its bare name.
      {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App "
       "Paths\\AcroRd32.exe\\Path",
       kFileNotFound, ""},
      {"HKLM\\SOFTWARE\\Maker\\Setting", kSyntaxError, ""},
      {"HKEY_USERS", kSyntaxError, ""},
  };
  for (const Case& c : cases) {
    // Starting from "stale" shows that every lookup overwrites the value, leaving it empty on any
    // failure.
    std::string value = "stale";
    EXPECT_EQ(RegistryReadString(PosixFs(), file, c.path, &value), c.status) << c.path;
    EXPECT_EQ(value, c.value) << c.path;
  }
  std::filesystem::remove(file);
  std::string value;
  // Once the file is gone, any path gives kFileNotFound.
  EXPECT_EQ(RegistryReadString(PosixFs(), file, "HKEY_USERS\\A\\B", &value), kFileNotFound);
}

TEST(Registry, FileFollowsTheUsersConfiguration) {
  std::string saved_config = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
  std::string saved_home = getenv("HOME") ? getenv("HOME") : "";
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  // XDG_CONFIG_HOME wins, then HOME with ".config", and with neither set the path is empty.
  EXPECT_EQ(RegistryFilePath(), "/cfg/orvale/registry.txt");
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", "/home/u", 1);
  EXPECT_EQ(RegistryFilePath(), "/home/u/.config/orvale/registry.txt");
  unsetenv("HOME");
  EXPECT_EQ(RegistryFilePath(), "");
  if (!saved_config.empty()) setenv("XDG_CONFIG_HOME", saved_config.c_str(), 1);
  if (!saved_home.empty()) setenv("HOME", saved_home.c_str(), 1);
}

}  // namespace
}  // namespace orv
