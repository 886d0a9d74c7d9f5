// Relation updates of data files kept in a database come from ??RELUPSQL.DAT when it exists,
// else from ??RELUP.DAT; files take ??RELUPSQL.DAT only when _AUXSTAT bit 2048 asks.
#include <filesystem>
#include <string>

#include "data/relations.h"
#include "demo_fixture.h"

namespace orv {
namespace {

class PgRelupTest : public DemoTest {
 protected:
  // Saves a line of invoice `number`: 5 x A1 at 2 for customer 1.
  static Status SaveLine(int number) {
    if (Status st = Line(number, 1, 1, "A1", "5", "2")) return st;
    return MaintenanceSave(kCodeInsert, kInvoices, Val(), Val(), Val());
  }
};

TEST_F(PgRelupTest, TheSqlDefinitionsComeFirstOnTheDatabase) {
  // The SQL definitions count the saved lines instead of moving stock and balance.
  Put("data/DERELUPSQL.DAT", "0302_USER03=_USER03+_SGN\r\n");
  struct Case {
    bool database, sql_file;
    const char *stock, *balance;
    int counted;
  };
  const Case cases[] = {
      {true, true, "100", "", 1},    // the database takes ??RELUPSQL.DAT
      {true, false, "95", "10", 0},  // and ??RELUP.DAT when there is none
      {false, true, "95", "10", 0},  // files take ??RELUP.DAT
  };
  for (const Case& c : cases) {
    std::string what = std::string(c.database ? "database" : "files") +
                       (c.sql_file ? " with" : " without") + " DERELUPSQL.DAT";
    DataReset();
    if (c.database) {
      ASSERT_NO_FATAL_FAILURE(UseNewDatabase());
    } else {
      DataUseDatabase({});
      for (const auto& e : std::filesystem::directory_iterator(root_ / "datas"))
        std::filesystem::remove(e.path());
    }
    if (!c.sql_file) std::filesystem::remove(root_ / "data/DERELUPSQL.DAT");
    {
      ScratchScope scope;
      ASSERT_EQ(DictLoad(ValOf(EnginePathOf("data")), "DE"_v, ""_v), 0);
    }
    for (uint16_t f = 1; f <= 3; ++f) ASSERT_EQ(DataFileOpen(f, 0), 0) << what;
    ASSERT_NO_FATAL_FAILURE(Catalogue());
    ASSERT_EQ(SysSet(kSysUser03, 0), 0);
    EXPECT_EQ(SaveLine(1), 0) << what << ": " << S(ErrDetail());
    EXPECT_EQ(Stock("A1"), c.stock) << what;
    EXPECT_EQ(Balance(1), c.balance) << what;
    EXPECT_EQ(SysGet(kSysUser03), c.counted) << what;
  }
}

}  // namespace
}  // namespace orv
