// The interpreter: runs, statements, GOSUB, CALL and LOCALVARS, the trace.
#include "proc/run.h"

#include <string>

#include "core/files.h"
#include "core/list.h"
#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "core/wholefile.h"
#include "expr/argstack.h"
#include "expr/eval.h"
#include "expr/fixed.h"
#include "expr/form.h"
#include "expr/funcs.h"
#include "expr/numtext.h"
#include "expr/state.h"
#include "expr/sysvars.h"
#include "expr/tokens.h"
#include "expr/varstore.h"
#include "proc/args.h"
#include "proc/chain.h"
#include "proc/env.h"
#include "proc/keywords.h"
#include "proc/load.h"
#include "proc/procedure.h"
#include "proc/state.h"

namespace orv {

namespace {

// Internal flag: no entry label was given, so the environment is restored at the end.
constexpr int kRunRestore = 0x200;

// Window messages are taken before the first statement of a run, after every command and
// CALL (the statements that reach windows, files and other procedures), and otherwise every
// kPollEvery statements: a cancel is still seen within a microsecond of computing, without a
// call per statement.
constexpr uint16_t kPollEvery = 16;

struct Run {
  Procedure* proc = nullptr;
  uint32_t pos = 0;  // the next statement
  uint32_t cur = 0;  // the statement executing, for the error detail
  int flags = 0;
  uint16_t arg_base = 0;  // LOCALVARS takes no argument below it
  uint16_t returns_used = 0;
  uint16_t unpolled = kPollEvery - 1;  // statements since the last poll
  uint32_t returns[kMaxGosubDepth];
  std::string* result = nullptr;  // the caller's, set at END
  std::string last;               // the last expression statement's value, with a result
};

Status RunProcedure(Val entry, Val file, int flags, uint16_t arg_base, std::string* result);

// A failure inside a run: Execute records it with the statement that failed.
Status Fail(Status st, Val detail) {
  return ErrReport(st, detail, true);
}

// The statement's text as it is used: expanded when it holds brackets. Pushed or a view.
Val UsedText(const Run& r, uint32_t n) {
  Val text = r.proc->Text(n);
  return r.proc->statements[n].brackets ? StatementExpand(text) : text;
}

// Evaluates an expression or condition statement; the value is pushed (see Evaluate).
Status EvaluateStatement(const Run& r, uint32_t n) {
  const Statement& s = r.proc->statements[n];
  if (s.forms) return ExprFormEvaluate(&r.proc->forms[s.form]);
  Val text = UsedText(r, n);
  if (Status st = ValCheck(text)) {
    // The empty placeholder of a failed evaluation; the failure is what is returned.
    (void)ScratchPushCopy(Val());
    return st;
  }
  return Evaluate(text);
}

// StatementNumber for a statement evaluated from its text.
[[gnu::noinline]] Status StatementTextNumber(const Run& r, uint32_t n, int64_t* value) {
  ScratchScope scope;
  Status st = EvaluateStatement(r, n);
  *value = st == kResultNumber ? NumberOf(ScratchTop()) : 0;
  return st;
}

// The outcome of an expression or condition statement, with its value when it is a number;
// nothing is left on the scratch stack. Inlined: most statements are a form or two.
[[gnu::always_inline]] inline Status StatementNumber(const Run& r, const Statement& s, uint32_t n,
                                                     int64_t* value) {
  if (s.forms) return ExprFormNumber(&r.proc->forms[s.form], value);
  return StatementTextNumber(r, n, value);
}

// 1 (true) or 0, or a status of 122 or more. An empty condition is true.
[[gnu::always_inline]] inline Status Condition(const Run& r, const Statement& s, uint32_t n) {
  if (s.text_len == 0) return 1;
  int64_t value;
  Status st = StatementNumber(r, s, n, &value);
  if (st == kResultText) return 0;
  if (st != kResultNumber) return st;
  return value != 0 ? 1 : 0;
}

void Trace(const Run& r, uint32_t n) {
  ScratchScope scope;
  Val text = r.proc->Text(n);
  Val line = ValFormat(uint16_t(text.len < 60000 ? text.len + 64 : 65535), "%u\t%.*s %.*s\r\n",
                       unsigned(n + 1), int(KeywordName(r.proc->statements[n].op).len),
                       KeywordName(r.proc->statements[n].op).ptr, int(text.len), text.ptr);
  size_t written = 0;
  // The trace is best effort: a run does not fail for its log.
  if (line.ok()) (void)FileWriteAll(kTraceFile, kFileEnd, line, &written);
}

// LOCALVARS: the names (positions in `text`), from the last to the first, take the arguments
// on top of the argument stack. Names beyond the arguments the caller gave start empty (0), so
// LOCALVARS also declares local variables.
Status TakeArguments(const Run& r, Val text, const std::vector<Span>& names) {
  for (size_t i = names.size(); i-- > 0;) {
    ScratchScope scope;
    Val name(text.ptr + names[i].off, names[i].len);
    VarKind kind = NameKind(name);
    if (name.empty() || (kind != kKindInt && kind != kKindNum && kind != kKindText))
      return Fail(kIncompatibleTypes, ValConcat("LOCALVARS "_v, name));
    Val arg;
    ArgStackTake(r.arg_base, &arg);
    if (Status st = ValCheck(arg)) return st;
    Status st;
    if (kind == kKindText) {
      st = VarAssign(name, arg);
    } else {
      int64_t v = 0;
      st = TextToNumber(arg, g_expr.precis, &v);
      if (!st) st = PushNumber(v);
      if (!st) st = VarAssign(name, ScratchTop());
    }
    if (st >= kSerious) return st;
  }
  return kOk;
}

// CALL entry,file,local arguments: the arguments are pushed on the argument stack, the entry
// runs, and it must have taken them all (147, "LOCALVARS"). `eval` evaluates the local flag's
// expression (0) or argument i (1..count) and pushes its value.
template <typename Eval>
Status CallWith(Val text, const CallSpec& spec, Eval eval) {
  ScratchScope scope;
  auto part = [&text](Span s) { return Val(text.ptr + s.off, s.len); };
  bool local = true;
  if (spec.has_local) {
    ScratchScope each;
    Status st = eval(0);
    if (st >= kCancelled) return st;
    local = st == kResultNumber && NumberOf(ScratchTop()) != 0;
  }
  uint16_t depth = ArgStackDepth();
  if (spec.count > kMaxCommandArgs) return Fail(kSyntaxError, "CALL: more than 16 arguments"_v);
  Status st = kOk;
  for (uint16_t i = 0; i < spec.count && !st; ++i) {
    ScratchScope each;
    Status ev = eval(uint16_t(i + 1));
    if (ev >= kCancelled) {
      st = ev;
      break;
    }
    Val v = ev == kResultText ? ScratchTop() : NumberToText(NumberOf(ScratchTop()), g_expr.precis);
    st = ValCheck(v);
    if (!st) st = ArgStackPush(v);
  }
  if (!st)
    st = RunProcedure(part(spec.entry), part(spec.file), local ? kRunLocal : 0, depth, nullptr);
  if (!st && ArgStackDepth() != depth) st = Fail(kSyntaxError, "LOCALVARS"_v);
  ArgStackTrim(depth);
  return st;
}

// A CALL statement: split when the procedure was compiled, or now when it has brackets.
Status Call(const Run& r, uint32_t n) {
  const Statement& s = r.proc->statements[n];
  if (!s.brackets) {
    const CallSpec& spec = r.proc->calls[s.target];
    ExprForm* forms = r.proc->forms.data() + s.form;
    // The forms are the local flag's (when there is one) and the arguments'.
    uint16_t first = spec.has_local ? 0 : 1;
    return CallWith(r.proc->Text(n), spec,
                    [forms, first](uint16_t i) { return ExprFormEvaluate(&forms[i - first]); });
  }
  ScratchScope scope;
  Val text = UsedText(r, n);
  if (Status st = ValCheck(text)) return st;
  CallSpec spec;
  CallSplit(text, &spec);
  return CallWith(text, spec, [&text, &spec](uint16_t i) {
    Span p = i == 0 ? spec.local : spec.args[i - 1];
    return Evaluate(Val(text.ptr + p.off, p.len));
  });
}

Status Command(const Run& r, uint32_t n) {
  ScratchScope scope;
  const Statement& s = r.proc->statements[n];
  CommandArgs args;
  if (s.forms || (!s.brackets && s.text_len == 0)) {
    if (Status st = CommandArgsEvaluate(r.proc->forms.data() + s.form, s.forms, &args)) return st;
    return CommandDispatch(s.op, args);
  }
  Val text = UsedText(r, n);
  if (Status st = ValCheck(text)) return st;
  if (Status st = CommandArgsLoad(text, &args)) return st;
  return CommandDispatch(s.op, args);
}

// The run ends normally: by END, by RETURN without GOSUB or at the procedure's end.
Status End(Run& r) {
  if (r.result) *r.result = r.last;
  return kOk;
}

// Runs statements until END, the end of the procedure or a non-zero status.
Status Interpret(Run& r) {
  const Statement* statements = r.proc->statements.data();
  const uint32_t count = r.proc->count();
  for (;;) {
    if (r.pos >= count) return End(r);
    uint32_t n = r.pos++;
    r.cur = n;
    const Statement& s = statements[n];
    if (g_proc.bounded) {
      if (g_proc.budget == 0) return Fail(kLoopFailure, "statement budget used up"_v);
      --g_proc.budget;
    }
    if (SysGet(kSysTrace) & kTraceProcBit) Trace(r, n);
    if (++r.unpolled >= kPollEvery && g_proc.hooks.poll) {
      r.unpolled = 0;
      if (Status st = g_proc.hooks.poll()) return st;
    }
    Status st = kOk;
    switch (s.op) {
      case kOpExpression: {
        if (!r.result) {
          int64_t value;
          st = StatementNumber(r, s, n, &value);
          if (st < kSerious) st = kOk;
          break;
        }
        ScratchScope scope;
        st = EvaluateStatement(r, n);
        if (st < kSerious) {
          Val v = st == kResultText ? ScratchTop()
                                    : NumberToText(NumberOf(ScratchTop()), g_expr.precis);
          r.last.assign(v.sv());
          st = kOk;
        }
        break;
      }
      case kOpGoto:
        r.pos = s.target;
        break;
      case kOpGosub:
        if (r.returns_used >= kMaxGosubDepth) {
          st = Fail(kPrcStackError, "GOSUB nested deeper than 64"_v);
          break;
        }
        r.returns[r.returns_used++] = r.pos;
        r.pos = s.target;
        break;
      case kOpCall:
        st = Call(r, n);
        r.unpolled = kPollEvery - 1;
        break;
      case kOpReturn:
        if (r.returns_used) {
          r.pos = r.returns[--r.returns_used];
          break;
        }
        if ((r.flags & kRunTask) && (r.flags & kRunRestore))
          return Fail(kPrcStackError, "RETURN without GOSUB"_v);
        return End(r);
      case kOpEndif:
      case kOpDo:
      case kOpDefFn:
        break;
      case kOpLoop:
      case kOpElse:
        r.pos = s.target;
        break;
      case kOpLocalVars: {
        if (!s.brackets) {
          st = TakeArguments(r, r.proc->Text(n), r.proc->locals[s.target]);
          break;
        }
        ScratchScope scope;
        Val text = UsedText(r, n);
        st = ValCheck(text);
        std::vector<Span> names;
        if (!st) LocalNamesSplit(text, &names);
        if (!st) st = TakeArguments(r, text, names);
        break;
      }
      case kOpEnd:
        return End(r);
      default:
        if (OpIsCommand(s.op)) {
          st = Command(r, n);
          r.unpolled = kPollEvery - 1;
          if (!st) ErrRecord(ErrMode::kAlways, 0, 0, 0);
          break;
        }
        // The conditions: LOOP_WHILE and LOOP_UNTIL jump back to their opener, the openers
        // forward past their block.
        st = Condition(r, s, n);
        if (st > 1) break;
        bool jump_when = s.op == kOpLoopWhile || s.op == kOpIfFalse || s.op == kOpDoUntil;
        if (bool(st) == jump_when) r.pos = s.target;
        st = kOk;
        break;
    }
    if (st) return st;
  }
}

// Runs from the run's position, restores the environment when asked, and reports a failure
// with the statement that failed.
Status Execute(Run& r) {
  RunEnvironment note = EnvironmentNote();
  ErrRecord(ErrMode::kAlways, 0, 0, 0);
  Status st = Interpret(r);
  if (st <= kSerious && (r.flags & kRunRestore)) {
    Status restored = EnvironmentRestore(note);
    if (!st) st = restored;
  }
  if (st) {
    ScratchScope scope;
    bool known = r.cur < r.proc->count();
    Val word = known ? KeywordName(r.proc->statements[r.cur].op) : Val();
    Val text = known ? ValHead(r.proc->Text(r.cur), 1000) : Val();
    ErrRecord(ErrMode::kFirst, kAreaMallocMemAcums, st, 0);
    ErrDetailSet(ValFormat(1100, "Line: %u (+ remmarks):\r\n%.*s %.*s", unsigned(r.cur + 1),
                           int(word.len), word.ptr, int(text.len), text.ptr),
                 true);
  }
  return st;
}

// Counts a run for as long as it lives.
class RunNesting {
 public:
  RunNesting() { ++g_proc.depth; }
  ~RunNesting() { --g_proc.depth; }
  RunNesting(const RunNesting&) = delete;
  RunNesting& operator=(const RunNesting&) = delete;
};

Status RunProcedure(Val entry, Val file, int flags, uint16_t arg_base, std::string* result) {
  if (g_proc.depth >= kMaxRunDepth) {
    ErrRecord(ErrMode::kFirst, kAreaExecRunTime, kPrcStackError, 0);
    return Fail(kPrcStackError, "CALL nested deeper than 64"_v);
  }
  RunNesting nesting;
  ScratchScope scope;
  VarMark mark = VarMarkSave();
  entry = TextTrim(entry, kTrimBoth);
  file = TextTrim(file, kTrimBoth);
  Procedure* loaded = nullptr;
  if (file.len) {
    uint16_t number = 0;
    Status st = ProcLoad(file, &number);
    if (st >= kCancelled) return st;
    loaded = g_proc.table[number].get();
  }
  Run r;
  r.flags = flags;
  r.arg_base = arg_base;
  r.result = result;
  Status st = kOk;
  r.proc = ProcFind(entry);
  if (!r.proc) {
    ErrRecord(ErrMode::kFirst, kAreaExecRunTime, kSyntaxError, 0);
    st = Fail(kSyntaxError, entry.len ? entry : "no procedure is loaded"_v);
  } else {
    if (entry.len) {
      r.proc->position = uint32_t(r.proc->Label(entry));
    } else {
      r.flags |= kRunRestore;
    }
    r.pos = r.proc->position;
    r.cur = r.pos;
    st = Execute(r);
  }
  if (loaded) {
    Status unloaded = ProcUnload(ProcNumber(loaded));
    if (!st) st = unloaded;
  }
  if (flags & kRunLocal) {
    Status restored = VarMarkRestore(mark);
    if (!st) st = restored;
  }
  return st;
}

}  // namespace

Status ProcRun(Val entry, Val file, int flags, std::string* result) {
  return RunProcedure(entry, file, flags, ArgStackDepth(), result);
}

}  // namespace orv
