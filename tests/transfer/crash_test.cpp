// An import that replaces the customers (DELETING) is killed with SIGKILL at random moments,
// twenty times: afterwards the file holds either all the old records or all the new ones,
// and the files pass the check of orvale-db.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "transfer/flags.h"
#include "transfer_fixture.h"

namespace orv {
namespace {

class ReplaceCrash : public TransferTest {
 protected:
  static constexpr int kLines = 6000;
  static constexpr uint16_t kReplace =
      kTrImport | kTrExternFile | kTrStream | kTrDelimited | kTrDeleting;

  // The import file of round r: kLines customers named after the round.
  void Round(int r) {
    std::string text;
    for (int i = 1; i <= kLines; ++i)
      text += std::to_string(i * 7 % 99991 + r) + ",\"round " + std::to_string(r) + "\"\r\n";
    PutDatas("round.csv", text);
  }
  // The child: runs the import and exits with 0 when it finished.
  [[noreturn]] void Child(int ready) {
    char c = 1;
    if (write(ready, &c, 1) != 1) _exit(4);
    Status st = Transfer("round.csv", kReplace, "FILE=1;STRUCT$='CODE,NAME'");
    _exit(st == kOk ? 0 : 3);
  }
  // Runs a child and kills it `delay` after it started; its exit status, or -1 when killed.
  int RunChild(std::chrono::microseconds delay, bool kill_it) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      Child(fds[1]);
    }
    close(fds[1]);
    char c;
    EXPECT_EQ(read(fds[0], &c, 1), 1);
    close(fds[0]);
    if (kill_it) {
      // The random moment of the kill: anywhere from the start to the end of an import.
      std::this_thread::sleep_for(delay);
      kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status) ? -1 : WEXITSTATUS(status);
  }
  // The names of the customers, as one set: "round r" when all agree, else "mixed".
  std::string Content() {
    std::vector<std::string> records = Records(kCustomers);
    if (records.empty()) return "empty";
    std::string first = records[0].substr(6, 10);
    for (const std::string& r : records)
      if (r.substr(6, 10) != first) return "mixed";
    return first + "/" + std::to_string(records.size());
  }
};

TEST_F(ReplaceCrash, KilledImportsLeaveTheOldOrTheNewFile) {
  ASSERT_EQ(DataFileClose(kCustomers), 0);
  // One import that runs to its end gives the time over which kills are spread.
  Round(0);
  auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(RunChild({}, false), 0);
  auto span = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);
  ASSERT_EQ(DataFileOpen(kCustomers, 0), 0);
  std::string old = Content();
  ASSERT_EQ(old, "round 0   /" + std::to_string(kLines));
  ASSERT_EQ(DataFileClose(kCustomers), 0);
  std::mt19937 rng(23);
  int killed = 0, kept = 0, replaced = 0;
  for (int r = 1; r <= 20; ++r) {
    SCOPED_TRACE("round " + std::to_string(r));
    Round(r);
    auto delay = std::chrono::microseconds(rng() % (span.count() + 1));
    int exit = RunChild(delay, true);
    killed += exit < 0;
    ASSERT_TRUE(exit <= 0) << "the import failed with " << exit;
    ASSERT_EQ(DataFileOpen(kCustomers, 0), 0) << ErrDetail().str();
    std::string now = Content();
    std::string fresh = "round " + std::to_string(r) + std::string(r < 10 ? 3 : 2, ' ') + "/" +
                        std::to_string(kLines);
    EXPECT_TRUE(now == old || now == fresh) << now;
    kept += now == old;
    replaced += now == fresh;
    old = now;
    ASSERT_EQ(DataFileClose(kCustomers), 0);
    std::string cmd = std::string(ORVALE_DB) + " --app " + root_.string() + " --prefix DE check";
    ASSERT_EQ(std::system((cmd + " customers >/dev/null").c_str()), 0);
  }
  // Where the kills land depends on the machine's speed; most land inside the import, and
  // the rounds tell how many left the old file and how many the new one.
  EXPECT_GT(killed, 0);
  std::printf("killed %d of 20 imports: %d left the old file, %d the new one\n", killed, kept,
              replaced);
}

}  // namespace
}  // namespace orv
