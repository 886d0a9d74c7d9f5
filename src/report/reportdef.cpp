// The template lines and the menu records of a defined report.
#include "report/reportdef.h"

#include <string>
#include <vector>

#include "core/files.h"
#include "core/list.h"
#include "core/scratch.h"
#include "core/sections.h"
#include "core/status.h"
#include "core/text.h"
#include "core/wholefile.h"
#include "data/dict.h"

namespace orv {
namespace {

// The widths are in ascending order, so ReportLayoutFor takes the smallest one that is at least
// the detail width.
constexpr int kStandardWidths[] = {40, 80, 132, 233};

// One report column: the field's name, type and length come from the data dictionary, and ref
// keeps the trimmed reference text for the detail line.
struct Column {
  std::string name, ref;
  char type = 'A';
  int width = 0;
};

// Each comma item is trimmed, parsed as a field reference and looked up in the dictionary. The
// first failure returns its status and leaves `out` holding only the columns read before it.
Status ReadColumns(Val list, std::vector<Column>* out) {
  for (uint16_t i = 1; i <= ListCount(list, ','); ++i) {
    ScratchScope scope;
    Val ref = TextTrim(ListField(list, ',', i), kTrimBoth);
    uint16_t file, field;
    if (Status st = ParseFieldRef(ref, &file, &field)) return st;
    const FieldDef* def;
    if (Status st = DictField(file, field, &def)) return st;
    out->push_back(Column{def->name, ref.str(), def->type, def->length});
  }
  return 0;
}

// The row is right-aligned in two characters and the column in three. For example, row 6 at column
// 10 gives " 6 10".
std::string Position(int row, int column) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%2d%3d", row, column);
  return buf;
}

// The value of NAME= or NAME: on a parameter line, unquoted; false when it is another name.
bool LineValue(std::string_view line, std::string_view name, std::string* value) {
  // The line must have at least one character after the name, so "FD$" alone is rejected and
  // line[name.size()] is always in range.
  if (line.size() <= name.size() || line.substr(0, name.size()) != name) return false;
  char sep = line[name.size()];
  if (sep != '=' && sep != ':') return false;
  ScratchScope scope;
  *value = TextUnquote(ValOf(std::string(line.substr(name.size() + 1)))).str();
  return true;
}

// FD$ and HIDDEN$ of record 0; both empty when the file does not exist yet.
Status ReadRecordZero(Val menu, std::string* titles, std::string* hidden) {
  // A menu file that does not exist is not an error: 0 is returned and both texts stay empty.
  uint16_t n = FileOpen(menu, kOpenReadOnly | kOpenQuiet);
  if (n == kFileNotFound) return 0;
  if (n >= kSerious) return ErrReport(n, menu, false);
  FileCloser closer(n);
  return FileEachLine(n, [&](Val line) -> Status {
    // Only lines of section 0 hold record 0's parameters. If a name appears twice, the later line
    // wins.
    if (SectionNumber(line, 1) != 0) return 0;
    std::string text = SectionText(line, 1).str();
    if (!LineValue(text, "FD$", titles)) LineValue(text, "HIDDEN$", hidden);
    return 0;
  });
}

// Queues NAME=value for `record` in section 1. It goes to the file only when SectionWrite runs for
// that record.
Status QueueLine(int32_t record, const std::string& name, const std::string& value, bool quote) {
  ScratchScope scope;
  Val v = quote ? TextQuote(ValOf(value), '"') : ValOf(value);
  return SectionLinesQueue(1, ValConcat(ValOf(name + "="), v), record);
}

// The title is moved right by half the spare width, rounded down: a 10-character title in width 80
// gets 35 blanks. A longer title is neither padded nor cut.
std::string Centred(const std::string& title, int width) {
  int pad = int(title.size()) < width ? (width - int(title.size())) / 2 : 0;
  return std::string(size_t(pad), ' ') + title;
}

}  // namespace

// Underline 60 gives detail 62, width 80 and margin 9. Underline 240 gives detail 242; no standard
// width fits, so the width is 242 and the margin 0.
ReportLayout ReportLayoutFor(int underline) {
  ReportLayout l;
  l.detail = underline + 2;
  l.width = l.detail;
  for (int w : kStandardWidths) {
    if (w >= l.detail) {
      l.width = w;
      break;
    }
  }
  l.margin = (l.width - l.detail) / 2;
  return l;
}

// Each blank between columns counts one. Widths 10, 5 and 8 give 23 + 2 = 25. An empty list or any
// unknown reference gives 0.
int ReportColumnsWidth(Val columns) {
  std::vector<Column> cols;
  if (ReadColumns(columns, &cols) || cols.empty()) return 0;
  int w = int(cols.size()) - 1;
  for (const Column& c : cols) w += c.width;
  return w;
}

