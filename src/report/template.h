// Print templates: the lines of a template file read once into a table the report walks.
//
// A line is RR (row, "00" for a conditional line) CCC (column) and its content. The content
// of a conditional line is its condition up to the first tab and the printable content after
// it. Printable content is a print text whose "|" parts are masks, then optionally a marker
// (0x17 footer, 0x18 relative row, 0x19 detail; written twice it also prints during page
// overflow) with a comma list of expressions, then optionally " /" and the line's options
// (ATEND$, BRKEND$, BREAK$, COND$, MAXLINE%, LINESTEP%, TOTALBASE%, CONTINUE%, EXTRASTEP%,
// TITLE$, WD), each NAME=value or NAME:value, separated by " /".
//
// Blank lines are left out. ":INCLUDE expression" inserts the lines of the file the expression
// names and
// ":DYNAMIC_LINE expression" every line of that file as a conditional line at column 1.
#ifndef ORVALE_REPORT_TEMPLATE_H
#define ORVALE_REPORT_TEMPLATE_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/val.h"

namespace orv {

inline constexpr char kMarkFooter = 0x17;
inline constexpr char kMarkRelative = 0x18;
inline constexpr char kMarkDetail = 0x19;

// Nested :INCLUDE files beyond which the template is taken for a loop (129).
inline constexpr int kMaxIncludeDepth = 16;

// The line options, in the order of their parameter numbers 71 to 81.
enum LineOption : uint16_t {
  kOptAtEnd = 0,
  kOptBrkEnd,
  kOptBreak,
  kOptCond,
  kOptMaxLine,
  kOptLineStep,
  kOptTotalBase,
  kOptContinue,
  kOptExtraStep,
  kOptTitle,
  kOptWidth,
  kOptCount,
};

struct TemplateLine {
  int row = 0;  // 0: a conditional line
  int column = 0;
  std::string condition;  // of a conditional line
  std::string text;       // the print text, parts separated by "|"
  char marker = 0;        // 0 or one of the three markers
  bool doubled = false;   // the marker was written twice
  std::vector<std::string> exprs;
  std::string options[kOptCount];
  bool has_option[kOptCount] = {};

  bool Has(LineOption o) const { return has_option[o]; }
  const std::string& Option(LineOption o) const { return options[o]; }
};

// Parses one template line (without its line end). A line shorter than five characters
// is an empty line at its row and column.
TemplateLine ParseTemplateLine(std::string_view raw);

// The template file's lines with the directives carried out. The file is looked up as
// given and in the definition folders. 164 with the name as detail when it is missing; 129
// when an :INCLUDE reaches a file that is already being included; the status of an
// expression that fails. `files`, when given, receives the host path of every file read
// (the template and the files its directives insert).
Status TemplateLoad(Val name, std::vector<TemplateLine>* out,
                    std::vector<std::string>* files = nullptr);

// Splits an expression list at the commas outside quotes, parentheses and braces; each
// item is trimmed.
std::vector<std::string> SplitExpressions(std::string_view list);

}  // namespace orv

#endif  // ORVALE_REPORT_TEMPLATE_H
