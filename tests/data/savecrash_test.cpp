// Saves survive a killed program as a unit. A child process saves invoice lines whose
// relation updates move the items' stock and the customers' balances, writes and deletes
// whole documents (three lines each, one save group), and is killed with SIGKILL at random
// moments; after each kill the next open puts back what the child left halfway, and always
// every stock is its start value minus the quantities of the lines present, every balance
// the sum of its lines' amounts, every document whole, and the files pass the check by the
// engine and by orvale-db. Two programs saving at once, one of them killed: the survivor's
// saves are all there. A program that dies at each step of a save in turn, or of putting
// back another's, or is dying with a group open: the next save by a program that has the
// files open is not lost.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/faultfs.h"
#include "data/documents.h"
#include "data/savegroup.h"
#include "demo_fixture.h"

namespace orv {
namespace {

class SaveCrashTest : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    Catalogue();
    // Nothing of this process's open files may reach a child: each opens its own.
    DataFilesDrop(0);
  }

  static void Ack(int fd, int n) {
    if (write(fd, &n, sizeof n) != sizeof n) _exit(4);
  }

  // A document of three lines, written as one group; with `ack`, each line but the last is
  // acknowledged too, so that kills land inside the group as well.
  static Status WriteDocument(int number, std::mt19937& rng, int ack = -1) {
    SaveGroup group;
    Status st = kOk;
    for (int line = 1; line <= 3 && !st; ++line) {
      std::string qty = std::to_string(1 + rng() % 9);
      st = Line(number, line, 1 + int(rng() % 2), rng() % 2 ? "A1" : "B2", qty.c_str(), "2");
      if (!st) st = DataFileSave(kCodeInsert, kInvoices, Val(), Val());
      if (!st && ack >= 0 && line < 3) Ack(ack, -line);
    }
    return group.End(st);
  }

  // Changes the quantity and item of a line of a document (its amount follows).
  static Status ChangeLine(int doc, std::mt19937& rng) {
    std::string qty = "QUANTITY{3}=" + std::to_string(1 + rng() % 9) +
                      ";AMOUNT{3}=QUANTITY{3}*PRICE{3};ITEM{3}='" + (rng() % 2 ? "A1" : "B2") + "'";
    Status st = Find(kInvoices, LineKey(doc, 1 + int(rng() % 3))) ?: Exec(qty);
    return st ? st : MaintenanceSave(kCodeSave, kInvoices, Val(), Val(), Val());
  }

  static Status DeleteDocument(int doc) {
    ScratchScope scope;
    return DocumentDelete(kInvoices, ValOf(LineKey(doc, 0).substr(0, 8)), Val());
  }

  // The invoice numbers present.
  static std::vector<int> Documents() {
    std::vector<int> out;
    for (Status st = DataFileMove(kInvoices, kMoveFirst); st == kFound;
         st = DataFileMove(kInvoices, kMoveNext)) {
      int n = std::stoi(Field(kInvoices, "NUMBER"));
      if (out.empty() || out.back() != n) out.push_back(n);
    }
    return out;
  }

  // The killed program: writes documents numbered from `first`, changes lines, deletes
  // documents and writes the index now and then, acknowledging each step; never ends.
  [[noreturn]] static void Saver(int first, int ack) {
    std::mt19937 rng{uint32_t(first)};
    for (uint16_t f = 1; f <= 3; ++f)
      if (DataFileOpen(f, 0)) _exit(2);
    // The documents of earlier runs; those numbered from `first` on belong to programs
    // saving beside this one, whose saves must all stay.
    std::vector<int> docs = Documents();
    docs.erase(std::remove_if(docs.begin(), docs.end(), [&](int n) { return n >= first; }),
               docs.end());
    for (int i = 0;; ++i) {
      unsigned op = rng() % 10;
      Status st = kOk;
      if (op < 4 || docs.empty()) {
        if (!(st = WriteDocument(first + i, rng, ack))) docs.push_back(first + i);
      } else if (op < 7) {
        st = ChangeLine(docs[rng() % docs.size()], rng);
      } else if (op < 9) {
        size_t k = rng() % docs.size();
        st = DeleteDocument(docs[k]);
        docs.erase(docs.begin() + long(k));
      } else {
        st = DataFileRefresh(kInvoices);
      }
      if (st) {
        std::fprintf(stderr, "step %d (%u): %u %s\n", i, op, unsigned(st), S(ErrDetail()).c_str());
        _exit(3);
      }
      Ack(ack, i);
    }
  }

