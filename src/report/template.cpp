// Reading print templates into their line table.
#include "report/template.h"

#include <algorithm>

#include "core/appfolders.h"
#include "core/files.h"
#include "core/hostpath.h"
#include "core/scratch.h"
#include "core/slots.h"
#include "core/status.h"
#include "core/text.h"
#include "expr/execute.h"

namespace orv {
namespace {

// The order must match LineOption, because OptionAt returns the array index as the enum value.
constexpr std::string_view kOptionNames[kOptCount] = {
    "ATEND$",     "BRKEND$",   "BREAK$",     "COND$",  "MAXLINE%", "LINESTEP%",
    "TOTALBASE%", "CONTINUE%", "EXTRASTEP%", "TITLE$", "WD"};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// It collects every digit and skips anything else, so " 7" gives 7, "a1b2" gives 12, and text with
// no digits gives 0.
int Digits(std::string_view s) {
  int n = 0;
  for (char c : s)
    if (c >= '0' && c <= '9') n = n * 10 + (c - '0');
  return n;
}

// The option a text starts with (NAME followed by "=" or ":"), or kOptCount.
LineOption OptionAt(std::string_view s) {
  for (uint16_t i = 0; i < kOptCount; ++i) {
    std::string_view n = kOptionNames[i];
    // At least one character must follow the name and be "=" or ":", so "WD:80" matches but a bare
    // "WD" does not.
    if (s.size() > n.size() && s.substr(0, n.size()) == n &&
        (s[n.size()] == '=' || s[n.size()] == ':'))
      return LineOption(i);
  }
  return kOptCount;
}

// Where the options start: the first " /" followed by an option name (so a print text may
// hold " /" of its own).
size_t OptionsStart(std::string_view s) {
  // Each search restarts one past the last hit. In "a /b /COND$=1", the first " /" is followed by
  // "b", which is no option, so the second one is returned.
  for (size_t at = s.find(" /"); at != s.npos; at = s.find(" /", at + 1))
    if (OptionAt(s.substr(at + 2)) != kOptCount) return at;
  return s.npos;
}

void ParseOptions(std::string_view s, TemplateLine* line) {
  // s starts with " /"; each option runs to the next " /" that starts another option.
  while (s.size() > 2) {
    s.remove_prefix(2);
    LineOption o = OptionAt(s);
    size_t next = OptionsStart(s);
    std::string_view item = s.substr(0, next);
    if (o != kOptCount) {
      line->has_option[o] = true;
      // The value runs from after NAME and its separator to the next option and is trimmed, so "
      // /MAXLINE%= 60 /WD:80" stores "60" and "80".
      line->options[o] = std::string(Trim(item.substr(kOptionNames[o].size() + 1)));
    }
    if (next == s.npos) break;
    s.remove_prefix(next);
  }
}

// The scratch stack is kept small; the lines of a whole template go into the table.
struct Loader {
  std::vector<TemplateLine>* out;
  std::vector<std::string> open;   // host paths of the files being read, outermost first
  std::vector<std::string>* read;  // every file read, for the caller; may be null

