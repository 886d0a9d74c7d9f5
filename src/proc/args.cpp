// Bracket expansion and arguments.
#include "proc/args.h"

#include <cassert>

#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "data/expand.h"
#include "expr/eval.h"
#include "expr/fixed.h"
#include "expr/form.h"
#include "expr/numtext.h"
#include "expr/state.h"

namespace orv {

// Expands plain brackets with no extra value.
Val StatementExpand(Val text) {
  return TextExpand(text, kExpandPlainBrackets, Val());
}

uint16_t ArgsSplit(Val list, Val seps, Span* spans, uint16_t max) {
  // A blank or whitespace-only list has no fields; any other list has at least one.
  if (TextTrim(list, kTrimBoth).empty()) return 0;
  uint16_t count = 0, start = 0, depth = 0;
  char quote = 0;
  // The loop runs one past the end and treats the end as a separator, so the last field is
  // emitted; "a," gives two fields, the second empty.
  for (uint32_t i = 0; i <= list.len; ++i) {
    char c = i < list.len ? list.ptr[i] : '\0';
    if (i < list.len) {
      // Inside quotes everything, separators and brackets included, is skipped until the same
      // quote character.
      if (quote) {
        if (c == quote) quote = 0;
        continue;
      }
      if (IsQuoteChar(c)) {
        quote = c;
        continue;
      }
      if (c == '(') ++depth;
      // A stray ')' at depth 0 is ignored rather than making depth negative.
      if (c == ')' && depth) --depth;
      if (depth || !CharInSet(seps, c)) continue;
    }
    // Example: "a,(b,c),d" split on "," gives {0,1}, {2,5} for "(b,c)" and {8,1}.
    if (count < max) spans[count] = Span{uint16_t(start), uint16_t(i - start)};
    // Counting goes on past `max` so callers can see that there were too many fields.
    if (count < 0xFFFF) ++count;
    start = uint16_t(i + 1);
  }
  return count;
}

void CallSplit(Val text, CallSpec* spec) {
  uint16_t blank = TextFindChar(text, ' ', kQuoteAware);
  uint16_t head_len = blank == kNone ? text.len : blank;
  Val head = ValHead(text, head_len);
  // Empty fields need not lie in the text.
  auto span = [&text](Val part) {
    // Offsets are relative to `text`.
    return part.len ? Span{uint16_t(part.ptr - text.ptr), part.len} : Span{0, 0};
  };
  auto trimmed = [&span](Val field) { return span(TextTrim(field, kTrimBoth)); };
  spec->entry = trimmed(ListField(head, ',', 1));
  spec->file = trimmed(ListField(head, ',', 2));
  spec->has_local = ListCount(head, ',') >= 3;
  // The local field keeps its spaces, unlike entry and file.
  if (spec->has_local) spec->local = span(ListField(head, ',', 3));
  uint16_t list_off = blank == kNone ? text.len : uint16_t(blank + 1);
  Val list = ValTail(text, list_off);
  spec->count = ArgsSplit(list, ";,"_v, spec->args, kMaxCommandArgs);
  // The count may exceed kMaxCommandArgs, so the loop is bounded; offsets move from the list to
  // the whole text.
  for (uint16_t i = 0; i < spec->count && i < kMaxCommandArgs; ++i) spec->args[i].off += list_off;
}

void LocalNamesSplit(Val text, std::vector<Span>* names) {
  names->clear();
  uint16_t count = ListCount(text, ',');
  for (uint16_t i = 1; i <= count; ++i) {
    Val name = TextTrim(ListField(text, ',', i), kTrimBoth);
    names->push_back(name.len ? Span{uint16_t(name.ptr - text.ptr), name.len} : Span{0, 0});
  }
}

namespace {

// Takes the outcome of argument i's evaluation (its status, its value on top of the stack).
Status TakeArgument(Status st, uint16_t i, CommandArgs* args) {
  // A status at or above kCancelled is a failure, passed on without reading the stack.
  if (st >= kCancelled) return st;
  Val v = ScratchTop();
  args->is_text[i] = st == kResultText;
  if (args->is_text[i]) {
    args->texts[i] = v;
    args->ints[i] = 0;
    return kOk;
  }
  int64_t n = NumberOf(v);
  int64_t whole = 0;
  RoundedDiv(n, g_expr.scale, &whole);
  // The rounded whole number is saturated to int16: 40000 becomes 32767.
  args->ints[i] = int16_t(whole > INT16_MAX ? INT16_MAX : whole < INT16_MIN ? INT16_MIN : whole);
  args->texts[i] = NumberToText(n, g_expr.precis);
  return ValCheck(args->texts[i]);
}

}  // namespace

Status CommandArgsLoad(Val list, CommandArgs* args) {
  Span spans[kMaxCommandArgs];
  uint16_t count = ArgsSplit(list, ","_v, spans, kMaxCommandArgs);
  // Too many fields show only in the count, since ArgsSplit keeps counting past the spans it
  // fills.
  if (count > kMaxCommandArgs) {
    ErrRecord(ErrMode::kFirst, kAreaExecRunTime, kSyntaxError, 0);
    return ErrReport(kSyntaxError, "more than 16 arguments"_v, true);
  }
  args->count = count;
  for (uint16_t i = 0; i < count; ++i) {
    Val arg(list.ptr + spans[i].off, spans[i].len);
    if (Status st = TakeArgument(Evaluate(arg), i, args)) return st;
  }
  return kOk;
}

Status CommandArgsEvaluate(ExprForm* forms, uint16_t count, CommandArgs* args) {
  assert(count <= kMaxCommandArgs);
  args->count = count;
  for (uint16_t i = 0; i < count; ++i)
    if (Status st = TakeArgument(ExprFormEvaluate(&forms[i]), i, args)) return st;
  return kOk;
}

}  // namespace orv