  // Opens the files (which puts back what a killed program left) and checks that stock,
  // balances and documents agree with the lines present, then closes them and checks them
  // with the engine and with orvale-db. Returns the number of lines.
  int CheckInvariants(const std::string& when) {
    for (uint16_t f = 1; f <= 3; ++f) EXPECT_EQ(DataFileOpen(f, 0), 0) << when;
    std::map<std::string, int> qty, amount;
    std::map<int, int> lines_of;
    int lines = 0;
    for (Status st = DataFileMove(kInvoices, kMoveFirst); st == kFound;
         st = DataFileMove(kInvoices, kMoveNext)) {
      ++lines;
      ++lines_of[std::stoi(Field(kInvoices, "NUMBER"))];
      qty[Field(kInvoices, "ITEM")] += std::stoi(Field(kInvoices, "QUANTITY"));
      amount[Field(kInvoices, "CUSTOMER")] += std::stoi(Field(kInvoices, "AMOUNT"));
    }
    EXPECT_EQ(Number(Stock("A1")), 100 - qty["A1"]) << when;
    EXPECT_EQ(Number(Stock("B2")), 50 - qty["B2"]) << when;
    for (int c : {1, 2})
      EXPECT_EQ(Number(Balance(c)), amount[std::to_string(c)]) << when << " customer " << c;
    for (const auto& [doc, n] : lines_of) EXPECT_EQ(n, 3) << when << " document " << doc;
    DataFilesDrop(0);
    for (uint16_t f = 1; f <= 3; ++f) {
      std::vector<std::string> problems = Problems(f);
      EXPECT_TRUE(problems.empty()) << when << " file " << f << ": " << problems[0];
    }
    std::string report;
    EXPECT_EQ(DbCheck(&report), 0) << when << "\n" << report;
    return lines;
  }

  // Waits for a child that was to die through the fault file system, or to end well: its
  // exit code, 0 or kFaultDeathExit.
  static int DeathOf(pid_t pid, const std::string& when) {
    int status = 0;
    waitpid(pid, &status, 0);
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    EXPECT_TRUE(code == 0 || code == kFaultDeathExit) << when << ": exit " << code;
    return code;
  }

  // The document 200000 + `number` saved next by this program through the files it has
  // open; then the files are checked and the document found whole. The files stay open.
  void SaveNextAndCheck(int number, uint32_t seed, const std::string& when) {
    std::mt19937 rng(seed);
    EXPECT_EQ(WriteDocument(200000 + number, rng), 0) << when;
    DataFilesDrop(0);
    CheckInvariants(when);
    for (uint16_t f = 1; f <= 3; ++f) ASSERT_EQ(DataFileOpen(f, 0), 0);
    for (int line = 1; line <= 3; ++line)
      EXPECT_EQ(Find(kInvoices, LineKey(200000 + number, line)), kFound) << when;
  }