  Status Load(Val name);
  Status Directive(std::string_view content);
  Status DynamicLines(Val name);
};

Status Loader::Directive(std::string_view content) {
  bool include = content.substr(0, 9) == ":INCLUDE ";
  bool dynamic = content.substr(0, 14) == ":DYNAMIC_LINE ";
  if (!include && !dynamic) return 0;  // an unknown directive is a remark
  ScratchScope scope;
  std::string expr(Trim(content.substr(include ? 9 : 14)));
  // The rest of the directive is an expression evaluated to text, so the file name may be
  // computed.
  Val name = EvalText(ValOf(expr));
  if (Status st = ValCheck(name)) return st;
  name = TextTrim(name, kTrimBoth);
  return include ? Load(name) : DynamicLines(name);
}

Status Loader::DynamicLines(Val name) {
  ScratchScope scope;
  // Unlike Load, these files are not pushed on the open stack, and their lines are neither checked
  // for directives nor skipped when blank.
  Val path = FindInFolders(SlotGet(kSlotGroupSettings, kSettingDefaultFolder), name);
  if (path.len == 0) return ErrReport(kFileNotFound, name, false);
  std::string host;
  if (Status st = HostPath(path, &host)) return ErrReport(st, name, false);
  uint16_t n = FileOpen(path, kOpenReadOnly | kOpenQuiet);
  if (n >= kSerious) return ErrReport(n, name, false);
  FileCloser closer(n);
  if (read) read->push_back(host);
  return FileEachLine(n, [&](Val line) -> Status {
    // The prefix "    1" gives row 0 from the blanks and column 1. Each file line thus becomes a
    // conditional line whose condition runs to its first tab.
    out->push_back(ParseTemplateLine("    1" + line.str()));
    return 0;
  });
}

Status Loader::Load(Val name) {
  ScratchScope scope;
  Val path = FindInFolders(SlotGet(kSlotGroupSettings, kSettingDefaultFolder), name);
  if (path.len == 0) return ErrReport(kFileNotFound, name, false);
  std::string host;
  if (Status st = HostPath(path, &host)) return ErrReport(st, name, false);
  // A file that is already open in the include chain, or a chain already kMaxIncludeDepth deep, is
  // reported as a loop, which also stops a template from including itself.
  if (std::find(open.begin(), open.end(), host) != open.end() ||
      open.size() >= size_t(kMaxIncludeDepth))
    return ErrReport(kLoopFailure, ValConcat(":INCLUDE "_v, name), false);
  uint16_t n = FileOpen(path, kOpenReadOnly | kOpenQuiet);
  if (n >= kSerious) return ErrReport(n, name, false);
  FileCloser closer(n);
  if (read) read->push_back(host);
  // The host path is pushed after the checks and popped after reading, so only the current chain
  // of includes is tracked.
  open.push_back(host);
  Status st = FileEachLine(n, [&](Val line) -> Status {
    std::string_view raw = line.sv();
    if (Trim(raw).empty()) return 0;  // a blank line places nothing
    // A colon right after the five row and column characters marks a directive, which adds no
    // table line of its own.
    if (raw.size() > 5 && raw[5] == ':') return Directive(raw.substr(5));
    out->push_back(ParseTemplateLine(raw));
    return 0;
  });
  open.pop_back();
  return st;
}

}  // namespace

std::vector<std::string> SplitExpressions(std::string_view list) {
  std::vector<std::string> items;
  int depth = 0;
  char quote = 0;
  size_t start = 0;
  for (size_t i = 0; i <= list.size(); ++i) {
    // A comma is fed in past the end, so the last item is emitted by the same branch as the
    // others.
    char c = i < list.size() ? list[i] : ',';
    if (quote) {
      if (c == quote) quote = 0;
      // Inside quotes, every character is skipped until the closing quote. At the end, the
      // sentinel comma still emits the item of a quote that was never closed.
      if (i < list.size()) continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '(' || c == '{' || c == '[') {
      ++depth;
    } else if ((c == ')' || c == '}' || c == ']') && depth > 0) {
      --depth;
    } else if (c == ',' && (depth == 0 || i == list.size())) {
      items.emplace_back(Trim(list.substr(start, i - start)));
      start = i + 1;
    }
  }
  return items;
}

TemplateLine ParseTemplateLine(std::string_view raw) {
  TemplateLine line;
  while (!raw.empty() && (raw.back() == '\r' || raw.back() == '\n')) raw.remove_suffix(1);
  // The row is characters 0 to 1 and the column is characters 2 to 4. substr clamps, so a short
  // line just yields fewer digits.
  line.row = Digits(raw.substr(0, 2));
  line.column = Digits(raw.substr(2, 3));
  std::string_view content = raw.size() > 5 ? raw.substr(5) : std::string_view();
  if (line.row == 0) {
    size_t tab = content.find('\t');
    line.condition = std::string(Trim(content.substr(0, tab)));
    content = tab == content.npos ? std::string_view() : content.substr(tab + 1);
  }
  // The first of the three marker bytes splits the print text from the expression list, and
  // options are then looked for only after the marker.
  size_t mark = content.find_first_of("\x17\x18\x19");
  std::string_view rest;
  if (mark != content.npos) {
    line.marker = content[mark];
    line.text = std::string(content.substr(0, mark));
    rest = content.substr(mark + 1);
    // A second identical marker right after the first sets doubled.
    if (!rest.empty() && rest.front() == line.marker) {
      line.doubled = true;
      rest.remove_prefix(1);
    }
  } else {
    size_t opts = OptionsStart(content);
    line.text = std::string(content.substr(0, opts));
    if (opts != content.npos) ParseOptions(content.substr(opts), &line);
    return line;
  }
  size_t opts = OptionsStart(rest);
  if (opts != rest.npos) ParseOptions(rest.substr(opts), &line);
  std::string_view exprs = Trim(rest.substr(0, opts));
  if (!exprs.empty()) line.exprs = SplitExpressions(exprs);
  return line;
}

Status TemplateLoad(Val name, std::vector<TemplateLine>* out, std::vector<std::string>* files) {
  Loader loader{out, {}, files};
  return loader.Load(name);
}

}  // namespace orv
