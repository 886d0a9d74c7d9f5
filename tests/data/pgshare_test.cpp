// The database backend shared by engines on several machines: two engines connected over
// TCP save invoice lines into the same tables at once, and an engine killed in the middle
// of its saves leaves only whole saves. Stock and balances must equal the sums of the lines.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <random>
#include <string>

#include "data/relations.h"
#include "data/save.h"
#include "demo_fixture.h"

namespace orv {
namespace {

class PgShareTest : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    // These tests are about the database whichever backend the others run on.
    if (!TestOnDatabase()) {
      ASSERT_NO_FATAL_FAILURE(UseNewDatabase());
      for (uint16_t f = 1; f <= 3; ++f) ASSERT_EQ(DataFileOpen(f, 0), 0);
    }
    Catalogue();
    std::string why;
    cluster_ = TestCluster(&why);
    ASSERT_NE(cluster_, nullptr) << why;
  }
  // In a forked child: the engine connects again over TCP loopback, as another machine
  // would, and opens the demo's files there.
  Status Reconnect() {
    DataUseDatabase({"127.0.0.1:" + std::to_string(cluster_->port()), database_, "postgres"});
    for (uint16_t f = 1; f <= 3; ++f)
      if (Status st = DataFileOpen(f, 0)) return st;
    return RelationsLoad(kInvoices, Val());
  }
  // Saves line 1 of invoice `number`: `qty` of `item` for customer 1.
  static Status SaveLine(int number, const char* item, int qty) {
    std::string q = std::to_string(qty);
    if (Status st = Line(number, 1, 1, item, q.c_str(), "2")) return st;
    return MaintenanceSave(kCodeInsert, kInvoices, Val(), Val(), Val());
  }
  // Sums the lines per item and the amounts; compares stock and balance with them.
  void ExpectStockAndBalanceMatchTheLines(size_t* lines) {
    std::map<std::string, double> qty;
    double amount = 0;
    *lines = 0;
    for (Status st = DataFileMove(kInvoices, kMoveFirst); st == kFound;
         st = DataFileMove(kInvoices, kMoveNext)) {
      qty[Field(kInvoices, "ITEM")] += std::atof(Field(kInvoices, "QUANTITY").c_str());
      amount += std::atof(Field(kInvoices, "AMOUNT").c_str());
      ++*lines;
    }
    EXPECT_EQ(std::atof(Stock("A1").c_str()), 100 - qty["A1"]);
    EXPECT_EQ(std::atof(Stock("B2").c_str()), 50 - qty["B2"]);
    EXPECT_EQ(std::atof(Balance(1).c_str()), amount);
  }
  PgCluster* cluster_ = nullptr;
};

TEST_F(PgShareTest, TwoEnginesOverTcpSaveIntoTheSameTablesAtOnce) {
  constexpr int kEach = 1000;
  pid_t pids[2];
  int acks[2];
  for (int e = 0; e < 2; ++e) {
    pids[e] = ForkAcking(
        [&, e](int ack) {
          char result = 'y';
          if (Reconnect()) result = 'c';
          for (int i = 0; i < kEach && result == 'y'; ++i)
            if (SaveLine(e * 100000 + i + 1, i % 2 ? "A1" : "B2", 1 + i % 3)) result = 'n';
          (void)!write(ack, &result, 1);
        },
        &acks[e]);
    ASSERT_GT(pids[e], 0);
  }
  for (int e = 0; e < 2; ++e) {
    char result = 0;
    EXPECT_EQ(read(acks[e], &result, 1), 1);
    EXPECT_EQ(result, 'y') << "engine " << e;
    close(acks[e]);
    int status = 0;
    waitpid(pids[e], &status, 0);
  }
  size_t lines = 0;
  ExpectStockAndBalanceMatchTheLines(&lines);
  EXPECT_EQ(lines, 2u * kEach);
}

TEST_F(PgShareTest, AnEngineKilledMidSaveLeavesOnlyWholeSaves) {
  std::mt19937 rng(27);
  for (int round = 0; round < 50; ++round) {
    int ack = -1;
    pid_t pid = ForkAcking(
        [&](int out) {
          if (Reconnect()) return;
          for (int i = 0;; ++i) {
            if (SaveLine(round * 10000 + i + 1, i % 2 ? "A1" : "B2", 1 + i % 5)) return;
            char done = 'y';
            (void)!write(out, &done, 1);
          }
        },
        &ack);
    ASSERT_GT(pid, 0);
    // Killed after a few whole saves, in the middle of the next one.
    int wait_for = 1 + int(rng() % 8);
    char done;
    for (int i = 0; i < wait_for; ++i) ASSERT_EQ(read(ack, &done, 1), 1) << "round " << round;
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(ack);
  }
  size_t lines = 0;
  ExpectStockAndBalanceMatchTheLines(&lines);
  EXPECT_GE(lines, 50u);
}

}  // namespace
}  // namespace orv