  // Whether another program can take the turn of a data file now (its sync file's lock).
  bool TurnIsFree(const std::string& sync) {
    std::string path = (root_ / "datas" / sync).string();
    pid_t pid = fork();
    if (pid == 0) {
      int fd = open(path.c_str(), O_RDWR);
      _exit(fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  // A numeric field's value (zero shows blank).
  static int Number(const std::string& field) { return field.empty() ? 0 : std::stoi(field); }

  // How many logged lines tell of a save put back.
  static int PutBackLines() {
    int n = 0;
    for (const std::string& l : g_data.log) n += l.find("put back") != std::string::npos;
    return n;
  }
};

TEST_F(SaveCrashTest, KilledSavesAreUndoneWhole) {
  std::mt19937 rng(11);
  int undone = 0;
  for (int round = 0; round < 200; ++round) {
    int acks = -1;
    pid_t pid = ForkAcking([&](int ack) { Saver(100000 + round * 1000, ack); }, &acks);
    ASSERT_GE(pid, 0);
    // Killed while busy after a random number of steps (or lines of a document).
    int steps = 1 + int(rng() % 40), got = 0, i = 0;
    while (got < steps && read(acks, &i, sizeof i) == sizeof i) ++got;
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(acks);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << " exit " << WEXITSTATUS(status);
    g_data.log.clear();
    CheckInvariants("round " + std::to_string(round));
    undone += PutBackLines() > 0;
    if (HasFailure()) break;
  }
  // The kills land inside saves often enough for the undo to be exercised. (A database
  // rolls back the transaction of a killed program itself: nothing is left to put back.)
  if (!TestOnDatabase()) {
    EXPECT_GT(undone, 20);
  }
}

TEST_F(SaveCrashTest, TheSurvivorOfTwoSavingProgramsKeepsEverySave) {
  constexpr int kSaves = 60;
  for (int round = 0; round < 5; ++round) {
    int base = 500000 + round * 10000;
    int victim_acks = -1, survivor_acks = -1;
    pid_t victim = ForkAcking([&](int ack) { Saver(base, ack); }, &victim_acks);
    pid_t survivor = ForkAcking(
        [&](int ack) {
          std::mt19937 rng{uint32_t(base)};
          for (uint16_t f = 1; f <= 3; ++f)
            if (DataFileOpen(f, 0)) _exit(2);
          for (int i = 0; i < kSaves; ++i) {
            if (Status st = WriteDocument(base + 5000 + i, rng)) {
              std::fprintf(stderr, "survivor %d: %u %s\n", i, unsigned(st), S(ErrDetail()).c_str());
              _exit(3);
            }
            Ack(ack, i);
          }
          DataFilesDrop(0);
        },
        &survivor_acks);
    ASSERT_GE(victim, 0);
    ASSERT_GE(survivor, 0);
    // The victim dies while both are saving.
    int i = 0, got = 0;
    while (got < 10 + round * 3 && read(victim_acks, &i, sizeof i) == sizeof i) ++got;
    ASSERT_EQ(read(survivor_acks, &i, sizeof i), ssize_t(sizeof i));
    kill(victim, SIGKILL);
    int status = 0;
    waitpid(victim, &status, 0);
    waitpid(survivor, &status, 0);
    close(victim_acks);
    close(survivor_acks);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
    CheckInvariants("round " + std::to_string(round));
    for (uint16_t f = 1; f <= 3; ++f) ASSERT_EQ(DataFileOpen(f, 0), 0);
    for (int k = 0; k < kSaves; ++k)
      for (int line = 1; line <= 3; ++line)
        EXPECT_EQ(Find(kInvoices, LineKey(base + 5000 + k, line)), kFound)
            << "round " << round << " document " << base + 5000 + k;
    DataFilesDrop(0);
  }
}

// A killed program's locks go one file at a time: the next saver may get the turn of a
// file while the dead program's journal still looks held. Its save must wait for the group
// to be put back, or that putting back, later, takes the new save with it. A program that
// stays in that state (a group it could not end) makes the save give up after the usual
// wait, and the turn is let go.
TEST_F(SaveCrashTest, ASaveWaitsForTheUnfinishedGroupOfAnotherProgram) {
  // -1: the other program stays until it is killed. (A database makes the save wait for
  // the other program's transaction itself, for as long as it lasts.)
  for (int linger_ms : {300, -1}) {
    if (linger_ms < 0 && TestOnDatabase()) break;
    SCOPED_TRACE(linger_ms);
    int theirs = linger_ms > 0 ? 7 : 8, ours = linger_ms > 0 ? 9 : 11, acks = -1;
    pid_t pid = ForkAcking(
        [&](int ack) {
          for (uint16_t f = 1; f <= 3; ++f)
            if (DataFileOpen(f, 0)) _exit(2);
          SaveGroup group;
          if (Line(theirs, 1, 1, "A1", "4", "2") ||
              DataFileSave(kCodeInsert, kInvoices, Val(), Val()))
            _exit(3);
          // Closing the sync files lets go of their locks: the turns go, the journal stays
          // held, as in the middle of dying.
          for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            std::string target = std::filesystem::read_symlink(e.path(), ec).string();
            if (!ec && target.size() > 5 && target.compare(target.size() - 5, 5, ".sync") == 0)
              close(std::stoi(e.path().filename().string()));
          }
          Ack(ack, 1);
          if (linger_ms < 0)
            for (;;) pause();
          usleep(useconds_t(linger_ms) * 1000);
          _exit(0);
        },
        &acks);
    ASSERT_GE(pid, 0);
    int i = 0;
    ASSERT_EQ(read(acks, &i, sizeof i), ssize_t(sizeof i));
    close(acks);
    for (uint16_t f = 1; f <= 3; ++f) ASSERT_EQ(DataFileOpen(f, 0), 0);
    std::mt19937 rng(5);
    if (linger_ms < 0) {
      g_data.sync_wait_ms = 200;
      EXPECT_EQ(WriteDocument(ours, rng), kPermissionDenied);
      std::string journal = ".undo." + std::to_string(pid) + ".jnl";
      EXPECT_NE(
          S(ErrDetail()).find("busy, a save of another program (" + journal + ") is unfinished"),
          std::string::npos)
          << S(ErrDetail());
      EXPECT_TRUE(TurnIsFree("invoices.sync"));
      kill(pid, SIGKILL);
    }
    EXPECT_EQ(WriteDocument(ours, rng), 0);
    DataFilesDrop(0);
    int status = 0;
    waitpid(pid, &status, 0);
    if (linger_ms > 0) {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    CheckInvariants("after the save");
    for (uint16_t f = 1; f <= 3; ++f) ASSERT_EQ(DataFileOpen(f, 0), 0);
    for (int line = 1; line <= 3; ++line) EXPECT_EQ(Find(kInvoices, LineKey(ours, line)), kFound);
    EXPECT_EQ(Find(kInvoices, LineKey(theirs, 1)), kNotFound);
    DataFilesDrop(0);
  }
}

// A program that dies at any one write (whole or torn), cut, rename or removal of a file in
// a document's writing, the change of one of its lines or its deletion, leaves the document whole
// or not at all, and nothing is lost of the save made next by a program that had the files open all
// along.
TEST_F(SaveCrashTest, ADeathAtAnyStepOfASaveSparesTheNextSave) {
  int deaths = 0;
  struct Death {
    FsOp op;
    size_t keep;  // bytes of the fatal write written
    const char* what;
  };
  const Death kDeaths[] = {{FsOp::kWriteAt, 0, "write"},
                           {FsOp::kWriteAt, 5, "write torn after 5 bytes"},
                           {FsOp::kTruncate, 0, "cut"},
                           {FsOp::kRename, 0, "rename"},
                           {FsOp::kRemove, 0, "removal"}};
  for (size_t d = 0; d < std::size(kDeaths); ++d) {
    const Death& death = kDeaths[d];
    for (uint32_t n = 1;; ++n) {
      std::string when = "death at " + std::string(death.what) + " " + std::to_string(n);
      int number = int(d) * 1000 + int(n), acks = -1, go[2];
      ASSERT_EQ(pipe(go), 0);
      pid_t pid = ForkAcking(
          [&](int ack) {
            close(go[1]);
            FaultFs& fs = UseFaults();
            for (uint16_t f = 1; f <= 3; ++f)
              if (DataFileOpen(f, 0)) _exit(2);
            Ack(ack, 1);
            char b;
            if (read(go[0], &b, 1) != 1) _exit(4);
            fs.DieAt(death.op, n, death.keep);
            std::mt19937 rng(n);
            int doc = 100000 + number;
            _exit(WriteDocument(doc, rng) || ChangeLine(doc, rng) || DeleteDocument(doc) ? 3 : 0);
          },
          &acks);
      ASSERT_GE(pid, 0);
      close(go[0]);
      int i = 0;
      ASSERT_EQ(read(acks, &i, sizeof i), ssize_t(sizeof i));
      for (uint16_t f = 1; f <= 3; ++f) ASSERT_EQ(DataFileOpen(f, 0), 0);
      ASSERT_EQ(write(go[1], "g", 1), 1);
      close(go[1]);
      close(acks);
      int code = DeathOf(pid, when);
      SaveNextAndCheck(number, n, when);
      DataFilesDrop(0);
      if (HasFailure()) return;
      if (code == 0) break;
      ++deaths;
    }
  }
  // Every step of the saves was a place to die, on the files; a database has none.
  if (!TestOnDatabase()) {
    EXPECT_GT(deaths, 20);
  }
}

// The program putting back a dead program's group may die too, at any step: until the
// group is gone, it stays to be put back before anyone writes over it, so the save made next
// by a program that had the files open all along is not lost when it is put back again.
TEST_F(SaveCrashTest, ADeathWhilePuttingBackAGroupSparesTheNextSave) {
  int deaths = 0;
  struct Death {
    FsOp op;
    const char* what;
  };
  for (Death death : {Death{FsOp::kWriteAt, "write"}, Death{FsOp::kTruncate, "cut"},
                      Death{FsOp::kRemove, "removal"}})
    for (uint32_t n = 1;; ++n) {
      std::string when = "recovery dying at " + std::string(death.what) + " " + std::to_string(n);
      int number = int(death.op) * 1000 + int(n);
      // A program killed inside a document's group, after two of its lines.
      int acks = -1;
      pid_t dead = ForkAcking(
          [&](int ack) {
            for (uint16_t f = 1; f <= 3; ++f)
              if (DataFileOpen(f, 0)) _exit(2);
            SaveGroup group;
            for (int line = 1; line <= 2; ++line)
              if (Line(100000 + number, line, line, line == 1 ? "A1" : "B2", "3", "2") ||
                  DataFileSave(kCodeInsert, kInvoices, Val(), Val()))
                _exit(3);
            Ack(ack, 1);
            for (;;) pause();
          },
          &acks);
      ASSERT_GE(dead, 0);
      int i = 0;
      ASSERT_EQ(read(acks, &i, sizeof i), ssize_t(sizeof i)) << when;
      close(acks);
      // The next program to open the files puts the group back, and dies at its nth write.
      int go[2];
      ASSERT_EQ(pipe(go), 0);
      pid_t recoverer = ForkAcking(
          [&](int) {
            close(go[1]);
            char b;
            if (read(go[0], &b, 1) != 1) _exit(4);
            UseFaults().DieAt(death.op, n);
            for (uint16_t f = 1; f <= 3; ++f)
              if (DataFileOpen(f, 0)) _exit(2);
            _exit(0);
          },
          &acks);
      ASSERT_GE(recoverer, 0);
      close(go[0]);
      for (uint16_t f = 1; f <= 3; ++f) ASSERT_EQ(DataFileOpen(f, 0), 0);
      kill(dead, SIGKILL);
      waitpid(dead, nullptr, 0);
      ASSERT_EQ(write(go[1], "g", 1), 1);
      close(go[1]);
      close(acks);
      int code = DeathOf(recoverer, when);
      SaveNextAndCheck(number, n, when);
      EXPECT_NE(Find(kInvoices, LineKey(100000 + number, 1)), kFound) << when;
      DataFilesDrop(0);
      if (HasFailure()) return;
      if (code == 0) break;
      ++deaths;
    }
  if (!TestOnDatabase()) {
    EXPECT_GT(deaths, 3);
  }
}

TEST_F(SaveCrashTest, OrvaleDbReportsAnInterruptedSaveAndRepairPutsItBack) {
  int acks = -1;
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  // Two lines of a document written, the child waits inside the group until it is killed.
  pid_t pid = ForkAcking(
      [&](int ack) {
        for (uint16_t f = 1; f <= 3; ++f)
          if (DataFileOpen(f, 0)) _exit(2);
        SaveGroup group;
        for (int line = 1; line <= 2; ++line)
          if (Line(7, line, 1, "A1", "4", "2") ||
              DataFileSave(kCodeInsert, kInvoices, Val(), Val()))
            _exit(3);
        Ack(ack, 1);
        char b;
        if (read(go[0], &b, 1) < 0) _exit(4);
        _exit(5);
      },
      &acks);
  ASSERT_GE(pid, 0);
  int i = 0;
  ASSERT_EQ(read(acks, &i, sizeof i), ssize_t(sizeof i));
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(acks);
  close(go[0]);
  close(go[1]);
  std::string report;
  EXPECT_EQ(Db("check", &report), 1);
  EXPECT_NE(report.find("invoices: undo journal .undo." + std::to_string(pid) +
                        ".jnl left by a program that ended halfway through a save"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("items: undo journal"), std::string::npos) << report;
  EXPECT_EQ(Db("repair invoices", &report), 0) << report;
  EXPECT_NE(report.find("invoices.FD: 2 record(s) of an interrupted save put back"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("items.FD: 1 record(s) of an interrupted save put back"), std::string::npos)
      << report;
  EXPECT_FALSE(
      std::filesystem::exists(root_ / "datas" / (".undo." + std::to_string(pid) + ".jnl")));
  // Nothing is left for the next open to put back, and nothing of the document is there.
  g_data.log.clear();
  EXPECT_EQ(CheckInvariants("after repair"), 0);
  EXPECT_EQ(PutBackLines(), 0);
}

}  // namespace
}  // namespace orv
