// The database backend's exchanges with the server: what a save, a find, a walk in key order
// and an open cost in round trips, and saves that the server refuses or that lose the connection
// halfway.
#include <string>

#include "data/commands.h"
#include "data/relup.h"
#include "data/save.h"
#include "data_fixture.h"

namespace orv {
namespace {

class PgExchangeTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    // These tests are about the database whichever backend the others run on.
    if (!TestOnDatabase()) {
      ASSERT_NO_FATAL_FAILURE(UseNewDatabase());
    }
    std::string why;
    cluster_ = TestCluster(&why);
    ASSERT_NE(cluster_, nullptr) << why;
    ASSERT_EQ(LoadPeople(), 0);
    ASSERT_EQ(DataFileOpen(1, 0), 0);
    Status st;
    session_ = DataDatabase(&st);
    ASSERT_NE(session_, nullptr);
  }
  // Saves a new "people" record through the save pipeline.
  static Status Save(const std::string& code, const std::string& name) {
    ScratchScope scope;
    std::string image =
        code + std::string(4 - code.size(), ' ') + name + std::string(10 - name.size(), ' ') + " 1";
    if (Status st = DataFileSetRecord(1, ValOf(image))) return st;
    return DataFileSave(kSaveInsert, 1, kRelationsNone, Val());
  }
  // The codes in the table, in their order, as psql reads them.
  std::string Codes() {
    std::string out;
    EXPECT_TRUE(cluster_->Psql(
        database_, "SELECT string_agg(trim(code), ',' ORDER BY code) FROM people", &out));
    return out.substr(0, out.find_last_not_of('\n') + 1);
  }
  uint64_t Trips() const { return session_->round_trips(); }
  PgCluster* cluster_ = nullptr;
  PgSession* session_ = nullptr;
};

TEST_F(PgExchangeTest, ASaveCostsTwoRoundTripsAFindOneAndAWalkOneABatch) {
  ASSERT_EQ(Save("0000", "first"), 0);  // prepares the statements
  uint64_t before = Trips();
  for (int i = 1; i <= 300; ++i) {
    std::string code = std::to_string(1000 + i);
    ASSERT_EQ(Save(code, "n" + code), 0) << code;
  }
  // The turn, the insert and the duplicate check in one round trip; the commit in another.
  EXPECT_EQ(Trips() - before, 600u);

  // The duplicate check is the current key's.
  before = Trips();
  EXPECT_EQ(Save("1001", "other"), kDuplicateKey);
  EXPECT_EQ(Trips() - before, 2u);
  ASSERT_EQ(DataFileFind(1, 2, "n1002"_v, 0), kFound);
  EXPECT_EQ(Save("1002", "again"), 0);
  EXPECT_EQ(Save("1003", "n1003"), kDuplicateKey);

  before = Trips();
  ASSERT_EQ(DataFileFind(1, 1, "1150"_v, 0), kFound);
  EXPECT_EQ(Current(), "1150n1150      1");
  EXPECT_EQ(Trips() - before, 1u);

  // 304 records in batches of 2, 4, ... 256: 8 round trips, and one more for the move past
  // the end, which stays on the last record.
  before = Trips();
  int n = 0;
  std::string last;
  for (Status st = DataFileMove(1, kMoveFirst); st == kFound; st = DataFileMove(1, kMoveNext)) {
    std::string code = Current().substr(0, 4);
    EXPECT_LE(last, code);
    last = code;
    ++n;
  }
  EXPECT_EQ(n, 304);
  EXPECT_EQ(Trips() - before, 9u);
}

TEST_F(PgExchangeTest, AnOpenCostsThreeRoundTripsAndNoStatementIsCompiled) {
  ASSERT_EQ(Save("0001", "one"), 0);
  uint64_t before = Trips();
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(DataFileClose(1), 0);
    ASSERT_EQ(DataFileOpen(1, i % 2 ? 0 : kModeReadOnly), 0) << S(ErrDetail());
  }
  // The table's columns and comment in one query, its lock in another, its first record in a
  // third; the close lets the lock go.
  EXPECT_EQ(Trips() - before, 12u);
  // Sorts are kept out by a penalty that makes a plan that still sorts look costly: the
  // server must not compile it to machine code first, which takes longer than the query.
  PgResult plan;
  ASSERT_EQ(session_->Query("EXPLAIN (ANALYZE) SELECT relname FROM pg_class ORDER BY relnatts", {},
                            &plan),
            0);
  std::string text;
  for (int i = 0; i < plan.rows(); ++i) text += std::string(plan.get(i, 0)) + "\n";
  EXPECT_NE(text.find("Sort"), std::string::npos) << text;
  EXPECT_EQ(text.find("JIT"), std::string::npos) << text;
}

TEST_F(PgExchangeTest, AFindIsAnIndexProbeEvenInThePlanMadeWithoutItsKey) {
  for (int i = 0; i < 300; ++i) {
    std::string code = std::to_string(1000 + i);
    ASSERT_EQ(Save(code, "n" + code), 0) << code;
  }
  ASSERT_EQ(DataFileFind(1, 1, "1150"_v, 0), kFound);  // prepares the find
  // The table has never been analysed; the plan the server keeps for a statement run many
  // times is made without the key, so only the index can give it the bound and the order.
  ASSERT_EQ(session_->Exec("SET plan_cache_mode = force_generic_plan"), 0);
  PgResult plan;
  ASSERT_EQ(
      session_->Query("EXPLAIN (ANALYZE, BUFFERS) EXECUTE \"people.from1.2\"('1150')", {}, &plan),
      0)
      << S(ErrDetail());
  std::string text, probe;
  for (int i = 0; i < plan.rows(); ++i) {
    std::string line = plan.get(i, 0);
    if (line.find("Index Scan using people_k1") != std::string::npos) probe = line;
    text += line + "\n";
  }
  EXPECT_NE(text.find("Index Cond: (orv_k1 >= $1)"), std::string::npos) << text;
  EXPECT_EQ(text.find("Seq Scan"), std::string::npos) << text;
  // The probe stops after the batch it was asked for.
  EXPECT_NE(probe.find("rows=2 loops=1)"), std::string::npos) << text;
}

TEST_F(PgExchangeTest, AStatementTheServerRefusesEndsTheSaveWithNothingWritten) {
  ASSERT_TRUE(cluster_->Psql(
      database_, "ALTER TABLE people ADD CONSTRAINT no_bad CHECK (code NOT LIKE 'BAD%')"));
  // The first save prepares its insert in the same pipeline as the turn and the insert.
  EXPECT_EQ(Save("BAD1", "refused"), kSqlError);
  EXPECT_NE(ErrDetail().str().find("no_bad"), std::string::npos) << ErrDetail().str();
  EXPECT_EQ(Save("0001", "one"), 0);
  EXPECT_EQ(Save("BAD2", "refused"), kSqlError);
  EXPECT_EQ(Save("0002", "two"), 0);
  EXPECT_EQ(Codes(), "0001,0002");
}

TEST_F(PgExchangeTest, AConnectionLostBetweenSavesFailsOneSaveAndTheNextConnectsAgain) {
  ASSERT_EQ(Save("0001", "one"), 0);
  ASSERT_TRUE(cluster_->Psql(database_,
                             "SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE "
                             "application_name = 'orvale' AND datname = current_database()"));
  EXPECT_EQ(Save("0002", "two"), kNetworkError);
  EXPECT_NE(ErrDetail().str(), "");
  EXPECT_EQ(Save("0003", "three"), 0);
  EXPECT_EQ(Codes(), "0001,0003");
}

}  // namespace
}  // namespace orv
