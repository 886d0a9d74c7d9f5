// Tables of the database that disagree with the dictionary are refused with a message that
// names the difference, and left as they are, whoever changed them.
#include <string>
#include <vector>

#include "data_fixture.h"

namespace orv {
namespace {

class PgSchemaTest : public DataTest {
 protected:
  // A new database whose table "people" holds one record; the dictionary loaded.
  void PeopleTable() {
    DataReset();
    ASSERT_NO_FATAL_FAILURE(UseNewDatabase());
    ASSERT_EQ(LoadPeople(), 0);
    ASSERT_EQ(DataFileOpen(1, 0), 0) << S(ErrDetail());
    ASSERT_EQ(Insert("P001Ana       07"), 0);
    ASSERT_EQ(DataFileClose(1), 0);
  }
  std::string Sql(const std::string& sql) {
    std::string why, out;
    PgCluster* c = TestCluster(&why);
    EXPECT_NE(c, nullptr) << why;
    EXPECT_TRUE(c && c->Psql(database_, sql, &out)) << sql << ": " << out;
    return out;
  }
};

TEST_F(PgSchemaTest, ATableThatDisagreesWithTheDictionaryIsRefusedAndLeftAsItIs) {
  // The table has orv_id, orv_ver, code, name, n, then per key its bytes and order.
  struct Case {
    const char* change;  // SQL run on the table, or a new dictionary
    bool dictionary;
    const char* why;
  };
  const std::string wider_name =
      Lines({"01**00people", FieldLine(1, 4, 'A', "CODE"), FieldLine(1, 12, 'A', "NAME"),
             FieldLine(1, 2, 'N', "N"), "31<0001004", "31<00050120001004"});
  const Case cases[] = {
      {"ALTER TABLE people ALTER COLUMN n TYPE varchar(3)", false,
       "column 5 is n character varying(3), the dictionary has n character varying(2)"},
      {"ALTER TABLE people ALTER COLUMN n TYPE integer USING n::integer", false,
       "column 5 is n integer, the dictionary has n character varying(2)"},
      {"ALTER TABLE people ADD COLUMN note text", false, "column note is not in the dictionary"},
      {"ALTER TABLE people DROP COLUMN n", false,
       "column 5 is orv_k1 text, the dictionary has n character varying(2)"},
      {"COMMENT ON TABLE people IS 'another program''s table'", false,
       "its fields or keys are laid out otherwise"},
      {wider_name.c_str(), true,
       "column 4 is name character varying(10), the dictionary has name character varying(12)"},
  };
  for (const Case& c : cases) {
    ASSERT_NO_FATAL_FAILURE(PeopleTable());
    if (c.dictionary) {
      DataReset();
      ASSERT_EQ(Load(c.change), 0);
    } else {
      Sql(c.change);
    }
    std::string before = Sql("SELECT column_name, character_maximum_length FROM "
                             "information_schema.columns WHERE table_name = 'people' ORDER BY "
                             "ordinal_position") +
                         Sql("SELECT obj_description('people'::regclass)");
    EXPECT_EQ(DataFileOpen(1, 0), kDataError) << c.change;
    EXPECT_EQ(S(ErrDetail()), std::string("table people does not match the dictionary (") + c.why +
                                  "); it is left as it is")
        << c.change;
    // Refused again on the next open; nothing of the table changed, its record is there.
    EXPECT_EQ(DataFileOpen(1, kModeReadOnly), kDataError) << c.change;
    EXPECT_EQ(Sql("SELECT column_name, character_maximum_length FROM information_schema.columns "
                  "WHERE table_name = 'people' ORDER BY ordinal_position") +
                  Sql("SELECT obj_description('people'::regclass)"),
              before)
        << c.change;
    EXPECT_EQ(Sql("SELECT code || name FROM people"), "P001Ana       \n") << c.change;
  }
}

}  // namespace
}  // namespace orv
