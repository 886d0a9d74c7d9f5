// The report limits: the limits window a person fills (values with quotes compared as
// typed, empty limits left out, numeric fields compared as numbers), and the choice of a defined
// report's limit fields.
#include "ui/limits.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/scratch.h"
#include "data/datafile.h"
#include "expr/execute.h"
#include "ui/screen_fixture.h"

namespace orv {
namespace {

using platform::Script;

class LimitsTest : public ScreenTest {
 protected:
  Status Window(const std::string& fields, Script person, std::string* condition) {
    backend.Add(std::move(person));
    ScratchScope scope;
    return LimitsWindow("Limits"_v, ValOf(fields), condition);
  }
  // Whether the condition holds for an article record.
  Status Holds(const std::string& condition, const std::string& code, const std::string& qty) {
    char image[64];
    std::snprintf(image, sizeof image, "%-6.6s%-20.20s%10s%6s%12s", code.c_str(), "", "",
                  qty.c_str(), "");
    ScratchScope scope;
    EXPECT_EQ(DataFileSetRecord(1, ValOf(std::string(image))), 0);
    return EvalCondition(ValOf(condition));
  }
};

TEST(LimitItems, AnswersMakeRangesAndSingleValues) {
  const std::vector<LimitField> fields = {{"CODE", 'A', 6}, {"NAME", 'A', 20}, {"QTY", 'N', 6}};
  struct Case {
    std::vector<std::string> answers;
    std::string items;
    int first;
  } cases[] = {
      {{"L", "", "s"},
       "'CODE (From):':'A6':CODE{}>=,'CODE (To):':'A6':CODE{}<=,'QTY:':'N6':QTY{}==",
       0},
      // Any letter names the first limit field, even one that limits nothing.
      {{" ", "x", "l"}, "'QTY (From):':'N6':QTY{}>=,'QTY (To):':'N6':QTY{}<=", 1},
      {{"", "", ""}, "", -1},
  };
  for (const Case& c : cases) {
    int first = 7;
    EXPECT_EQ(LimitItems(fields, c.answers, "(From)", "(To)", &first), c.items);
    EXPECT_EQ(first, c.first);
  }
}

TEST_F(LimitsTest, ValuesAreComparedAsTyped) {
  ASSERT_EQ(DataFileOpen(1, kModeCurrent), 0);
  std::string cond;
  ASSERT_EQ(
      Window("'From:':'A6':CODE{}>=,'To:':'A6':CODE{}<=,'Qty:':'N6':QTY{}>= /ROW=1",
             Script().Type("B'1").Key("Enter").Type("B'9").Key("Enter").Type("5").Click(kIdOk),
             &cond),
      0);
  EXPECT_EQ(cond, "CODE{}>=REPLIMIT1$&&CODE{}<=REPLIMIT2$&&QTY{}>=FN#VALN(REPLIMIT3$)");
  EXPECT_EQ(Holds(cond, "B'5", "7"), 1);
  EXPECT_EQ(Holds(cond, "B'5", "4"), 0);
  EXPECT_EQ(Holds(cond, "C", "7"), 0);
  EXPECT_EQ(Holds(cond, "B", "7"), 0);

  // A field left empty limits nothing.
  ASSERT_EQ(Window("'From:':'A6':CODE{}>=,'Qty:':'N6':QTY{}<=,'To:':'N6':QTY{}>=",
                   Script().Key("Enter").Type("3").Click(kIdOk), &cond),
            0);
  EXPECT_EQ(cond, "QTY{}<=FN#VALN(REPLIMIT2$)");
  EXPECT_EQ(Holds(cond, "ZZ", "3"), 1);
  EXPECT_EQ(Holds(cond, "ZZ", "4"), 0);

  // Items that are no limits are asked and leave the condition alone.
  ASSERT_EQ(Window("'Note:':'A10':NOTE$", Script().Type("hi").Click(kIdOk), &cond), 0);
  EXPECT_EQ(cond, "");
  EXPECT_EQ(Window("'From:':'A6':CODE{}>=", Script().Key("Esc"), &cond), kCancelled);
}

TEST_F(LimitsTest, LimitFieldsAreAskedOneLetterEach) {
  const std::vector<LimitField> fields = {{"CODE", 'A', 6}, {"NAME", 'A', 20}, {"QTY", 'N', 6}};
  backend.Add(Script().Key("Enter").Type("l").Key("Enter").Type("S").Click(kIdOk));
  std::string items;
  int first = -1;
  ASSERT_EQ(LimitFieldsAsk("0086"_v, "a,b,c,(Desde),(Hasta),f"_v, fields, &items, &first), 0);
  EXPECT_EQ(items,
            "'NAME (Desde):':'A20':NAME{}>=,'NAME (Hasta):':'A20':NAME{}<=,'QTY:':'N6':QTY{}==");
  EXPECT_EQ(first, 1);
  backend.Add(Script().Key("Esc"));
  EXPECT_EQ(LimitFieldsAsk("0086"_v, "a"_v, fields, &items, &first), kCancelled);
}

}  // namespace
}  // namespace orv
