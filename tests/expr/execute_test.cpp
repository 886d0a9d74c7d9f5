// The entry points of evaluation, field references and built-in calls.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/scratch.h"
#include "core/status.h"
#include "expr/eval.h"
#include "expr/execute.h"
#include "expr/fixed.h"
#include "expr/funcs.h"
#include "expr/sysvars.h"
#include "expr/varstore.h"
#include "expr_fixture.h"

namespace orv {
namespace {

// Each case evaluates a condition text and checks its status: empty text counts as true, a text
// such as 'x' as false, and any nonzero number, even 0.01, as true. After every case, success or
// failure, the scratch mark must be back where it was, so evaluating a condition leaves nothing on
// the scratch stack.
TEST_F(ExprTest, Conditions) {
  const struct {
    const char* text;
    Status want;
  } cases[] = {
      {"", 1},    {"'x'", 0},           {"1", 1},
      {"0", 0},   {"0.01", 1},          {"2>1", 1},
      {"2<1", 0}, {"1+", kSyntaxError}, {"'a'=='A*'", 1},
      {"A=0", 0}, {"(1", kLoopFailure},
  };
  for (const auto& c : cases) {
    uint16_t mark = ScratchMark();
    EXPECT_EQ(EvalCondition(ValFromCStr(c.text)), c.want) << c.text;
    EXPECT_EQ(ScratchMark(), mark) << c.text;
  }
}

TEST_F(ExprTest, NumbersIntegersAndTexts) {
  // Numbers are fixed point with two decimals, so 1.5 comes back as 150; a text or a syntax error
  // gives 0 instead of a status.
  EXPECT_EQ(EvalNumber("1.5"_v), 150);
  EXPECT_EQ(EvalNumber("'x'"_v), 0);
  EXPECT_EQ(EvalNumber("1+"_v), 0);
  // EvalInteger rounds half away from zero: 2.5 gives 3 and -2.5 gives -3.
  EXPECT_EQ(EvalInteger("2.5"_v), 3);
  EXPECT_EQ(EvalInteger("-2.5"_v), -3);
  EXPECT_EQ(EvalInteger("'7'"_v), 0);
  // Recording is set to always so that the refused 40000 leaves kExpCalcError in the low 16 bits
  // of the error record while the call itself returns 0.
  ErrRecord(ErrMode::kAlways, 0, 0, 0);
  EXPECT_EQ(EvalInteger("40000"_v), 0);
  EXPECT_EQ(ErrRecorded() & 0xFFFF, kExpCalcError);
  // The scope keeps the texts pushed by EvalText alive for the checks below; trailing zeros are
  // dropped, zero shows as empty text and a failure as its status inside "<error ...>".
  ScratchScope scope;
  EXPECT_EQ(S(EvalText("12.50"_v)), "12.5");
  EXPECT_EQ(S(EvalText("'ab'+'c'"_v)), "abc");
  EXPECT_EQ(S(EvalText("0"_v)), "");
  EXPECT_EQ(S(EvalText("1+"_v)), "<error 147>");
}

TEST_F(ExprTest, ExecuteReturnsOnlySeriousStatuses) {
  EXPECT_EQ(Execute("A=3"_v), 0);
  EXPECT_EQ(Eval("A"), "N 3");
  EXPECT_EQ(Execute(""_v), 0);
  // A=1 has already run when 'x'*2 fails, and the incompatible types status comes back to the
  // caller.
  EXPECT_EQ(Execute("A=1;'x'*2"_v), kIncompatibleTypes);
  EXPECT_EQ(Execute("'x'*'y'"_v), kSyntaxError);
  EXPECT_EQ(Execute("5+"_v), kSyntaxError);
  // TaskExpEval runs comma-separated statements in order, so C sees the B just set: 5*2 gives 10.
  EXPECT_EQ(TaskExpEval("B=5,C=B*2"_v), 0);
  EXPECT_EQ(Eval("C"), "N 10");
}

// A dictionary with three fields: CLI{1} (type A), PRICE{1} (type 2) and ON{1} (type L);
// BAD{9} does not resolve.
std::map<std::string, std::string> g_fields;
// Maps a field reference to its type letter; any reference not listed gives kBadFileNumber, which
// the console shows as error 151.
uint16_t Resolve(Val ref) {
  std::string r = ref.str();
  if (r == "CLI{1}") return 'A';
  if (r == "PRICE{1}") return '2';
  if (r == "ON{1}") return 'L';
  return kBadFileNumber;
}
Val ReadFieldText(Val ref) {
  // std::map::operator[] inserts an empty text for a reference not yet written.
  return ValOf(g_fields[ref.str()]);
}
Status WriteFieldText(Val ref, Val text) {
  g_fields[ref.str()] = text.str();
  return 0;
}

// With no field hooks installed, a read gives the number 0 and a write fails with error 148.
TEST_F(ExprTest, FieldReferences) {
  // Without a dictionary a field reads as unknown and cannot be written.
  EXPECT_EQ(Eval("CLI{1}"), "N 0");
  EXPECT_EQ(Eval("CLI{1}=='x'"), "N 1");
  EXPECT_EQ(Eval("CLI{1}=1"), "E 148 FEATUREREMOVED");

  // PRICE{1} has type '2' and reads "  12.50" as the number 12.5. With a number on the left a text
  // on the right is converted ('1' adds 1), but a text on the left refuses a numeric field. A
  // numeric write is rounded, so 3.456 is stored as "3.46".
  g_expr.hooks.fields = FieldHooks{Resolve, ReadFieldText, WriteFieldText};
  g_fields = {{"CLI{1}", "ACME"}, {"PRICE{1}", "  12.50"}, {"ON{1}", "1"}};
  const struct {
    const char* expr;
    const char* want;
  } cases[] = {
      {"CLI{1}+'!'", "T ACME!"},
      {"PRICE{1}*2", "N 25"},
      {"PRICE{1}=='12.5'", "N 1"},
      {"PRICE{1}+'1'", "N 13.5"},
      {"'12.5'==PRICE{1}", "E 128 Tipos Incompatibles"},
      {"ON{1}+1", "N 2"},
      {"BAD{9}", "E 151 BADFILENUMBER"},
      {"CLI{1", "E 147 SINTAXERROR"},
      {"PRICE{1}=3.456", "N 3.46"},
      {"CLI{1}='new'", "T new"},
      {"CLI{1}=7", "N 7"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.expr), c.want) << c.expr;
  EXPECT_EQ(g_fields["PRICE{1}"], "3.46");
  // A type A field also takes a number, and it is stored as the text "7".
  EXPECT_EQ(g_fields["CLI{1}"], "7");
}

// Built-in routines: FN#SLEN returns the length of its evaluated argument, CHK# answers
// 125 (a value of the wrong type), _# stores through its name.
Status SlenCall(const ExprCursor& call) {
  // n is declared outside the scope so the scope can drop the evaluated argument before the result
  // is pushed; only the number is left on the stack.
  int64_t n;
  {
    ScratchScope scope;
    Status st = EvaluatePrepared(call.content());
    // A numeric argument becomes kIncompatibleTypes, and any other failure is passed through
    // unchanged.
    if (st != kResultText) return st == kResultNumber ? kIncompatibleTypes : st;
    // The length in characters times the scale gives a fixed-point number, so 'abc' becomes 3 and
    // FN#SLEN('abc')+1 gives 4.
    n = int64_t(ScratchTop().len) * g_expr.scale;
  }
  return PushNumber(n);
}
Status ZeroCall(const ExprCursor&) {
  return PushNumber(0);
}
Status AtypicalCall(const ExprCursor&) {
  // A stand-in function that pushes its value and fails.
  (void)ScratchPushCopy("oops"_v);
  // The pushed text must not survive as a result; the status becomes the outcome.
  return kAtypicalType;
}
Status CancelCall(const ExprCursor&) {
  // A stand-in function that pushes its value and fails.
  (void)PushNumber(0);
  return kCancelled;
}
std::string g_stored;
Status AccumStore(const ExprCursor& target, Val value, bool) {
  // The target's argument text is joined with the stored value in fixed point, so _#(2)=5 records
  // "2=500".
  g_stored = target.content().str() + "=" + std::to_string(NumberOf(value));
  return 0;
}

TEST_F(ExprTest, BuiltinCalls) {
  ErrDetailSet(Val(), false);
  // An empty entry in slot 19 makes FN$TRIM fail with error 148, and the error detail starts with
  // the call's name.
  ASSERT_TRUE(BuiltinInstall(19, BuiltinEntry{}));
  EXPECT_EQ(Eval("FN$TRIM(' a ')"), "E 148 FEATUREREMOVED");
  EXPECT_EQ(S(ErrDetail()).substr(0, 9), "FN$TRIM()");
  // Slot 0 and any slot above kBuiltinCount are refused.
  EXPECT_FALSE(BuiltinInstall(0, BuiltinEntry{SlenCall, nullptr}));
  EXPECT_FALSE(BuiltinInstall(kBuiltinCount + 1, BuiltinEntry{SlenCall, nullptr}));
  ASSERT_TRUE(BuiltinInstall(3, BuiltinEntry{SlenCall, nullptr}));
  ASSERT_TRUE(BuiltinInstall(7, BuiltinEntry{AtypicalCall, nullptr}));
  ASSERT_TRUE(BuiltinInstall(1, BuiltinEntry{ZeroCall, AccumStore}));
  EXPECT_EQ(Eval("FN#SLEN('abc')+1"), "N 4");
  EXPECT_EQ(Eval("fn#slen('ab'+'cd')"), "N 4");
  EXPECT_EQ(Eval("FN#SLEN(2)"), "E 128 Tipos Incompatibles");
  EXPECT_EQ(Eval("CHK#(1)"), "E 125 Tipo Atipico");
  // In an assignment, CHK#'s failure shows as incompatible types rather than error 125.
  EXPECT_EQ(Eval("N=CHK#(1)"), "E 128 Tipos Incompatibles");
  EXPECT_EQ(Eval("_#(2)=5"), "N 5");
  EXPECT_EQ(g_stored, "2=500");
  // FN#SLEN has no store routine, so assigning to it is a syntax error.
  EXPECT_EQ(Eval("FN#SLEN('x')=5"), "E 147 SINTAXERROR");
  // A cancel stops the operators after it as well as the statements.
  ASSERT_TRUE(BuiltinInstall(31, BuiltinEntry{CancelCall, nullptr}));
  EXPECT_EQ(Eval("IER()+1;A=5"), "E 122 Cancelado por el usuario");
  EXPECT_EQ(Eval("A=IER()"), "E 122 Cancelado por el usuario");
  // The cancel stopped the statement A=5 before it ran, so A still reads 0.
  EXPECT_EQ(Eval("A"), "N 0");
}

}  // namespace
}  // namespace orv
