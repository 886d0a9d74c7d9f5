// Field entry and screen actions: tab order, moves, ALARM$ checks, stores with their change
// actions, F2 and SCRBACK, the action routine's follow-up chain.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/scratch.h"
#include "data/fields.h"
#include "expr/sysvars.h"
#include "ui/fieldentry.h"
#include "ui/screen_fixture.h"
#include "ui/screenaction.h"

namespace orv {
namespace {

std::vector<uint16_t> g_actions;
Status g_answer = 0;

Status Record(uint16_t action, void*) {
  g_actions.push_back(action);
  return g_answer;
}

class FieldEntryTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    g_actions.clear();
    g_answer = 0;
  }
  // A list of n numeric fields _Fk# with the parameters given.
  Status Fields(int n, const std::string& params, uint16_t flags = 0) {
    std::string list;
    for (int k = 1; k <= n; ++k)
      list += (k > 1 ? "," : "") + std::string("'F:':'N4':_F") + std::to_string(k) + "#";
    if (!params.empty()) list += " /" + params;
    return ScreenFromList(ValOf(list), flags);
  }
  std::vector<int> Steps(uint16_t from, int direction, int count) {
    std::vector<int> out;
    int at = from;
    for (int i = 0; i < count && at >= 0; ++i)
      out.push_back(at = FieldStep(uint16_t(at), direction));
    return out;
  }
};

TEST_F(FieldEntryTest, TabOrderFollowsEditSkipsReadOnlyAndHidden) {
  ASSERT_EQ(Fields(5, "EDIT$=\"_F4#,_F2#,_F1#\":NOEDIT$=\"_F3#\":HIDDEN$=\"_F5#\""), 0);
  // The order of EDIT$; 3 is read-only, 5 hidden.
  EXPECT_EQ(Steps(0, 1, 4), (std::vector<int>{4, 2, 1, -1}));
  EXPECT_EQ(Steps(1, -1, 3), (std::vector<int>{2, 4, -1}));
  EXPECT_EQ(FieldStep(3, 1), -1);
  EXPECT_EQ(SysGet(kSysScrStat) & kScrWrapped, 0);
}

TEST_F(FieldEntryTest, HiddenFieldsNeverTakeTheFocusOnLargeScreens) {
  // With 85 fields a hidden field's edit mode 81 lies inside the tab range.
  ASSERT_EQ(Fields(85, "HIDDEN$=\"_F3#\""), 0);
  ASSERT_EQ(ScreenCurrent()->def->fields[2].edit, kEditHidden);
  for (int from = 0; from <= 85; ++from) {
    EXPECT_NE(FieldStep(uint16_t(from), 1), 3) << from;
    EXPECT_NE(FieldStep(uint16_t(from), -1), 3) << from;
  }
  // Field 81 itself is not hidden.
  EXPECT_EQ(FieldStep(80, 1), 81);
  EXPECT_EQ(FieldStep(81, 1), 82);
  EXPECT_EQ(FieldStep(2, 1), 4);
}

TEST_F(FieldEntryTest, TabWrapsInsideTheLinesArea) {
  ASSERT_EQ(Fields(5, "BOUNDS$=\"_F2#,_F4#\""), 0);
  EXPECT_EQ(FieldStep(4, 1), 2);
  EXPECT_NE(SysGet(kSysScrStat) & kScrWrapped, 0);
  ASSERT_EQ(SysSetBits(kSysScrStat, kScrWrapped, false), 0);
  EXPECT_EQ(FieldStep(2, -1), 4);
  EXPECT_NE(SysGet(kSysScrStat) & kScrWrapped, 0);
  ASSERT_EQ(SysSetBits(kSysScrStat, kScrWrapped, false), 0);
  // Outside the area the step ends.
  EXPECT_EQ(FieldStep(5, 1), -1);
  EXPECT_EQ(FieldStep(1, -1), -1);
  EXPECT_EQ(SysGet(kSysScrStat) & kScrWrapped, 0);
}

