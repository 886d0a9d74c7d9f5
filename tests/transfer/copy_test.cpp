// Backups and restores of the demo's data files, and the batch forms of the tasks.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "transfer/copy.h"
#include "transfer/flags.h"
#include "transfer/tasks.h"
#include "transfer_fixture.h"

namespace orv {
namespace {

class CopyTest : public TransferTest {
 protected:
  int Check(const std::string& app) {
    std::string cmd = std::string(ORVALE_DB) + " --app " + app + " --prefix DE check >/dev/null";
    return std::system(cmd.c_str());
  }
};

TEST_F(CopyTest, BackupThenRestoreBringsTheRecordsBack) {
  Customer(1, "Acme", "Lyon", "1");
  Customer(2, "Berg", "Bonn", "2");
  std::vector<std::string> before = Records(kCustomers);
  // Changes not yet in the index on disk reach the backup too.
  ASSERT_EQ(CopyTask(0, ValOf("0," + (root_ / "backup/datas").string())), 0) << ErrDetail().str();
  std::filesystem::copy(root_ / "data", root_ / "backup/data");
  EXPECT_EQ(Check((root_ / "backup").string()), 0);
  Customer(3, "Cora", "Rome", "3");
  ASSERT_EQ(Find(kCustomers, "     1"), kFound);
  ASSERT_EQ(DataFileDelete(kCustomers, 0), 0);
  ASSERT_EQ(CopyTask(0, ValOf("1," + (root_ / "backup/datas/customers.FD").string())), 0)
      << ErrDetail().str();
  // The file is open again as before, with the backed-up records.
  EXPECT_EQ(Records(kCustomers), before);
  ASSERT_EQ(DataFileClose(kCustomers), 0);
  EXPECT_EQ(Check(root_.string()), 0);
}

TEST_F(CopyTest, RestoreRefusals) {
  Customer(1, "Acme", "Lyon", "1");
  ASSERT_EQ(CopyTask(0, ValOf("0," + (root_ / "backup").string())), 0);
  EXPECT_EQ(CopyTask(0, ValOf("1," + (root_ / "backup/people.FD").string())), kDataError);
  EXPECT_EQ(CopyTask(0, "2"_v), kFeatureRemoved);
  // Nobody answers the open dialog: the restore is cancelled.
  EXPECT_EQ(CopyTask(0, "1"_v), kCancelled);
  // Another program that has the file open keeps it from being restored.
  ASSERT_EQ(DataFileClose(kCustomers), 0);
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    close(done[1]);
    char c = DataFileOpen(kCustomers, 0) == kOk ? 1 : 0;
    if (write(ready[1], &c, 1) != 1) _exit(2);
    if (read(done[0], &c, 1) < 0) _exit(3);
    _exit(0);
  }
  close(ready[1]);
  close(done[0]);
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 1);
  EXPECT_EQ(CopyTask(0, ValOf("1," + (root_ / "backup/customers.FD").string())), kPermissionDenied);
  close(done[1]);
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(CopyTask(0, ValOf("1," + (root_ / "backup/customers.FD").string())), 0);
}

TEST_F(CopyTest, ReorgAndFileTransTasks) {
  Customer(1, "Acme", "Lyon", "1");
  Customer(2, "Berg", "Bonn", "2");
  ASSERT_EQ(Find(kCustomers, "     1"), kFound);
  ASSERT_EQ(DataFileDelete(kCustomers, 0), 0);
  ASSERT_EQ(DataFileRefresh(kCustomers), 0);
  EXPECT_EQ(ReorgTask(0, "customers"_v), 0) << ErrDetail().str();
  EXPECT_EQ(Datas("customers.FD").size(), DictRecordLength(kCustomers));
  EXPECT_EQ(Records(kCustomers).size(), 1u);
  // Without a name the file is chosen in a list nobody answers here.
  EXPECT_EQ(ReorgTask(0, ""_v), kCancelled);
  EXPECT_EQ(ReorgTask(0, "nosuchfile"_v), kDataError);
  // FileTrans in batch: counting, and a refusal of what needs its dialogs.
  EXPECT_EQ(FileTransTask(0, ValOf(std::to_string(kTrIndexChk | kTrBatchMode) + ",customers")), 0);
  EXPECT_EQ(Value("_COUNT"), "1");
  EXPECT_EQ(FileTransTask(0, ValOf(std::to_string(kTrExternFile | kTrBatchMode) + ",customers")),
            kDataError);
  // Without BATCHMODE the index is asked for, and nobody answers.
  EXPECT_EQ(FileTransTask(0, "4,customers"_v), kCancelled);
}

}  // namespace
}  // namespace orv
