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

struct Value {
  int64_t n = 0;
  Val t;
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
    out->t = v;
    return true;
  }
  return TextToNumber(v, g_expr.precis, &out->n) == kOk;
}

// Runs the steps of a segment and leaves its value in *out: false, with nothing changed but
// the scratch stack above the caller's mark, where the text evaluator must take over.
bool RunSteps(ExprForm* f, const FormSegment& seg, Value* out) {
  Value stack[kStackSize];
  uint16_t sp = 0;
  const char* text = f->text.data();
  const int precis = g_expr.precis;
  const int64_t scale = g_expr.scale;
  for (uint32_t k = seg.first; k < seg.first + seg.count; ++k) {
    const FormStep& s = f->steps[k];
    switch (s.kind) {
      case FormStep::kInt:
      case FormStep::kNum:
      case FormStep::kText: {
        FormRef& r = f->refs[s.arg];
        uint16_t n = VarBound(&r.bind, Val(text + r.off, r.len), r.kind);
        Value& v = stack[sp++];
        if (s.kind == FormStep::kText)
          v.t = n == kNone ? Val() : TextVarGet(n);
        else if (s.kind == FormStep::kNum)
          v.n = n == kNone ? 0 : NumVarGet(n);
        else
          v.n = n == kNone ? 0 : int64_t(IntVarGet(n)) * scale;
        break;
      }
      case FormStep::kField:
        if (!ReadField(f, f->refs[s.arg], &stack[sp++])) return false;
        break;
      case FormStep::kConst:
        if (ConstantValue(*f, &f->consts[s.arg], &stack[sp++].n)) return false;
        break;
      case FormStep::kLiteral: {
        const Span& span = f->texts[s.arg];
        stack[sp++].t = Val(f->pool.data() + span.off, span.len);
        break;
      }
      case FormStep::kNumOp: {
        --sp;
        if (NumericOp(s.op, stack[sp - 1].n, stack[sp].n, precis, &stack[sp - 1].n)) return false;
        break;
      }
      case FormStep::kTextOp: {
        --sp;
        Value& l = stack[sp - 1];
        if (s.op == kOpAdd) {
          l.t = ValConcat(l.t, stack[sp].t);
          if (!l.t.ok()) return false;
          break;
        }
        bool holds = false;
        bool patterns = !SysTestBits(kSysAuxStat, kAuxNoPatterns);
        if (TextCompare(s.op, l.t, stack[sp].t, patterns, &holds)) return false;
        l.n = holds ? scale : 0;
        break;
      }
    }
  }
  assert(sp == 1);
  *out = stack[0];
  return true;
}

// Assigns a segment's value (on top of the scratch stack) to its variable as VarAssign does;
// false, with nothing assigned, where the text evaluator must take over.
bool Store(ExprForm* f, const FormSegment& seg, Val value) {
  FormRef& r = f->refs[seg.store];
  uint16_t n = VarBound(&r.bind, Val(f->text.data() + r.off, r.len), r.kind);
  if (n == kNone) return false;  // the evaluator creates it
  if (r.kind == kKindText) return TextVarSet(n, value) == kOk;
  if (r.kind == kKindNum) return NumVarSet(n, NumberOf(value)) == kOk;
  int16_t i;
  if (NumberToInteger(NumberOf(value), g_expr.scale, &i)) return false;
  return IntVarSet(n, i) == kOk;
}

Status Run(ExprForm* f) {
  Val text(f->text.data(), uint16_t(f->text.size()));
  if (f->segments.empty() || g_expr.depth + f->depth > kMaxExprDepth) return EvaluatePrepared(text);
  uint16_t base = ScratchMark();
  bool is_text = false;
  for (const FormSegment& seg : f->segments) {
    Value v;
    bool ok;
    {
      // The level the text evaluator's own evaluation of the text would take.
      ExprNesting nest;
      ok = RunSteps(f, seg, &v);
    }
    if (ok) {
      Val result = seg.text ? v.t : Val();
      if (!seg.text) {
        ScratchRelease(base);
        ok = PushNumber(v.n) == kOk;
      } else {
        ok = ScratchReturn(base, result).ok();
      }
    }
    if (ok && seg.store != kNone) ok = Store(f, seg, ScratchTop());
    if (!ok) {
      ScratchRelease(base);
      return EvaluatePreparedFrom(text, seg.start);
    }
    is_text = seg.text;
  }
  if (f->rest != kNone) {
    ScratchRelease(base);
    return EvaluatePreparedFrom(text, f->rest);
  }
  return is_text ? kResultText : kResultNumber;
}

}  // namespace

Status ExprFormEvaluate(ExprForm* f) {
  if (g_expr.eval_path == EvalPath::kText)
    return EvaluateText(Val(f->source.data(), uint16_t(f->source.size())));
  if ((!f->built || f->stale) && f->active == 0) ExprFormBuild(f);
  FormUse use(f);
  if (f->prepare_status) return EvaluateText(Val(f->source.data(), uint16_t(f->source.size())));
  return Run(f);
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
