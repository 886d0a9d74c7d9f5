// Formatting and parsing records of external files.
#include "transfer/formats.h"

#include "core/list.h"
#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "data/datafile.h"
#include "data/dict.h"
#include "data/fields.h"
#include "expr/eval.h"
#include "expr/fieldconv.h"
#include "expr/fixed.h"
#include "expr/numtext.h"
#include "expr/state.h"
#include "transfer/flags.h"

namespace orv {

namespace {

// A numeric text that stands for zero (blank, or only zeros, a point and a sign).
bool IsZero(Val text) {
  for (char c : text.sv())
    if (c != ' ' && c != '0' && c != '.' && c != ',' && c != '-' && c != '+') return false;
  return true;
}

void AppendQuoted(Val text, std::string* out) {
  out->push_back('"');
  for (char c : text.sv()) {
    if (c == '"') out->push_back('"');
    out->push_back(c);
  }
  out->push_back('"');
}

// A column's value: the field's stored text, or the expression's value (*numeric tells
// which kind it was). Pushed.
Status ColumnValue(uint16_t file, const Column& c, Val* value, bool* numeric) {
  if (c.kind == Column::kField) {
    *value = DataFileReadField(file, c.field, kCurrent);
    *numeric = CharInSet(kNumericTypes, c.type);
    return ValCheck(*value);
  }
  Status st = Evaluate(ValOf(c.text));
  if (st >= kCancelled) return st;
  *numeric = st == kResultNumber;
  *value = *numeric ? NumberToText(NumberOf(ScratchTop()), g_expr.precis) : ScratchTop();
  return ValCheck(*value);
}

// A listing column's width: the field's display width, or the item's own length.
uint16_t ListingWidth(const Column& c) {
  if (c.kind != Column::kField) return c.width;
  ScratchScope scope;
  std::string blank(c.width, ' ');
  return FieldToDisplay(c.type, ValOf(blank), c.width).len;
}

void AppendFitted(Val text, uint16_t width, std::string* out) {
  size_t n = std::min<size_t>(text.len, width);
  out->append(text.ptr, n);
  out->append(width - n, ' ');
}

}  // namespace

Status FormatRecord(uint16_t file, const std::vector<Column>& columns, uint16_t flags,
                    char delimiter, uint32_t record_len, std::string* out) {
  out->clear();
  if (!(flags & kTrStream)) {
    Val image = DataFileRecord(file, kCurrent);
    if (Status st = ValCheck(image)) return st;
    out->assign(image.ptr, std::min<size_t>(image.len, record_len));
    out->append(record_len - out->size(), ' ');
    return kOk;
  }
  bool delimited = (flags & kTrDelimited) != 0;
  bool listing = !delimited && (flags & kTrHumanRead);
  for (size_t i = 0; i < columns.size(); ++i) {
    ScratchScope scope;
    const Column& c = columns[i];
    Val value;
    bool numeric = false;
    if (Status st = ColumnValue(file, c, &value, &numeric)) return st;
    if (delimited) {
      if (i > 0) out->push_back(delimiter);
      // Blanks that pad a text to its field go; leading ones are part of the text.
      if (!numeric)
        AppendQuoted(TextTrim(value, kTrimEnd), out);
      else if (Val trimmed = TextTrim(value, kTrimBoth); !IsZero(trimmed))
        out->append(trimmed.sv());
    } else if (listing) {
      if (i > 0) out->push_back(' ');
      Val shown = c.kind == Column::kField ? FieldToDisplay(c.type, value, c.width) : value;
      AppendFitted(shown, ListingWidth(c), out);
    } else {
      out->append(value.sv());
    }
  }
  return kOk;
}

std::string ListingHeader(const std::vector<Column>& columns) {
  std::string names, rule;
  for (size_t i = 0; i < columns.size(); ++i) {
    uint16_t width = ListingWidth(columns[i]);
    if (i > 0) {
      names.push_back(' ');
      rule.push_back(' ');
    }
    AppendFitted(ValOf(columns[i].text), width, &names);
    rule.append(width, '=');
  }
  return names + "\r\n" + rule;
}

void SplitDelimited(const std::string& line, char delimiter, std::vector<std::string>* out) {
  out->clear();
  size_t i = 0, n = line.size();
  for (;;) {
    std::string col;
    size_t j = i;
    while (j < n && line[j] == ' ') ++j;
    if (j < n && line[j] == '"') {
      for (++j; j < n; ++j) {
        if (line[j] != '"') {
          col.push_back(line[j]);
        } else if (j + 1 < n && line[j + 1] == '"') {
          col.push_back('"');
          ++j;
        } else {
          ++j;
          break;
        }
      }
      // Anything between the closing quote and the delimiter belongs to the column.
      while (j < n && line[j] != delimiter) col.push_back(line[j++]);
    } else {
      j = i;
      while (j < n && line[j] != delimiter) col.push_back(line[j++]);
    }
    out->push_back(std::move(col));
    if (j >= n) return;
    i = j + 1;
  }
}

Status ParseRecord(uint16_t file, const std::vector<Column>& columns, bool has_struct,
                   uint16_t flags, char delimiter, const std::string& line) {
  if (Status st = DataFileBlank(file, BlankKind::kPlain)) return st;
  bool delimited = (flags & kTrStream) && (flags & kTrDelimited);
  bool listing = !delimited && (flags & kTrStream) && (flags & kTrHumanRead);
  if (!delimited && !listing && !has_struct) {
    ScratchScope scope;
    Val image = ValOf(line);
    if (Status st = ValCheck(image)) return st;
    if (Status st = DataFileSetRecord(file, image)) return st;
    // Numeric fields of a raw image are written again in their stored form; blank ones
    // stay blank.
    const FileDef& def = DictFile(DataFileNumber(file));
    for (size_t f = 0; f < def.fields.size(); ++f) {
      if (!CharInSet(kNumericTypes, def.fields[f].type)) continue;
      ScratchScope each;
      Val v = ValCopy(TextTrim(DataFileReadField(file, int(f + 1), kCurrent), kTrimBoth));
      if (v.empty()) continue;
      if (Status st = DataFileWriteField(file, int(f + 1), v)) return st;
    }
    return kOk;
  }
  if (delimited) {
    std::vector<std::string> values;
    SplitDelimited(line, delimiter, &values);
    for (size_t i = 0; i < columns.size() && i < values.size(); ++i) {
      ScratchScope scope;
      Val v = ValOf(values[i]);
      if (Status st = ValCheck(v)) return st;
      if (Status st = ColumnStore(file, columns[i], v)) return st;
    }
    return kOk;
  }
  // Fixed-width columns; a listing's are as wide as they are shown, one blank apart, and
  // hold their values as shown.
  size_t at = 0;
  for (const Column& c : columns) {
    ScratchScope scope;
    uint16_t width = listing ? ListingWidth(c) : c.width;
    Val v = ValOf(at < line.size() ? std::string_view(line).substr(at, width) : "");
    at += width + (listing ? 1 : 0);
    if (listing && c.kind == Column::kField && !TextTrim(v, kTrimBoth).empty()) {
      v = DisplayToField(c.type, TextTrim(v, kTrimEnd), c.width);
      if (Status st = ValCheck(v)) return st;
    }
    if (Status st = ColumnStore(file, c, v)) return st;
  }
  return kOk;
}

}  // namespace orv
