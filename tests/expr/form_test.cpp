// Prepared forms: the same outcomes as evaluating the text, run after run, and programs for
// the statements that procedures and reports repeat.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/scratch.h"
#include "core/status.h"
#include "expr/eval.h"
#include "expr/fixed.h"
#include "expr/form.h"
#include "expr/varstore.h"
#include "expr_fixture.h"

namespace orv {
namespace {

// A field PRICE{1} whose type the script changes: 'N' (a number) or 'A' (a text).
struct FieldDouble {
  char type = 'N';
  std::string value = "12.5";
};
FieldDouble g_field;

uint16_t ResolveField(Val ref) {
  return ref.sv() == "PRICE{1}" ? uint16_t(g_field.type) : uint16_t(kDataError);
}
Val ReadField(Val) {
  return ValOf(g_field.value);
}

// Script lines: an expression, or a step: "!mark" saves the variable store's extent,
// "!restore" removes what was created since, "!type X" and "!value V" change the field.
const char* const kScript[] = {
    "N#=N#+1",
    "N#=N#+1;N#",
    "T#=T#+N#*1.07",
    "L$=L$+'ab'",
    "C=C+1;C>=3",
    "!mark",
    "K=(C+1)*2-N#/3!1",
    "K",
    "M$='abc';M$=='AB*'",
    "_AUXSTAT=128",
    "M$=='AB*'",
    "_AUXSTAT=0",
    "X#=1/0",
    "X#=5;Y#=X#/0;Z#=7",
    "Z#",
    "C=40000",
    "C",
    "A$=1",
    "1+'a'",
    "'a'*'b'",
    "P#=PRICE{1}*2",
    "PRICE{1}+1",
    "!type A",
    "!value abc",
    "PRICE{1}+'x'",
    "P#=PRICE{1}*2",
    "!restore",
    "K",
    "K=K+1",
    "!type N",
    "!value 3",
    "V#=PRICE{1}+.top",
    "_PRECIS=4",
    "V#=1.23456+0.5",
    "_PRECIS=2",
    "V#=1.23456+0.5",
    "W$=L$+M$;W$",
    "W$<>'ab'&&N#>1",
    "((1+2)*(3+4))!0",
    "Q=1;Q=Q+FN#SLEN('abc');Q",
    "R=2*-3+1",
    "S=T=4",
    "'  spaced  '+'|'",
    "abc+'x'",
    "G$=.lf$",
    "N#=N#+1E",
    "",
    "D#=9223372036854775807*1",
};

// The outcome of a line as procedures take a statement's number: through a form kept for the
// line, with the status, the number and the scratch stack left as it was.
std::string FormNumber(std::map<std::string, ExprForm>* forms, const std::string& line) {
  ErrRecord(ErrMode::kAlways, kAreaNone, 0, 0);
  ErrDetailSet(Val(), false);
  auto [at, created] = forms->try_emplace(line);
  if (created) ExprFormInit(ValOf(line), &at->second);
  uint16_t mark = ScratchMark();
  int64_t value = -1;
  Status st = ExprFormNumber(&at->second, &value);
  return std::to_string(st) + " " + std::to_string(value) +
         (ScratchMark() == mark ? "" : " (stack moved)");
}

// Runs the script three times in one store and describes every outcome: the console line (or
// with `number` the outcome of FormNumber), the error record and the detail text.
std::vector<std::string> RunScript(EvalPath path, bool number = false) {
  g_expr.eval_path = path;
  g_field = FieldDouble{};
  std::map<std::string, ExprForm> forms;
  std::vector<std::string> out;
  VarMark mark;
  for (int pass = 0; pass < 3; ++pass) {
    for (const char* line : kScript) {
      std::string step(line);
      if (step == "!mark") {
        mark = VarMarkSave();
      } else if (step == "!restore") {
        out.push_back("restore " + std::to_string(VarMarkRestore(mark)));
      } else if (step.rfind("!type ", 0) == 0) {
        g_field.type = step[6];
      } else if (step.rfind("!value ", 0) == 0) {
        g_field.value = step.substr(7);
      } else {
        std::string result;
        if (number)
          result = FormNumber(&forms, step);
        else
          (void)ConsoleEval(step, &result);
        out.push_back(step + " -> " + result + " [" + std::to_string(ErrRecorded()) + "] " +
                      ErrDetail().str());
      }
    }
  }
  return out;
}

class FormTest : public ExprTest {
 protected:
  void SetUp() override {
    ExprTest::SetUp();
    g_expr.hooks.fields.resolve = ResolveField;
    g_expr.hooks.fields.read = ReadField;
  }
  void TearDown() override {
    g_expr.eval_path = EvalPath::kForms;
    ExprTest::TearDown();
  }
};

TEST_F(FormTest, FormsAndTextsAgreeRunAfterRun) {
  std::vector<std::string> text = RunScript(EvalPath::kText);
  ExprShutdown();
  ASSERT_EQ(ExprInit(), 0);
  std::vector<std::string> forms = RunScript(EvalPath::kFormsAlways);
  ExprShutdown();
  ASSERT_EQ(ExprInit(), 0);
  std::vector<std::string> cached = RunScript(EvalPath::kForms);
  ASSERT_EQ(text.size(), forms.size());
  for (size_t i = 0; i < text.size(); ++i) {
    EXPECT_EQ(forms[i], text[i]) << "forms, outcome " << i;
    EXPECT_EQ(cached[i], text[i]) << "cache, outcome " << i;
  }
}

// Conditions and expression statements take their number without the scratch stack; numeric
// programs run without it altogether, and must still fail, create variables and follow
// _PRECIS and the store exactly as the text does.
TEST_F(FormTest, NumbersOfFormsAgreeWithTheText) {
  std::vector<std::string> text = RunScript(EvalPath::kText, true);
  ExprShutdown();
  ASSERT_EQ(ExprInit(), 0);
  std::vector<std::string> forms = RunScript(EvalPath::kForms, true);
  ASSERT_EQ(text.size(), forms.size());
  for (size_t i = 0; i < text.size(); ++i) EXPECT_EQ(forms[i], text[i]) << "outcome " << i;
}

TEST_F(FormTest, RepeatedStatementsBecomePrograms) {
  struct {
    const char* text;
    size_t segments;
    int rest;  // where the text takes over, -1 nowhere
  } cases[] = {
      {"N#=N#+1", 1, -1},
      {"T#=T#+N#*1.07", 1, -1},
      {"L$=L$+'ab'", 1, -1},
      {"C>=100", 1, -1},
      {"X=QTY*3-1;Y=X/2;X+Y", 3, -1},
      {"(A + B)*2", 1, -1},
      {"NAME$=='DISTRIB*'", 1, -1},
      {"P#=PRICE{1}*QTY", 1, -1},
      {"FN$TRIM(A$)", 0, 0},
      {"A=1;FN$TRIM(A$)", 1, 4},
      {"_USER01=1", 0, 0},
      {"A=B=1", 0, 0},
      {"X=-1", 0, 0},
      {"A$=1", 0, 0},
      {"SALES#(I)+1", 0, 0},
  };
  for (const auto& c : cases) {
    ExprForm form;
    ExprFormInit(ValFromCStr(c.text), &form);
    ExprFormBuild(&form);
    EXPECT_EQ(form.prepare_status, 0) << c.text;
    EXPECT_EQ(form.segments.size(), c.segments) << c.text;
    EXPECT_EQ(form.rest, c.rest < 0 ? kNone : uint16_t(c.rest)) << c.text;
  }
}

TEST_F(FormTest, BindingsFollowTheStore) {
  ExprForm add;
  ExprFormInit("N#=N#+1"_v, &add);
  auto run = [&add]() {
    ScratchScope scope;
    EXPECT_EQ(ExprFormEvaluate(&add), kResultNumber);
    return NumberOf(ScratchTop());
  };
  EXPECT_EQ(run(), 100);  // creates N# through the text
  EXPECT_EQ(run(), 200);  // bound
  VarMark mark = VarMarkSave();
  EXPECT_EQ(Eval("A#=7;B#=8"), "N 8");  // creations leave the binding as it is
  EXPECT_EQ(run(), 300);
  EXPECT_EQ(VarMarkRestore(mark), 0);
  EXPECT_EQ(run(), 400);
  ExprShutdown();
  ASSERT_EQ(ExprInit(), 0);
  EXPECT_EQ(Eval("Z#=50;N#=5"), "N 5");  // N# now has another number
  EXPECT_EQ(run(), 600);
  EXPECT_EQ(Eval("Z#"), "N 50");
}

}  // namespace
}  // namespace orv
