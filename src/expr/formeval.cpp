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

// Binds the variable refs again and converts the constants for the _PRECIS in force, when
// the store or _PRECIS changed since the form was last brought up to date.
[[gnu::noinline]] void Resync(ExprForm* f) {
  for (FormRef& r : f->refs)
    if (r.kind != kKindNone) VarBound(&r.bind, Val(f->text.data() + r.off, r.len), r.kind);
  if (f->precis != g_expr.precis) {
    for (FormConst& k : f->consts)
      k.status = NumberLiteralValue(Val(f->text.data() + k.off, k.len), &k.value);
  }
  f->removals = g_expr.var_removals;
  f->creations = g_expr.var_creations;
  f->precis = g_expr.precis;
}

inline void Sync(ExprForm* f) {
  if (f->removals != g_expr.var_removals || f->creations != g_expr.var_creations ||
      f->precis != g_expr.precis)
    Resync(f);
}

// Applies a numeric operator in place: the common ones here, the others by NumericOp. False
// on the statuses NumericOp would give.
[[gnu::always_inline]] inline bool Numeric(uint8_t op, int64_t* l, int64_t r, int precis,
                                           int64_t scale) {
  switch (op) {
    case kOpAdd:
      return !__builtin_add_overflow(*l, r, l);
    case kOpSub:
      return !__builtin_sub_overflow(*l, r, l);
    case kOpMul: {
      int64_t product;
      if (__builtin_mul_overflow(*l, r, &product)) return NumericOp(op, *l, r, precis, l) == kOk;
      *l = RoundedDivByScale(product, precis);
      return true;
    }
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
    f->ready = false;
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
  Value stack[kFormStackSize];
  uint16_t sp = 0;
  const int precis = g_expr.precis;
  const int64_t scale = g_expr.scale;
  const FormRef* refs = f->refs.data();
  const FormConst* consts = f->consts.data();
  const FormStep* step = f->steps.data() + seg.first;
  const FormStep* end = step + seg.count;
  // The values of variables and literals, by number (the form is in sync, see Sync).
  auto integer = [refs, scale](uint16_t arg) {
    uint16_t n = refs[arg].bind.number;
    return n == kNone ? 0 : int64_t(IntVarGet(n)) * scale;
  };
  auto numeric = [refs](uint16_t arg) {
    uint16_t n = refs[arg].bind.number;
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
        uint16_t n = refs[s.arg].bind.number;
        stack[sp++].set(n == kNone ? Val() : TextVarGet(n));
        break;
      }
      case FormStep::kField:
        if (!ReadField(f, refs[s.arg], &stack[sp++])) return false;
        // The field's hook may have changed the store.
        Sync(f);
        break;
      case FormStep::kConst:
        if (consts[s.arg].status) return false;
        stack[sp++].n = consts[s.arg].value;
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
        if (consts[s.arg].status) return false;
        if (!Numeric(s.op, &stack[sp - 1].n, consts[s.arg].value, precis, scale)) return false;
        break;
      case FormStep::kNumPair: {
        int64_t left = s.left == FormStep::kInt ? integer(s.left_arg) : numeric(s.left_arg);
        if (s.right == FormStep::kNumOpInt) {
          right = integer(s.arg);
        } else if (s.right == FormStep::kNumOpNum) {
          right = numeric(s.arg);
        } else if (consts[s.arg].status) {
          return false;
        } else {
          right = consts[s.arg].value;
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
  const FormRef& r = f->refs[seg.store];
  uint16_t n = r.bind.number;
  if (n == kNone) return false;  // the evaluator creates it
  if (r.kind == kKindText) return TextVarSet(n, v.text()) == kOk;
  if (r.kind == kKindNum) return NumVarSet(n, v.n) == kOk;
  // NumberToInteger, with the division by the scale as a constant.
  int64_t i = RoundedDivByScale(v.n, g_expr.precis);
  if (i < INT16_MIN || i > INT16_MAX) return false;
  return IntVarSet(n, i) == kOk;
}

// Runs a segment and assigns its value; false where the text evaluator must take over. A
// text is left alone above `base`; so is a number, unless `number` asks for it there.
[[gnu::always_inline]] inline bool RunSegment(ExprForm* f, const FormSegment& seg, uint16_t base,
                                              int64_t* number) {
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

// The text evaluator from the sub-expression at `from` on, with the scratch stack used as
// Evaluate uses it (the prepared text copied below the value), so that running out of it
// happens at the same point.
[[gnu::noinline]] Status FromText(ExprForm* f, uint16_t from) {
  uint16_t mark = ScratchMark();
  Val copy = ValCopy(Val(f->text.data(), uint16_t(f->text.size())));
  if (!copy.ok()) {
    ScratchRelease(mark);
    return EvaluateText(Val(f->source.data(), uint16_t(f->source.size())));
  }
  Status st = EvaluatePreparedFrom(copy, from);
  ScratchReturn(mark, ScratchTop());
  return st;
}

// Evaluates the form's program and its rest. With `number`, the value of a program's last
// segment that is a number is set there instead of pushed, and the stack is left as it was.
// The form is ready (see ExprForm::ready).
[[gnu::always_inline]] inline Status Run(ExprForm* f, int64_t* number) {
  // The bound on nesting also bounds the scratch entries the text evaluator would use: with
  // fewer left, it may run out where a program does not.
  if (g_expr.depth + f->depth > kMaxExprDepth || ScratchRoom(f->depth)) return FromText(f, 0);
  Sync(f);
  uint16_t base = ScratchMark();
  const FormSegment* seg = f->segments.data();
  const FormSegment* last = seg + f->segments.size() - 1;
  // The values of all but the last segment are discarded.
  int64_t discarded;
  for (; seg < last; ++seg) {
    if (!RunSegment(f, *seg, base, &discarded)) break;
  }
  if (seg == last && RunSegment(f, *seg, base, f->rest == kNone ? number : &discarded)) {
    if (f->rest == kNone) return last->text ? kResultText : kResultNumber;
    seg = nullptr;
  }
  ScratchRelease(base);
  return FromText(f, seg ? seg->start : f->rest);
}

// EvaluateForm for a form that is not ready: built first when it can be.
[[gnu::noinline]] Status EvaluateUnready(ExprForm* f, int64_t* number) {
  if ((!f->built || f->stale) && f->active == 0) ExprFormBuild(f);
  FormUse use(f);
  if (f->prepare_status) return EvaluateText(Val(f->source.data(), uint16_t(f->source.size())));
  if (f->segments.empty()) return FromText(f, 0);
  return Run(f, number);
}

// Evaluates as ExprFormEvaluate does (see Run for `number`).
[[gnu::always_inline]] inline Status EvaluateForm(ExprForm* f, int64_t* number) {
  if (g_expr.eval_path == EvalPath::kText)
    return EvaluateText(Val(f->source.data(), uint16_t(f->source.size())));
  if (!f->ready) return EvaluateUnready(f, number);
  FormUse use(f);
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
