// The entry points of evaluation.
#include "expr/execute.h"

#include "core/scratch.h"
#include "core/status.h"
#include "expr/eval.h"
#include "expr/exprfile.h"
#include "expr/fixed.h"
#include "expr/numtext.h"
#include "expr/state.h"

namespace orv {

// Returns 1 (true) or 0 (false), or a status of 122 or more from Evaluate. An empty, valid text is
// true without being evaluated. A text result is always false, and a number is true when it is not
// zero.
Status EvalCondition(Val text) {
  if (text.ok() && text.len == 0) return 1;
  // The scope drops whatever Evaluate pushed once the function returns, so the caller's scratch
  // stack is left as it was.
  ScratchScope scope;
  Status st = Evaluate(text);
  if (st == kResultText) return 0;
  if (st != kResultNumber) return st;
  return NumberOf(ScratchTop()) != 0 ? 1 : 0;
}

// A text result and a failing status both read as 0, the same as a real zero.
int64_t EvalNumber(Val text) {
  ScratchScope scope;
  return Evaluate(text) == kResultNumber ? NumberOf(ScratchTop()) : 0;
}

int16_t EvalInteger(Val text) {
  ScratchScope scope;
  if (Evaluate(text) != kResultNumber) return 0;
  int16_t v = 0;
  // NumberToInteger divides by g_expr.scale and reports a result outside 16 bits. That case is
  // recorded once in ExpExec as a calculation error, with the expression as detail, and reads as
  // 0.
  if (NumberToInteger(NumberOf(ScratchTop()), g_expr.scale, &v)) {
    ErrRecord(ErrMode::kFirst, kAreaExpExec, kExpCalcError, 0);
    ErrDetailSet(text, true);
    return 0;
  }
  return v;
}

Val EvalText(Val text) {
  ScratchScope scope;
  Status st = Evaluate(text);
  // scope.Return keeps the value past the scope's release. A failing status becomes an error value
  // that carries it.
  if (st == kResultText) return scope.Return(ScratchTop());
  if (st != kResultNumber) return ValError(st);
  return scope.Return(NumberToText(NumberOf(ScratchTop()), g_expr.precis));
}

Status Execute(Val text) {
  ScratchScope scope;
  Status st = Evaluate(text);
  // Only statuses of kSerious or more reach the caller. Text and number results, and lesser
  // statuses, become kOk.
  return st >= kSerious ? st : kOk;
}

Status ExecuteFile(Val name, bool report_missing) {
  ScratchScope scope;
  Status st = ReadExpressionFile(name);
  // A file that is read without error but holds nothing counts as not found. With report_missing
  // false it is then skipped quietly.
  if (!st && ScratchTop().len == 0) st = kFileNotFound;
  if (st == kFileNotFound) {
    if (!report_missing) return kOk;
    ErrRecord(ErrMode::kFirst, kAreaExpExec, st, 0);
    return ErrReport(st, name, true);
  }
  if (st) return st;
  return Execute(ScratchTop());
}

Status TaskExpEval(Val params) {
  return Execute(params);
}

}  // namespace orv