Val ReportTemplateLine(Val columns, int row, int kind, int margin) {
  std::vector<Column> cols;
  if (Status st = ReadColumns(columns, &cols)) return ValError(st);
  std::string line = Position(row, margin + 1);
  std::string refs;
  for (size_t i = 0; i < cols.size(); ++i) {
    const Column& c = cols[i];
    if (i) line += kind == kLineDetail ? '|' : ' ';
    if (kind == kLineHeader) {
      // A name longer than its column is cut to the column width. Names of numeric types are
      // right-aligned and the others left-aligned.
      std::string name = c.name.substr(0, size_t(c.width));
      bool numeric = kNumericTypes.sv().find(c.type) != std::string_view::npos;
      std::string pad(size_t(c.width) - name.size(), ' ');
      line += numeric ? pad + name : name + pad;
    } else if (kind == kLineUnderline) {
      line += std::string(size_t(c.width), '-');
    } else {
      // The detail mask is the type letter followed by the width: type N of length 8 gives "N8".
      line += c.type + std::to_string(c.width);
      refs += (i ? "," : "") + c.ref;
    }
  }
  // After the masks come margin + 1 blanks, the 0x19 byte and the references in column order.
  // There is no CR LF.
  if (kind == kLineDetail)
    line += std::string(size_t(margin + 1), ' ') + '\x19' + refs;
  else
    line += "\r\n";
  return ValCopy(ValOf(line));
}

Status ReportDefineWrite(Val menu, const ReportDefinition& def, uint16_t* number) {
  ScratchScope scope;
  std::string titles, hidden;
  if (Status st = ReadRecordZero(menu, &titles, &hidden)) return st;
  Val quoted = TextQuote(ValOf(def.title), '\'');
  // FD$ holds titles in single quotes, so the quoted form is what is searched. A duplicate stops
  // the write before anything is queued.
  if (ListWordIndex(ValOf(titles), quoted, ',')) return ErrReport(kFileExists, quoted, false);
  uint16_t count = titles.empty() ? 0 : ListCount(ValOf(titles), ',');
  if (count >= kMaxDefinedReports)
    return ErrReport(kDataOutBound, ValOf("a report menu holds at most 99 reports"), false);
  int underline = ReportColumnsWidth(ValOf(def.columns));
  if (underline == 0) return ErrReport(kDataError, ValOf(def.columns), false);
  ReportLayout layout = ReportLayoutFor(underline);

  *number = uint16_t(count + 1);
  std::string list = titles.empty() ? quoted.str() : titles + "," + quoted.str();
  // Record 0 is rewritten with the whole extended FD$ list. Each later step runs only while the
  // ones before it succeeded.
  Status st = QueueLine(0, "FD$", list, true);
  // HIDDEN$ stays: the titles a menu does not offer are the user's choice.
  if (!st && !hidden.empty()) st = QueueLine(0, "HIDDEN$", hidden, true);
  if (!st) st = SectionWrite(menu, 1, 0);
  const std::pair<std::string, std::string> params[] = {
      {"FD$", def.title},
      {"ACBOUND$", def.acbound},
      {"OPEN$", DictFile(def.file).name},
      {"INDEX%", std::to_string(def.index)},
      {"DOCNAME$", def.template_file},
      {"DEVICE$", " /WD=" + std::to_string(layout.width)}};
  for (const auto& [name, value] : params)
    if (!st) st = QueueLine(*number, name, value, name != "INDEX%");
  if (!st) st = SectionWrite(menu, 1, *number);
  if (st) return st;

  // The template: after the old lines, on a line of its own.
  Val tmpl = ValOf(def.template_file);
  uint64_t size = FileSizeByName(tmpl);
  char last = '\n';
  size_t got = 0;
  // The last byte of the template is read. When the file is empty or the read fails, the byte
  // counts as a newline, so CR LF is added only after a last line that lacks its own ending.
  if (size && FileReadPart(tmpl, size - 1, 1, &last, 1, &got)) last = '\n';
  std::string text = last == '\n' ? "" : "\r\n";
  text += Position(1, 1) + "Pg. \\  \\\x17 FN$TRIM(_DEVPAG)\r\n" + Position(3, 1) +
          Centred(def.title, layout.width) + "\r\n";
  for (int kind : {kLineHeader, kLineUnderline, kLineDetail}) {
    // The rows are 6 + kind: header 6, underline 7, detail 8.
    Val line = ReportTemplateLine(ValOf(def.columns), 6 + kind, kind, layout.margin);
    if (Status s = ValCheck(line)) return s;
    text += line.str();
  }
  return FileWriteAllChecked(tmpl, kFileEnd, ValOf(text));
}

}  // namespace orv