TEST_F(FieldEntryTest, EnterMovesOnAndCompletesTheScreenAfterTheLastCheck) {
  ASSERT_EQ(Fields(3, "ALARM$=\",,'Hace falta' _F3#>0\""), 0);
  ASSERT_EQ(ScreenActionWinDefault(kActFirstActivation), 0);
  EXPECT_EQ(ScreenCurrent()->current, 1);
  EXPECT_EQ(ScreenAction(kActNext), 0);
  EXPECT_EQ(ScreenAction(kActDown), 0);
  EXPECT_EQ(ScreenCurrent()->current, 3);
  EXPECT_EQ(SysGet(kSysCurEdFld), 3);
  // The last field's ALARM$ refuses: its message is the detail of 126.
  EXPECT_EQ(ScreenAction(kActNext), kBadData);
  EXPECT_EQ(ErrDetail().sv(), "Datos incorrectos: Hace falta");
  ASSERT_EQ(FieldStore(kStoreEdit, 3, "7"_v), 0);
  EXPECT_EQ(ScreenAction(kActNext), kScreenComplete);
  EXPECT_EQ(ScreenAction(kActBack), 0);
  EXPECT_EQ(ScreenCurrent()->current, 2);
  EXPECT_EQ(ScreenAction(kActUp), 0);
  EXPECT_EQ(ScreenAction(kActUp), 0);
  EXPECT_EQ(ScreenCurrent()->current, 1);
  EXPECT_EQ(ScreenAction(kActLinesEnd), kScreenComplete);
  EXPECT_EQ(ScreenAction(kActHelp), kDataError);
  EXPECT_EQ(ScreenAction(200), kDataError);
}

TEST_F(FieldEntryTest, ARefusedValueKeepsTheFieldAndDispatchesAction30) {
  ASSERT_EQ(Fields(3, "ALARM$=\"_F1#<>0\""), 0);
  ASSERT_EQ(ScreenActionSet(Record, nullptr, nullptr), 0);
  ASSERT_EQ(FieldGoto(1), 0);
  EXPECT_EQ(FieldGoto(2), kBadData);
  EXPECT_EQ(ScreenCurrent()->current, 1);
  EXPECT_EQ(g_actions, std::vector<uint16_t>{kActRefused});
  // Moving back is never checked.
  ASSERT_EQ(FieldStore(kStoreEdit, 1, "1"_v), 0);
  ASSERT_EQ(FieldGoto(3), 0);
  ASSERT_EQ(FieldStore(kStoreEdit, 1, "0"_v), 0);
  EXPECT_EQ(FieldGoto(1), 0);
}

TEST_F(FieldEntryTest, StoringTheSameValueAgainRunsNoChangeAction) {
  ASSERT_EQ(Fields(2, "PERFORM$=\"N#=N#+1\""), 0);
  struct Step {
    uint16_t flags;
    const char* text;
    const char* runs;
  } steps[] = {
      {kStoreEdit, "5", "1"},
      {kStoreEdit, "5", "1"},
      {kStoreEdit, "05", "1"},
      {kStoreEdit, "6", "2"},
      {kStoreEdit | kStoreForce, "6", "3"},
      {kStoreRecord, "7", "3"},  // no change actions asked
  };
  for (const Step& s : steps) {
    ASSERT_EQ(FieldStore(s.flags, 1, ValFromCStr(s.text)), 0) << s.text;
    EXPECT_EQ(Eval("N#"), s.runs) << s.text;
  }
  EXPECT_EQ(FieldValue(1).sv(), "   7");
}

TEST_F(FieldEntryTest, ChangesFollowTheUpdateListsVisitingEachFieldOnce) {
  // 1 -> 2 -> 3 -> (2, 4); 4 -> 1: each dependent field is refreshed once.
  ASSERT_EQ(Fields(4,
                   "ASSIGN$=\",C2#=C2#+1;_F1#*2,C3#=C3#+1;_F2#+1,C4#=C4#+1;_F3#*10\":"
                   "UPDFIELDS$=\"_F2#,_F3#,_F2#;_F4#,_F1#\""),
            0);
  ASSERT_EQ(FieldStore(kStoreEdit, 1, "3"_v), 0);
  EXPECT_EQ(FieldValue(2).sv(), "   6");
  EXPECT_EQ(FieldValue(3).sv(), "   7");
  EXPECT_EQ(FieldValue(4).sv(), "  70");
  EXPECT_EQ(Eval("C2#*100+C3#*10+C4#"), "111");
  EXPECT_EQ(FieldValue(1).sv(), "   3");
}

