// Building prepared forms: the operator structure of each sub-expression worked out once.
//
// The builder walks the tokens exactly as the text evaluator's precedence climbing does
// (eval.cpp: ReadOperand, Climb, RightOperand), but emits a step where the evaluator would
// fetch a value or apply an operator. It gives up on a sub-expression wherever the evaluator
// would depend on something a program does not model; the text evaluator then runs from
// there.
#include "expr/form.h"

#include <cassert>

#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "expr/cursor.h"
#include "expr/eval.h"
#include "expr/prepare.h"
#include "expr/state.h"
#include "expr/tokens.h"

namespace orv {

namespace {

// The groups a program follows inside each other.
constexpr int kMaxGroups = 16;

enum class Type : uint8_t { kNumber, kText };

using Tokens = std::vector<ExprCursor>;

class Builder {
 public:
  explicit Builder(ExprForm* f) : f_(f) {}

  // Builds the segments of the prepared text.
  void Build();

 private:
  bool Cut(Val text, Tokens* out);
  bool Segment(const Tokens& t, size_t* i, FormSegment* seg);
  bool Operand(const ExprCursor& c, Type* type);
  bool Group(const ExprCursor& c, Type* type);
  // The index of the token whose operator ends what was applied, or -1 to give up.
  long Climb(const Tokens& t, size_t i, uint8_t min, Type* left);
  long RightOperand(const Tokens& t, size_t i, Type* right);
  bool Apply(uint8_t op, Type* left, Type right, size_t right_steps);
  bool Push(FormStep::Kind kind, uint16_t arg);
  bool Ref(const ExprCursor& c, VarKind kind, uint16_t* arg);
  bool Literal(const ExprCursor& c, uint16_t* arg);
  bool Constant(const ExprCursor& c, uint16_t* arg);
  uint16_t Offset(const char* p) const { return uint16_t(p - f_->text.data()); }

