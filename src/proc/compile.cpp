// Compiling procedure text.
#include "proc/compile.h"

#include <cstring>
#include <string>

#include "core/list.h"
#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "expr/form.h"
#include "proc/args.h"
#include "proc/chain.h"
#include "proc/keywords.h"

namespace orv {

namespace {

// Together with an empty line, a trimmed line starting with one of these characters is a remark
// and adds no statement.
bool IsRemarkChar(char c) {
  return c == ';' || c == '#' || c == '/';
}

// Whether the statement's text is evaluated as an expression or a condition.
bool Evaluates(uint16_t op) {
  // These statements get one prepared form for their whole text; commands instead get one form per
  // argument.
  switch (op) {
    case kOpExpression:
    case kOpLoopWhile:
    case kOpLoopUntil:
    case kOpIf:
    case kOpIfTrue:
    case kOpDoWhile:
    case kOpIfFalse:
    case kOpDoUntil:
      return true;
    default:
      return false;
  }
}

// Records a compilation failure with its detail line ("%s" is the 1-based statement number,
// after the label name when `name` is given).
Status Fail(Status st, const char* what, uint32_t statement, Val name = Val(nullptr, 0)) {
  ScratchScope scope;
  // Example: with a name, "Label '%.*s' in line %u" takes the name's length and pointer, then the
  // statement number.
  Val detail = name.ok() ? ValFormat(1024, what, int(name.len), name.ptr, unsigned(statement))
                         : ValFormat(1024, what, unsigned(statement));
  ErrRecord(ErrMode::kFirst, kAreaExecCompiler, st, 0);
  return ErrReport(st, detail, true);
}

}  // namespace

// Linear search by exact text; the result is the index of the statement that followed the label,
// or -1.
int64_t Procedure::Label(Val name) const {
  for (size_t i = 0; i < labels.size(); ++i)
    if (labels[i] == name.sv()) return label_pos[i];
  return -1;
}

Status ProcCompiler::AddLabel(Val name) {
  // The 1-based number of the statement the label will point to, used only in messages.
  uint32_t next = p_->count() + 1;
  if (p_->Label(name) >= 0)
    return Fail(kSyntaxError, "Label '%.*s' in line %u (+ remmarks) defined twice", next, name);
  if (p_->labels.size() >= kMaxLabels)
    return Fail(kOutOfMemory, "More than 128 labels: '%.*s' in line %u (+ remmarks)", next, name);
  p_->labels.push_back(name.str());
  // The label points at the next statement to be added, so a label after the last statement points
  // at count(), one past the end.
  p_->label_pos.push_back(p_->count());
  return kOk;
}

Status ProcCompiler::AddStatement(uint16_t op, Val text) {
  if (p_->count() >= kMaxStatements)
    return Fail(kOutOfMemory, "More than 1000000 statements in line %u (+ remmarks)",
                p_->count() + 1);
  Statement s;
  s.op = op;
  // All texts share one buffer; each statement keeps an offset and length rather than a pointer,
  // so the buffer can grow.
  s.text_off = uint32_t(p_->texts.size());
  s.text_len = text.len;
  // A '[' anywhere marks the text for expansion at run time, and Prepare then leaves it
  // unprepared.
  s.brackets = memchr(text.ptr, '[', text.len) != nullptr;
  p_->texts.append(text.ptr, text.len);
  p_->statements.push_back(s);
  return kOk;
}

Status ProcCompiler::Line(Val line) {
  if (Status st = ValCheck(line)) return st;
  line = TextTrim(line, kTrimBoth);
  // Remarks and blank lines add no statement, which is why messages count statements "(+ remarks)"
  // rather than lines.
  if (line.empty() || IsRemarkChar(line.ptr[0])) return kOk;
  uint16_t blank = TextFindAnyOf(line, " \t"_v, kPlain);
  Val word = blank == kNone ? line : ValHead(line, blank);
  Val rest = blank == kNone ? Val() : TextTrim(ValTail(line, blank), kTrimBoth);
  // ":name" defines a label, as does DEF_FN with its rest; neither adds a statement.
  if (word.ptr[0] == ':') return AddLabel(ValTail(word, 1));
  uint16_t op = KeywordOpcode(word);
  if (op == kOpDefFn) return AddLabel(rest);
  // An expression statement keeps the whole line, since its first word belongs to the expression.
  // Example: for "X = 1", "X" is no keyword, so op is 0 and the text is "X = 1".
  return AddStatement(op, op == kOpExpression ? line : rest);
}

Status ProcCompiler::Resolve() {
  // Stack of the indexes of opening statements not yet closed.
  std::vector<uint32_t> blocks;
  for (uint32_t i = 0; i < p_->count(); ++i) {
    Statement& s = p_->statements[i];
    uint32_t n = i + 1;
    if (s.op == kOpGoto || s.op == kOpGosub) {
      int64_t pos = p_->Label(p_->Text(i));
      if (pos < 0)
        return Fail(kSyntaxError, "Label '%.*s' in line %u (+ remmarks) not found", n, p_->Text(i));
      s.target = uint32_t(pos);
    }
    // Closing is checked before opening so that ELSE first closes its IF and then opens its own
    // block. Example: IF at index 3 and ENDIF at 7 give IF a target of 8, the statement after
    // ENDIF, and ENDIF a target of 3.
    if (OpClosesBlock(s.op)) {
      if (blocks.empty())
        return Fail(kSyntaxError,
                    "Final of Conditional or loop without \r\nBegin (Loop, Endif...) in line "
                    "%u (+ remmarks)",
                    n);
      uint32_t opener = blocks.back();
      blocks.pop_back();
      p_->statements[opener].target = n;
      s.target = opener;
    }
    if (OpOpensBlock(s.op)) {
      if (blocks.size() >= kMaxBlockDepth)
        return Fail(kOutOfMemory, "Blocks nested deeper than 16 in line %u (+ remmarks)", n);
      blocks.push_back(i);
    }
  }
  // Reported at the innermost unclosed opener, numbered from 1.
  if (!blocks.empty())
    return Fail(kSyntaxError,
                "Conditional or loop without end (Endif, Loop...) in line %u (+ remmarks)",
                blocks.back() + 1);
  return kOk;
}

// Expressions, conditions and the arguments of commands get their prepared forms here, once
// the statements are all known; statements with brackets change from run to run and keep
// their texts.
void ProcCompiler::Prepare() {
  for (uint32_t i = 0; i < p_->count(); ++i) {
    Statement& s = p_->statements[i];
    if (s.brackets) continue;
    Val text = p_->Text(i);
    // One span more than a command's arguments, for CALL's local expression.
    Span spans[kMaxCommandArgs + 1];  // a CALL's local flag and its arguments
    uint16_t count = 0;
    if (Evaluates(s.op)) {
      spans[0] = Span{0, text.len};
      count = 1;
    } else if (s.op == kOpCall) {
      CallSpec spec;
      CallSplit(text, &spec);
      // For CALL and LOCALVARS, `target` indexes calls or locals rather than a statement.
      s.target = uint32_t(p_->calls.size());
      p_->calls.push_back(spec);
      if (spec.has_local) spans[count++] = spec.local;
      // Arguments beyond kMaxCommandArgs get no form; spec.count keeps their true number.
      for (uint16_t a = 0; a < spec.count && a < kMaxCommandArgs; ++a)
        spans[count++] = spec.args[a];
    } else if (s.op == kOpLocalVars) {
      s.target = uint32_t(p_->locals.size());
      p_->locals.emplace_back();
      LocalNamesSplit(text, &p_->locals.back());
      continue;
    } else if (OpIsCommand(s.op)) {
      count = ArgsSplit(text, ","_v, spans, kMaxCommandArgs);
      // ArgsSplit returns the true count, so a command with more than 16 arguments gets no forms
      // at all.
      if (count > kMaxCommandArgs) continue;  // the run reports it
    }
    // A statement's forms lie together in forms, starting at s.form; control words such as GOTO
    // and ENDIF get a count of 0.
    s.form = uint32_t(p_->forms.size());
    s.forms = count;
    for (uint16_t a = 0; a < count; ++a) {
      p_->forms.emplace_back();
      ExprFormInit(Val(text.ptr + spans[a].off, spans[a].len), &p_->forms.back());
    }
  }
}

Status ProcCompiler::Finish() {
  // Prepare runs only once all labels and blocks have resolved.
  if (Status st = Resolve()) return st;
  Prepare();
  return kOk;
}

Status ProcCompileText(Val text, Procedure* out) {
  if (Status st = ValCheck(text)) return st;
  ProcCompiler compiler(out);
  uint32_t start = 0;
  while (start < text.len) {
    uint32_t end = start;
    while (end < text.len && text.ptr[end] != '\r' && text.ptr[end] != '\n') ++end;
    if (Status st = compiler.Line(Val(text.ptr + start, uint16_t(end - start)))) return st;
    // CRLF counts as a single end of line, so it yields no empty line between.
    if (end + 1 < text.len && text.ptr[end] == '\r' && text.ptr[end + 1] == '\n') ++end;
    // A text ending in a line end adds no empty last line.
    start = end + 1;
  }
  return compiler.Finish();
}

}  // namespace orv
