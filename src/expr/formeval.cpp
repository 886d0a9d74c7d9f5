// Evaluating prepared forms, and the cache of forms behind Evaluate.
#include <cassert>

#include "core/scratch.h"
#include "core/status.h"
#include "expr/eval.h"
#include "expr/fixed.h"
#include "expr/form.h"
#include "expr/numtext.h"
#include "expr/operators.h"
#include "expr/state.h"
#include "expr/sysvars.h"
#include "expr/tokens.h"

namespace orv {

namespace {

// A value of a program: a number, or a text (not an error value). Left uninitialised: the
// steps write each slot before reading it.
struct Value {
  int64_t n;
  const char* ptr;
  uint16_t len;
  Val text() const { return Val(ptr, len); }
  void set(Val v) {
    ptr = v.ptr;
    len = v.len;
  }
};

constexpr uint16_t kStackSize = 16;

// Counts an evaluation of a form for as long as it lives.
class FormUse {
 public:
  explicit FormUse(ExprForm* f) : f_(f) { ++f_->active; }
  ~FormUse() { --f_->active; }
  FormUse(const FormUse&) = delete;
  FormUse& operator=(const FormUse&) = delete;

 private:
  ExprForm* f_;
};

// The literal's value for the _PRECIS in force, converted as the evaluator converts it.
Status ConstantValue(const ExprForm& f, FormConst* k, int64_t* out) {
  if (k->precis != g_expr.precis) {
    k->status = NumberLiteralValue(Val(f.text.data() + k->off, k->len), &k->value);
    k->precis = g_expr.precis;
  }
  *out = k->value;
  return k->status;
}

// The number of a variable the form refers to, kNone when there is none.
inline uint16_t Bound(ExprForm* f, FormRef& r) {
  if (VarBindingHolds(r.bind, g_expr.var_removals, g_expr.var_creations)) return r.bind.number;
  return VarBound(&r.bind, Val(f->text.data() + r.off, r.len), r.kind);
}

// Applies a numeric operator in place: the common ones here, the others by NumericOp. False
// on the statuses NumericOp would give.
inline bool Numeric(uint8_t op, int64_t* l, int64_t r, int precis, int64_t scale) {
  switch (op) {
    case kOpAdd:
      return !__builtin_add_overflow(*l, r, l);
    case kOpSub:
      return !__builtin_sub_overflow(*l, r, l);
    case kOpGt:
      *l = *l > r ? scale : 0;
      return true;
    case kOpLt:
      *l = *l < r ? scale : 0;
      return true;
    case kOpEq:
      *l = *l == r ? scale : 0;
      return true;
    case kOpGe:
      *l = *l >= r ? scale : 0;
      return true;
    case kOpLe:
      *l = *l <= r ? scale : 0;
      return true;
    case kOpNe:
      *l = *l != r ? scale : 0;
      return true;
    default:
      return NumericOp(op, *l, r, precis, l) == kOk;
  }
}

// Reads a field as the evaluator does, provided its type is still the one the form was
// built with (else the form is built again next time).
bool ReadField(ExprForm* f, const FormRef& r, Value* out) {
  Val name(f->text.data() + r.off, r.len);
  if (FieldClass(name) != r.cls) {
    f->stale = true;
    return false;
  }
  Val v = g_expr.hooks.fields.read ? g_expr.hooks.fields.read(name) : Val();
  if (!v.ok()) return false;
  if (r.cls & kClsText) {
    out->set(v);
    return true;
  }
  return TextToNumber(v, g_expr.precis, &out->n) == kOk;
}

// Applies a text operator in place; false on the statuses TextOp would give.
bool Text(uint8_t op, Value* l, Val r, int64_t scale) {
  if (op == kOpAdd) {
    Val v = ValConcat(l->text(), r);
    if (!v.ok()) return false;
    l->set(v);
    return true;
  }
  bool holds = false;
  bool patterns = !SysTestBits(kSysAuxStat, kAuxNoPatterns);
  if (TextCompare(op, l->text(), r, patterns, &holds)) return false;
  l->n = holds ? scale : 0;
  return true;
}

// Runs the steps of a segment and leaves its value in *out: false, with nothing changed but
// the scratch stack above the caller's mark, where the text evaluator must take over. Always
// inlined: a statement is often a step or two, and the call would cost as much.
[[gnu::always_inline]] inline bool RunSteps(ExprForm* f, const FormSegment& seg, Value* out) {
  Value stack[kStackSize];
  uint16_t sp = 0;
  const int precis = g_expr.precis;
  const int64_t scale = g_expr.scale;
  FormRef* refs = f->refs.data();
  const FormStep* step = f->steps.data() + seg.first;
  const FormStep* end = step + seg.count;
  // The values of variables and literals, by number.
  auto integer = [f, refs, scale](uint16_t arg) {
    uint16_t n = Bound(f, refs[arg]);
    return n == kNone ? 0 : int64_t(IntVarGet(n)) * scale;
  };
  auto numeric = [f, refs](uint16_t arg) {
    uint16_t n = Bound(f, refs[arg]);
    return n == kNone ? 0 : NumVarGet(n);
  };
  auto literal = [f](uint16_t arg) {
    const Span& span = f->texts[arg];
    return Val(f->pool.data() + span.off, span.len);
  };
  for (; step < end; ++step) {
    const FormStep& s = *step;
    int64_t right;
    switch (s.kind) {
      case FormStep::kInt:
        stack[sp++].n = integer(s.arg);
        break;
      case FormStep::kNum:
        stack[sp++].n = numeric(s.arg);
        break;
      case FormStep::kText: {
        uint16_t n = Bound(f, refs[s.arg]);
        stack[sp++].set(n == kNone ? Val() : TextVarGet(n));
        break;
      }
      case FormStep::kField:
        if (!ReadField(f, refs[s.arg], &stack[sp++])) return false;
        break;
      case FormStep::kConst:
        if (ConstantValue(*f, &f->consts[s.arg], &stack[sp++].n)) return false;
        break;
      case FormStep::kLiteral:
        stack[sp++].set(literal(s.arg));
        break;
      case FormStep::kNumOp:
        --sp;
        if (!Numeric(s.op, &stack[sp - 1].n, stack[sp].n, precis, scale)) return false;
        break;
      case FormStep::kNumOpInt:
        if (!Numeric(s.op, &stack[sp - 1].n, integer(s.arg), precis, scale)) return false;
        break;
      case FormStep::kNumOpNum:
        if (!Numeric(s.op, &stack[sp - 1].n, numeric(s.arg), precis, scale)) return false;
        break;
      case FormStep::kNumOpConst:
        if (ConstantValue(*f, &f->consts[s.arg], &right)) return false;
        if (!Numeric(s.op, &stack[sp - 1].n, right, precis, scale)) return false;
        break;
      case FormStep::kNumPair: {
        int64_t left = s.left == FormStep::kInt ? integer(s.left_arg) : numeric(s.left_arg);
        if (s.right == FormStep::kNumOpInt) {
          right = integer(s.arg);
        } else if (s.right == FormStep::kNumOpNum) {
          right = numeric(s.arg);
        } else if (ConstantValue(*f, &f->consts[s.arg], &right)) {
          return false;
        }
        if (!Numeric(s.op, &left, right, precis, scale)) return false;
        stack[sp++].n = left;
        break;
      }
      case FormStep::kTextOp:
        --sp;
        if (!Text(s.op, &stack[sp - 1], stack[sp].text(), scale)) return false;
        break;
      case FormStep::kTextOpLiteral:
        if (!Text(s.op, &stack[sp - 1], literal(s.arg), scale)) return false;
        break;
    }
  }
  assert(sp == 1);
  // Only the part that was written: copying the whole slot right after a part of it was
  // stored would stall on reading it back.
  if (seg.text)
    out->set(stack[0].text());
  else
    out->n = stack[0].n;
  return true;
}

// Assigns a segment's value to its variable as VarAssign does: a number, or a text on top of
// the scratch stack. False, with nothing assigned, where the text evaluator must take over.
bool Store(ExprForm* f, const FormSegment& seg, const Value& v) {
  FormRef& r = f->refs[seg.store];
  uint16_t n = Bound(f, r);
  if (n == kNone) return false;  // the evaluator creates it
  if (r.kind == kKindText) return TextVarSet(n, v.text()) == kOk;
  if (r.kind == kKindNum) return NumVarSet(n, v.n) == kOk;
  int16_t i;
  if (NumberToInteger(v.n, g_expr.scale, &i)) return false;
  return IntVarSet(n, i) == kOk;
}

// Runs a segment and assigns its value; false where the text evaluator must take over. A
// text is left alone above `base`; so is a number, unless `number` asks for it there.
bool RunSegment(ExprForm* f, const FormSegment& seg, uint16_t base, int64_t* number) {
  Value v;
  {
    // The level the text evaluator's own evaluation of the text would take.
    ExprNesting nest;
    if (!RunSteps(f, seg, &v)) return false;
  }
  if (seg.text) {
    // A value made by the program is on top already; others are copied there.
    bool in_place = ScratchMark() == base + 1;
    if (in_place) {
      Val top = ScratchTop();
      in_place = top.ptr == v.ptr && top.len == v.len;
    }
    if (!in_place) {
      Val kept = ScratchReturn(base, v.text());
      if (!kept.ok()) return false;
      v.set(kept);
    }
  } else {
    if (ScratchMark() != base) ScratchRelease(base);
    if (number)
      *number = v.n;
    else if (PushNumber(v.n))
      return false;
  }
  return seg.store == kNone || Store(f, seg, v);
}

// Evaluates the form's program and its rest. With `number`, the value of a program's last
// segment that is a number is set there instead of pushed, and the stack is left as it was.
Status Run(ExprForm* f, int64_t* number) {
  Val text(f->text.data(), uint16_t(f->text.size()));
  if (f->segments.empty() || g_expr.depth + f->depth > kMaxExprDepth) return EvaluatePrepared(text);
  uint16_t base = ScratchMark();
  int64_t discarded;
  const FormSegment* last = &f->segments.back();
  for (const FormSegment& seg : f->segments) {
    // The values of all but the last segment are discarded.
    bool final = &seg == last && f->rest == kNone;
    if (!RunSegment(f, seg, base, final ? number : &discarded)) {
      ScratchRelease(base);
      return EvaluatePreparedFrom(text, seg.start);
    }
  }
  if (f->rest != kNone) {
    ScratchRelease(base);
    return EvaluatePreparedFrom(text, f->rest);
  }
  return last->text ? kResultText : kResultNumber;
}

// Evaluates as ExprFormEvaluate does (see Run for `number`).
Status EvaluateForm(ExprForm* f, int64_t* number) {
  if (g_expr.eval_path == EvalPath::kText)
    return EvaluateText(Val(f->source.data(), uint16_t(f->source.size())));
  if ((!f->built || f->stale) && f->active == 0) ExprFormBuild(f);
  FormUse use(f);
  if (f->prepare_status) return EvaluateText(Val(f->source.data(), uint16_t(f->source.size())));
  return Run(f, number);
}

}  // namespace

Status ExprFormEvaluate(ExprForm* f) {
  return EvaluateForm(f, nullptr);
}

Status ExprFormNumber(ExprForm* f, int64_t* number) {
  uint16_t mark = ScratchMark();
  *number = 0;
  Status st = EvaluateForm(f, number);
  if (ScratchMark() != mark) {
    if (st == kResultNumber) *number = NumberOf(ScratchTop());
    ScratchRelease(mark);
  }
  if (st != kResultNumber) *number = 0;
  return st;
}

Status ExprFormEvaluateText(Val text) {
  assert(text.ok());
  if (!g_expr.forms) g_expr.forms = std::make_unique<ExprFormCache>();
  uint64_t h = NameHash{}(text.sv());
  ExprFormCache::Entry& e = g_expr.forms->entries[(h ^ (h >> 32)) % ExprFormCache::kEntries];
  if (e.form && e.form->source == text.sv()) return ExprFormEvaluate(e.form.get());
  bool again = e.seen == text.sv() || g_expr.eval_path == EvalPath::kFormsAlways;
  if (!again || (e.form && e.form->active)) {
    e.seen.assign(text.ptr, text.len);
    return EvaluateText(text);
  }
  // Met again: worth a form.
  e.seen.clear();
  if (!e.form) e.form = std::make_unique<ExprForm>();
  ExprFormInit(text, e.form.get());
  return ExprFormEvaluate(e.form.get());
}

}  // namespace orv
