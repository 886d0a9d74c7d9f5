// A child process loading records is killed with SIGKILL at random points, again and
// again; after each kill, opening the file loses no record whose insert had returned, and
// the files then pass the check, by the engine and by orvale-db. A program that dies at each
// step of an insert, an update and an index write in turn loses nothing of another program
// that has the file open.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "core/faultfs.h"
#include "data/fields.h"
#include "data/store.h"
#include "data_fixture.h"

namespace orv {
namespace {

class CrashTest : public DataTest {
 protected:
  std::string Code(int i) {
    char b[16];
    std::snprintf(b, sizeof b, "%04d", i);
    return b;
  }

  // The dictionary of people (code, name, number) in app/data, the working folder app/datas.
  void People() {
    std::filesystem::create_directories(root_ / "app" / "data");
    std::filesystem::create_directories(root_ / "app" / "datas");
    std::filesystem::current_path(root_ / "app" / "datas");
    Put("app/data/TTDICC.DAT",
        Lines({"01**00people", FieldLine(1, 4, 'A', "CODE"), FieldLine(1, 10, 'A', "NAME"),
               FieldLine(1, 2, 'N', "N"), "31<0001004", "31<00050100001004"}));
    ASSERT_EQ(DictLoad(ValOf((root_ / "app" / "data").string()), "TT"_v, ""_v), 0);
  }

  Status FindCode(int i) {
    ScratchScope scope;
    return DataFileFind(1, 1, ValOf(Code(i)), 0);
  }

  // The child: inserts records from `first` on, acknowledging each on the pipe; now and
  // then it changes a name or writes its index, so that kills land in those too.
  [[noreturn]] void Child(int first, int ack) {
    std::mt19937 rng{uint32_t(first)};
    if (DataFileOpen(1, 0)) _exit(2);
    for (int i = first;; ++i) {
      if (Insert(Code(i) + "name" + std::to_string(rng() % 10))) _exit(3);
      if (write(ack, &i, sizeof i) != sizeof i) _exit(4);
      if (i % 7 == 0) {
        EXPECT_EQ(DataFileWriteField(1, 2, "renamed"_v), 0);
        if (DataFileUpdate(1)) _exit(5);
      }
      if (i % 50 == 0 && DataFileRefresh(1)) _exit(6);
    }
  }
};

TEST_F(CrashTest, KilledLoadsLoseNoAcknowledgedRecord) {
  People();
  std::mt19937 rng(7);
  std::set<int> acked;
  int next = 0;
  int rebuilt = 0;
  for (int round = 0; round < 30; ++round) {
    int acks = -1;
    pid_t pid = ForkAcking([&](int ack) { Child(next, ack); }, &acks);
    ASSERT_GE(pid, 0);
    // Kill it once it has acknowledged a random number of records, wherever it is then.
    int target = 1 + int(rng() % 120);
    int i;
    for (int got = 0; got < target && read(acks, &i, sizeof i) == sizeof i; ++got) {
      acked.insert(i);
      next = std::max(next, i + 1);
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    while (read(acks, &i, sizeof i) == sizeof i) {
      acked.insert(i);
      next = std::max(next, i + 1);
    }
    close(acks);
    next += 1;  // a record whose acknowledgement was lost may exist: never reuse its code
    g_data.log.clear();
    ASSERT_EQ(DataFileOpen(1, 0), 0) << S(ErrDetail());
    rebuilt += !g_data.log.empty();
    for (int a : acked) ASSERT_EQ(FindCode(a), kFound) << "record " << a << " lost";
    ASSERT_EQ(DataFileClose(1), 0);
    std::vector<std::string> problems = Problems();
    ASSERT_TRUE(problems.empty()) << problems[0];
  }
  EXPECT_GT(acked.size(), 30u);
  // (A database rolls back what a killed program left: there is no index to rebuild.)
  if (!TestOnDatabase()) {
    EXPECT_GT(rebuilt, 0);
  }
  std::string cmd = std::string(ORVALE_DB) + " --app " + (root_ / "app").string() +
                    " --prefix TT " + DbOptions() + "check";
  EXPECT_EQ(std::system((cmd + " >/dev/null").c_str()), 0);
}

// Each round a program inserts a record, renames another one and writes the index, and dies
// at its nth write (whole or torn), cut, rename or removal; the program beside it, with the
// file open all along, then inserts a record of its own in turn. Nothing acknowledged is lost, and
// the file passes the check.
TEST_F(CrashTest, ADeathAtAnyStepLosesNothingOfTheProgramBeside) {
  People();
  ASSERT_EQ(DataFileOpen(1, 0), 0);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(Insert(Code(i) + "name"), 0);
  ASSERT_EQ(DataFileClose(1), 0);
  struct Death {
    FsOp op;
    size_t keep;
    const char* what;
  };
  std::set<int> ours = {0, 1, 2, 3, 4};
  int next = 100, deaths = 0;
  for (Death death : {Death{FsOp::kWriteAt, 0, "write"}, Death{FsOp::kWriteAt, 3, "torn write"},
                      Death{FsOp::kTruncate, 0, "cut"}, Death{FsOp::kRename, 0, "rename"},
                      Death{FsOp::kRemove, 0, "removal"}})
    for (uint32_t n = 1;; ++n) {
      std::string when = "death at " + std::string(death.what) + " " + std::to_string(n);
      int theirs = next++, mine = next++, go[2];
      ASSERT_EQ(pipe(go), 0);
      pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        close(go[1]);
        char b;
        if (read(go[0], &b, 1) != 1) _exit(4);
        UseFaults().DieAt(death.op, n, death.keep);
        _exit(DataFileOpen(1, 0) || Insert(Code(theirs) + "theirs") || FindCode(0) ||
                      DataFileWriteField(1, 2, "renamed"_v) || DataFileUpdate(1) ||
                      DataFileRefresh(1) || DataFileClose(1)
                  ? 3
                  : 0);
      }
      close(go[0]);
      ASSERT_EQ(DataFileOpen(1, 0), 0);
      ASSERT_EQ(write(go[1], "g", 1), 1);
      close(go[1]);
      int status = 0;
      waitpid(pid, &status, 0);
      int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      ASSERT_TRUE(code == 0 || code == kFaultDeathExit) << when << ": exit " << code;
      {
        // In turn, as saves are: another program's writes are read first.
        DataFileSync turn(1);
        ASSERT_EQ(turn.status(), 0) << when;
        ASSERT_EQ(Insert(Code(mine) + "mine"), 0) << when << ": " << S(ErrDetail());
      }
      ours.insert(mine);
      ASSERT_EQ(DataFileClose(1), 0) << when;
      ASSERT_EQ(DataFileOpen(1, 0), 0) << when;
      for (int a : ours) EXPECT_EQ(FindCode(a), kFound) << when << ": record " << a << " lost";
      ASSERT_EQ(DataFileClose(1), 0);
      std::vector<std::string> problems = Problems();
      EXPECT_TRUE(problems.empty()) << when << ": " << problems[0];
      if (HasFailure()) return;
      if (code == 0) break;
      ++deaths;
    }
  if (!TestOnDatabase()) {
    EXPECT_GT(deaths, 5);
  }
}

}  // namespace
}  // namespace orv