TEST_F(FieldEntryTest, F2PutsBackTheSavedValueThroughTheChangeActions) {
  ASSERT_EQ(Fields(2, "PERFORM$=\"N#=N#+1\":SET$=\"SCRBACK=OLD$\""), 0);
  // SCRBACK: the variable's value becomes the saved values when the screen opens.
  ASSERT_EQ(Eval("OLD$='  42   1'"), "  42   1");
  ASSERT_EQ(ScreenBack(ValOf(ScreenCurrent()->def->set), false), 0);
  ASSERT_EQ(FieldGoto(1), 0);
  ASSERT_EQ(FieldStore(kStoreEdit, 1, "9"_v), 0);
  ASSERT_EQ(Eval("N#"), "1");
  EXPECT_EQ(ScreenAction(kActRestore), 0);
  EXPECT_EQ(FieldValue(1).sv(), "  42");
  EXPECT_EQ(Eval("N#"), "2");
  // The same value again: nothing runs.
  EXPECT_EQ(ScreenAction(kActRestore), 0);
  EXPECT_EQ(Eval("N#"), "2");
  // On confirmation the values go back into the variable.
  ASSERT_EQ(ScreenBack("SCRBACK=NEW$"_v, true), 0);
  EXPECT_EQ(Eval("NEW$"), "  42    ");
}

TEST_F(FieldEntryTest, StoresConvertByTypeAndReachTheRecord) {
  ASSERT_EQ(DataFileOpen(1, kModeCurrent), 0);
  ASSERT_EQ(ScreenFromList("CODE{1},'Price:':'210':P#,'Day:':'D10':D$,'Pw:':'P8':PW$"_v, 0), 0);
  ScreenCurrent()->def->fields[0].flags |= kFldOwnFile;
  struct Case {
    uint16_t field;
    const char* typed;
    const char* stored;
  } cases[] = {
      {1, "ab12", "ab12  "},
      {2, "12.5", "     12.50"},
      {3, "20261213", "20261213"},
      {4, "secret", "secret  "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FieldStore(kStoreEdit, c.field, ValFromCStr(c.typed)), 0) << c.typed;
    EXPECT_EQ(FieldValue(c.field).sv(), c.stored) << c.typed;
  }
  ScratchScope scope;
  EXPECT_EQ(DataFileReadField(1, 1, 1).sv(), "ab12  ");
  // A number too wide for its field is refused and leaves the value.
  EXPECT_EQ(FieldStore(kStoreEdit, 2, "123456789012"_v), kDataOutBound);
  EXPECT_EQ(FieldValue(2).sv(), "     12.50");
}

TEST_F(FieldEntryTest, TheFollowUpChainIsBounded) {
  ASSERT_EQ(Fields(1, ""), 0);
  static int calls;
  calls = 0;
  auto again = [](uint8_t, uint8_t, uint16_t action, void*) -> int32_t {
    ++calls;
    return action;
  };
  auto stop_after_3 = [](uint8_t, uint8_t, uint16_t, void*) -> int32_t {
    return ++calls < 3 ? 77 : -1;
  };
  ASSERT_EQ(ScreenActionSet(Record, stop_after_3, nullptr), 0);
  EXPECT_EQ(ScreenAction(5), 0);
  EXPECT_EQ(g_actions, (std::vector<uint16_t>{5, 77, 77}));
  calls = 0;
  g_actions.clear();
  ASSERT_EQ(ScreenActionSet(Record, again, nullptr), 0);
  EXPECT_EQ(ScreenAction(5), kLoopFailure);
  EXPECT_EQ(g_actions.size(), kMaxActionChain);
  // Bit 0x02 of an outcome is cleared, and a non-zero result ends the chain.
  g_answer = 2;
  g_actions.clear();
  EXPECT_EQ(ScreenAction(5), kLoopFailure);
  g_answer = 6;
  g_actions.clear();
  EXPECT_EQ(ScreenAction(5), 4);
  EXPECT_EQ(g_actions.size(), 1u);
  // Another task's instance keeps its routines and runs the defaults.
  ScreenCurrent()->flags |= kInstUnchecked;
  ASSERT_EQ(ScreenActionSet(nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(ScreenCurrent()->action, Record);
  EXPECT_EQ(ScreenAction(kActLinesEnd), kScreenComplete);
  ScreenReset();
  EXPECT_EQ(ScreenActionSet(Record, nullptr, nullptr), kScreenStructError);
  EXPECT_EQ(ScreenAction(1), kScreenStructError);
}

}  // namespace
}  // namespace orv
