// The prepared form of an expression: built once, evaluated many times.
//
// Building a form prepares the text (prepare.h) and cuts it into its tokens once. Each
// sub-expression that holds only variables, number and text literals, fields, groups and the
// twenty operators, optionally behind one assignment to a variable, becomes a short program
// over typed values: its operator structure is worked out when it is built, its variables are
// bound to their numbers (VarBinding) and its literals converted. Everything else (function
// calls, arrays, system names, empty operands, chains of assignments) is evaluated from the
// text, as is the rest of the expression from the first sub-expression that needs it.
//
// A program only runs where the text evaluator would give the same outcome: whenever a step
// meets anything unusual (a status, a field whose type changed, a variable not yet created,
// an evaluation nested too deeply) before the sub-expression's assignment, nothing has been
// changed yet, and the text evaluator takes the sub-expression over from its start. Values,
// statuses, error texts and details are therefore the text evaluator's in every case.
#ifndef ORVALE_EXPR_FORM_H
#define ORVALE_EXPR_FORM_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/list.h"
#include "core/val.h"
#include "expr/varstore.h"

namespace orv {

// Values a program keeps at once: deeper expressions are evaluated from their text.
inline constexpr uint16_t kFormStackSize = 16;

// One step of a program. Values live on a small stack of typed slots.
struct FormStep {
  enum Kind : uint8_t {
    kInt,      // push the integer variable refs[arg]
    kNum,      // push the numeric variable refs[arg]
    kText,     // push the text variable refs[arg]
    kField,    // push the field refs[arg] (its type checked again)
    kConst,    // push the number literal consts[arg]
    kLiteral,  // push the text literal texts[arg]
    kNumOp,    // apply numeric operator `op` to the two top values
    kTextOp,   // apply text operator `op` to the two top values
    // The same with the right operand read by the step itself.
    kNumOpInt,       // the integer variable refs[arg]
    kNumOpNum,       // the numeric variable refs[arg]
    kNumOpConst,     // the number literal consts[arg]
    kTextOpLiteral,  // the text literal texts[arg]
    // A numeric operator over two operands it reads itself: the variable refs[left_arg] (of
    // kind `left`, kInt or kNum) and the right operand of `right` (kNumOpInt, kNumOpNum or
    // kNumOpConst) numbered `arg`.
    kNumPair,
  };
  Kind kind;
  uint8_t op = 0;
  Kind left = kInt;
  Kind right = kNumOp;
  uint16_t arg = 0;
  uint16_t left_arg = 0;
};

// A variable or field the program reads or assigns: its name in the text and its binding.
struct FormRef {
  uint16_t off = 0;
  uint16_t len = 0;
  VarKind kind = kKindNone;
  uint16_t cls = 0;  // for a field: the class it had when built
  VarBinding bind;
};

// A number literal, converted for the form's `precis`.
struct FormConst {
  uint16_t off = 0;
  uint16_t len = 0;
  Status status = 0;
  int64_t value = 0;
};

// A sub-expression turned into a program: steps [first, first + count) of `steps`, whose
// value is then assigned to the variable refs[store] unless `store` is kNone.
struct FormSegment {
  uint16_t start = 0;  // where it starts in the prepared text
  uint32_t first = 0;
  uint32_t count = 0;
  uint16_t store = kNone;
  bool text = false;  // its value is a text
};

struct ExprForm {
  std::string source;  // the text as written
  // Built at the first evaluation; built again at the next one when a field changed type.
  bool built = false;
  bool stale = false;
  Status prepare_status = 0;  // ExprPrepare's failure, 0 when prepared
  // Built, prepared and up to date, with at least one segment: its program can run.
  bool ready = false;
  std::string text;  // the prepared text
  std::vector<FormSegment> segments;
  // Where the text evaluator takes over after the segments (kNone: nowhere).
  uint16_t rest = kNone;
  // Nesting levels (and scratch entries) an evaluation of the text could use at most; beyond
  // the bound the text evaluator runs, and reports the nesting as it would.
  uint16_t depth = 0;
  std::vector<FormStep> steps;
  std::vector<FormRef> refs;
  std::vector<FormConst> consts;
  std::vector<Span> texts;  // text literals in `pool`
  std::string pool;
  // The store's counts of removals and creations the variable refs were last bound at, and
  // the _PRECIS the constants were converted for: a program checks these once, not at every
  // variable and constant it reads.
  uint32_t removals = 0;
  uint32_t creations = 0;
  int precis = -1;
  // Evaluations of this form in progress (a cache keeps an active form).
  uint16_t active = 0;
};

// Makes a form for an expression text as written (not an error value). The form is built
// when it is first evaluated, so that fields resolve against the dictionary then in use.
void ExprFormInit(Val text, ExprForm* form);
// Builds the form from its text, leaving the error record and detail as they were. A text
// that does not prepare keeps its failure, which evaluating the form reports as Evaluate
// does. The form must not be in use.
void ExprFormBuild(ExprForm* form);

// Evaluates a form exactly as Evaluate(form->source) would: pushes one value and returns 0
// for a number, 1 for a text or a status of 122 or more. With the path kText the text is
// evaluated.
Status ExprFormEvaluate(ExprForm* form);

// The same, for callers that want a number (or only the outcome): a number is set in *number
// (0 for anything else) and the scratch stack is left as it was.
Status ExprFormNumber(ExprForm* form, int64_t* number);

// The small cache through which Evaluate serves texts it meets again: a text seen for the
// second time (with the path kFormsAlways the first time) gets a form, kept until another
// text takes its place.
struct ExprFormCache {
  static constexpr uint16_t kEntries = 64;
  struct Entry {
    std::string seen;  // the text last met at this place, with no form yet
    std::unique_ptr<ExprForm> form;
  };
  Entry entries[kEntries];
};

// Evaluate(text) through the cache.
Status ExprFormEvaluateText(Val text);

}  // namespace orv

#endif  // ORVALE_EXPR_FORM_H