  ExprForm* f_;
  uint16_t stack_ = 0;
  size_t segment_first_ = 0;  // the first step of the segment being built
  int groups_ = 0;
  uint32_t tokens_ = 0;
};

// A variable the program may bind: a plain name, neither a system name (served by the name
// hook) nor a read-only constant such as .lf$.
bool PlainVariable(const ExprCursor& c) {
  Val name = c.token();
  return (c.cls & kClsVar) && !(c.cls & (kClsField | kClsIndexed | kClsCall)) && name.len &&
         name.ptr[0] != '_' && name.ptr[0] != '.';
}

bool Builder::Cut(Val text, Tokens* out) {
  ExprCursor c = CursorOver(text);
  for (;;) {
    NextToken(&c);
    out->push_back(c);
    if (c.next >= text.len && c.op == kOpNone) break;
  }
  tokens_ += uint32_t(out->size());
  return true;
}

bool Builder::Push(FormStep::Kind kind, uint16_t arg) {
  if (stack_ >= kFormStackSize) return false;
  ++stack_;
  f_->steps.push_back(FormStep{kind, 0, FormStep::kInt, FormStep::kNumOp, arg, 0});
  return true;
}

bool Builder::Ref(const ExprCursor& c, VarKind kind, uint16_t* arg) {
  FormRef r;
  r.off = Offset(c.text + c.start);
  r.len = c.tok_len;
  r.kind = kind;
  r.cls = c.cls;
  *arg = uint16_t(f_->refs.size());
  f_->refs.push_back(r);
  return f_->refs.size() < kNone;
}

// A text literal, converted once.
bool Builder::Literal(const ExprCursor& c, uint16_t* arg) {
  ScratchScope scope;
  Val v = TextLiteralValue(c.token());
  if (!v.ok()) return false;
  *arg = uint16_t(f_->texts.size());
  f_->texts.push_back(Span{uint16_t(f_->pool.size()), v.len});
  f_->pool.append(v.ptr, v.len);
  return f_->texts.size() < kNone;
}

bool Builder::Constant(const ExprCursor& c, uint16_t* arg) {
  FormConst k;
  k.off = Offset(c.text + c.start);
  k.len = c.tok_len;
  *arg = uint16_t(f_->consts.size());
  f_->consts.push_back(k);
  return f_->consts.size() < kNone;
}

bool Builder::Operand(const ExprCursor& c, Type* type) {
  if (c.status) return false;
  uint16_t cls = c.cls;
  if (cls & kClsGroup) return Group(c, type);
  if (c.tok_len == 0 || (cls & (kClsIndexed | kClsCall))) return false;
  uint16_t arg = 0;
  if (cls & kClsField) {
    *type = cls & kClsText ? Type::kText : Type::kNumber;
    return Ref(c, kKindNone, &arg) && Push(FormStep::kField, arg);
  }
  if (cls & kClsVar) {
    if (!PlainVariable(c)) return false;
    VarKind kind = VarTokenKind(cls);
    *type = kind == kKindText ? Type::kText : Type::kNumber;
    FormStep::Kind step = kind == kKindText  ? FormStep::kText
                          : kind == kKindNum ? FormStep::kNum
                                             : FormStep::kInt;
    return Ref(c, kind, &arg) && Push(step, arg);
  }
  if (cls & kClsText) {
    *type = Type::kText;
    return Literal(c, &arg) && Push(FormStep::kLiteral, arg);
  }
  if (cls != 0) return false;
  *type = Type::kNumber;
  return Constant(c, &arg) && Push(FormStep::kConst, arg);
}

// A group is its inner expression when that is one sub-expression without assignment.
bool Builder::Group(const ExprCursor& c, Type* type) {
  Val inner = c.content();
  if (inner.len == 0 || groups_ >= kMaxGroups) return false;
  ++groups_;
  Tokens t;
  bool ok = Cut(inner, &t) && Operand(t[0], type);
  long last = ok ? Climb(t, 0, 0, type) : -1;
  --groups_;
  return last >= 0 && size_t(last) + 1 == t.size() && t[size_t(last)].next >= inner.len;
}

bool Builder::Apply(uint8_t op, Type* left, Type right, size_t right_steps) {
  if (*left != right) return false;
  --stack_;
  if (right == Type::kText && op != kOpAdd && !(op >= kOpGt && op <= kOpNe)) return false;
  // A right operand that is one variable, literal or constant is read by the operator's own
  // step.
  FormStep::Kind kind = right == Type::kNumber ? FormStep::kNumOp : FormStep::kTextOp;
  uint16_t arg = 0;
  if (f_->steps.size() == right_steps + 1) {
    const FormStep& last = f_->steps.back();
    FormStep::Kind fused = last.kind == FormStep::kInt       ? FormStep::kNumOpInt
                           : last.kind == FormStep::kNum     ? FormStep::kNumOpNum
                           : last.kind == FormStep::kConst   ? FormStep::kNumOpConst
                           : last.kind == FormStep::kLiteral ? FormStep::kTextOpLiteral
                                                             : kind;
    if (fused != kind) {
      kind = fused;
      arg = last.arg;
      f_->steps.pop_back();
    }
  }
  FormStep step{kind, op, FormStep::kInt, FormStep::kNumOp, arg, 0};
  // And a left operand that is one variable too: a left operand whose last step pushes a
  // value is that value alone.
  bool right_read =
      kind == FormStep::kNumOpInt || kind == FormStep::kNumOpNum || kind == FormStep::kNumOpConst;
  if (right_read && f_->steps.size() > segment_first_) {
    const FormStep& last = f_->steps.back();
    if (last.kind == FormStep::kInt || last.kind == FormStep::kNum) {
      step = FormStep{FormStep::kNumPair, op, last.kind, kind, arg, last.arg};
      f_->steps.pop_back();
    }
  }
  f_->steps.push_back(step);
  if (right == Type::kText && op != kOpAdd) *left = Type::kNumber;
  return true;
}

long Builder::Climb(const Tokens& t, size_t i, uint8_t min, Type* left) {
  while (t[i].op != kOpNone && t[i].prec >= min) {
    if (t[i].op == kOpAssign) return -1;
    Type right;
    size_t steps = f_->steps.size();
    long j = RightOperand(t, i, &right);
    if (j < 0 || !Apply(t[i].op, left, right, steps)) return -1;
    i = size_t(j);
  }
  return long(i);
}

long Builder::RightOperand(const Tokens& t, size_t i, Type* right) {
  size_t j = i + 1;
  if (j >= t.size() || !Operand(t[j], right)) return -1;
  while (t[j].prec > t[i].prec) {
    long k = Climb(t, j, t[j].prec, right);
    if (k < 0) return -1;
    j = size_t(k);
  }
  return long(j);
}

bool Builder::Segment(const Tokens& t, size_t* i, FormSegment* seg) {
  const ExprCursor& first = t[*i];
  seg->start = first.start;
  seg->first = uint32_t(f_->steps.size());
  segment_first_ = f_->steps.size();
  stack_ = 0;
  Type type;
  long last;
  if (first.op == kOpAssign) {
    uint16_t arg = 0;
    if (first.status || !PlainVariable(first)) return false;
    last = RightOperand(t, *i, &type);
    if (last < 0 || t[size_t(last)].op != kOpNone) return false;
    if (bool(first.cls & kClsText) != (type == Type::kText)) return false;
    if (!Ref(first, VarTokenKind(first.cls), &arg)) return false;
    seg->store = arg;
  } else {
    if (!Operand(first, &type)) return false;
    last = Climb(t, *i, 0, &type);
    if (last < 0) return false;
  }
  assert(t[size_t(last)].op == kOpNone);
  seg->count = uint32_t(f_->steps.size()) - seg->first;
  seg->text = type == Type::kText;
  *i = size_t(last) + 1;
  return true;
}

void Builder::Build() {
  Val text(f_->text.data(), uint16_t(f_->text.size()));
  Tokens t;
  Cut(text, &t);
  size_t i = 0;
  while (i < t.size()) {
    FormSegment seg;
    size_t steps = f_->steps.size(), refs = f_->refs.size();
    if (!Segment(t, &i, &seg)) {
      f_->rest = t[i].start;
      f_->steps.resize(steps);
      f_->refs.resize(refs);
      break;
    }
    f_->segments.push_back(seg);
  }
  // Each token can nest a climb and an operand read; groups add their own evaluation.
  uint32_t depth = 3 * tokens_ + 4;
  f_->depth = uint16_t(depth < kNone ? depth : kNone);
}

}  // namespace

void ExprFormInit(Val text, ExprForm* form) {
  assert(text.ok());
  form->source.assign(text.ptr, text.len);
  form->built = false;
  form->ready = false;
}

void ExprFormBuild(ExprForm* form) {
  assert(form->active == 0);
  ExprForm& f = *form;
  std::string source = std::move(f.source);
  f = ExprForm{};
  f.source = std::move(source);
  f.built = true;
  // Building leaves the error record and detail as they were: the evaluation reports.
  uint32_t recorded = ErrRecorded();
  std::string detail(ErrDetail().sv());
  {
    ScratchScope scope;
    Val prepared;
    f.prepare_status = ExprPrepare(Val(f.source.data(), uint16_t(f.source.size())), &prepared);
    if (!f.prepare_status) {
      f.text.assign(prepared.ptr, prepared.len);
      Builder(&f).Build();
      f.ready = !f.segments.empty();
    }
  }
  ErrRecord(ErrMode::kAlways, uint16_t(recorded >> 16), Status(recorded & 0xFFFF), 0);
  ErrDetailSet(Val(detail.data(), uint16_t(detail.size())), false);
}

}  // namespace orv
