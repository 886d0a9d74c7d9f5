// Screens built from an inline field-definition list: 'Label:':'A30':VAR:default:target
// items separated by ',', optionally followed by " /" and a parameter text.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/list.h"
#include "core/scratch.h"
#include "core/slotmap.h"
#include "core/slots.h"
#include "core/status.h"
#include "core/text.h"
#include "data/dict.h"
#include "expr/execute.h"
#include "ui/screen.h"
#include "ui/screenbuild.h"
#include "ui/state.h"

namespace orv {

namespace {

// Splits at `sep` outside quotes, braces and parentheses.
std::vector<std::string> Split(std::string_view text, char sep) {
  // Starts with one empty piece, so empty text yields one empty item. Quote characters stay in the
  // pieces, and only a separator at depth 0 outside quotes is dropped: "'a:b':A30:X" splits at ':'
  // into "'a:b'", "A30" and "X". A closer at depth 0 is kept as plain text.
  std::vector<std::string> out(1);
  char quote = 0;
  int depth = 0;
  for (char c : text) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '{' || c == '(') {
      ++depth;
    } else if ((c == '}' || c == ')') && depth > 0) {
      --depth;
    } else if (c == sep && depth == 0) {
      out.emplace_back();
      continue;
    }
    out.back() += c;
  }
  return out;
}

// Only spaces and tabs are trimmed.
std::string Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

bool Quoted(std::string_view s) {
  return s.size() >= 2 && (s.front() == '\'' || s.front() == '"') && s.back() == s.front();
}

std::string Unquote(std::string_view s) {
  return Quoted(s) ? std::string(s.substr(1, s.size() - 2)) : std::string(s);
}

// The value of /ROW=n or /COL=n in the item, 0 when absent.
int Option(std::string_view item, std::string_view name) {
  size_t at = item.find(name);
  if (at == std::string_view::npos) return 0;
  int v = 0;
  for (size_t i = at + name.size(); i < item.size() && item[i] >= '0' && item[i] <= '9'; ++i)
    v = v * 10 + (item[i] - '0');
  return v;
}

// Item n of message 0080: the names of the comparison operators.
std::string OperatorSuffix(uint16_t n) {
  // Without the message hook, or for item 0, there is no suffix.
  if (!n || !g_ui.hooks.message) return {};
  ScratchScope scope;
  return Trim(ListField(g_ui.hooks.message("0080"_v), ',', n).sv());
}

// The message item of the operator written after a field reference (>, >=, <=, <>).
uint16_t OperatorItem(std::string_view op) {
  if (op == ">") return 1;
  if (op == ">=") return 4;
  if (op == "<=") return 5;
  if (op == "<>") return 6;
  return 0;
}

struct Parsed {
  ScreenField field;
  ScreenInlineItem item;
  bool braces = false;
  int label_row = 0, label_col = 0;
  Status status = 0;
};

// Label, type and link of a data-file field reference (with an operator after it).
void FromReference(std::string_view text, size_t index, Parsed* p) {
  // Splits at the last '}' into the reference and the operator after it. Without an operator, the
  // first list item takes item 4 and the second item 5, so two bare references label a range pair.
  size_t close = text.rfind('}');
  std::string ref(text.substr(0, close == std::string_view::npos ? text.size() : close + 1));
  std::string op = close == std::string_view::npos ? "" : Trim(text.substr(close + 1));
  uint16_t item = op.empty() ? (index == 0 ? 4 : index == 1 ? 5 : 0) : OperatorItem(op);
  ScratchScope scope;
  uint16_t file = 0, field = 0;
  const FieldDef* fd = nullptr;
  // A bad reference marks the item as a syntax error and keeps the raw reference text as its
  // label.
  if (ParseFieldRef(ValOf(ref), &file, &field) || DictField(file, field, &fd)) {
    p->status = kSyntaxError;
    p->item.label = ref;
    return;
  }
  std::string suffix = OperatorSuffix(item);
  // Example: field NAME with suffix text S gives the label "NAME S:".
  p->item.label = fd->name + (suffix.empty() ? "" : " " + suffix) + ":";
  ScreenFieldType(&p->field, fd->type, fd->length);
  p->field.file = uint8_t(file);
  p->field.file_field = field;
  // A reference with no variable of its own uses the reference text as the variable.
  if (p->item.variable.empty()) p->item.variable = ref;
}

Parsed ParseItem(std::string item, size_t index) {
  Parsed p;
  // Both options are read first, and the item is cut at whichever option comes first; with
  // neither, std::min is npos and nothing is cut.
  int row = Option(item, "/ROW="), col = Option(item, "/COL=");
  size_t cut = std::min(item.find("/ROW="), item.find("/COL="));
  if (cut != std::string::npos) item = Trim(item.substr(0, cut));
  item = Trim(item);
  // A "{row,col}" prefix gives the label's position; without a comma the column is 1, and a prefix
  // without '}' empties the item.
  if (!item.empty() && item[0] == '{') {
    size_t close = item.find('}');
    std::string inner = item.substr(1, close == std::string::npos ? 0 : close - 1);
    p.braces = true;
    p.label_row = std::atoi(inner.c_str());
    size_t comma = inner.find(',');
    p.label_col = comma == std::string::npos ? 1 : std::atoi(inner.c_str() + comma + 1);
    item = close == std::string::npos ? "" : item.substr(close + 1);
  }
  std::vector<std::string> parts = Split(item, ':');
  for (std::string& s : parts) s = Trim(s);
  // Padded to five parts, so missing label, spec, variable, default and target read as empty.
  parts.resize(std::max<size_t>(parts.size(), 5));
  p.item.variable = parts[2];
  p.item.fallback = parts[3];
  p.item.target = parts[4];
  // A label alone is a data-file field reference, which sets label, type and link.
  if (!parts[0].empty() && parts[1].empty() && parts[2].empty()) {
    FromReference(parts[0], index, &p);
  } else {
    std::string spec = Unquote(parts[1]);
    // "A30" gives type 'A' and length 30; an empty spec gives 'A' with length 0.
    char type = spec.empty() ? 'A' : spec[0];
    ScreenFieldType(&p.field, type, uint16_t(std::atoi(spec.c_str() + (spec.empty() ? 0 : 1))));
    if (Quoted(parts[0])) {
      p.item.label = Unquote(parts[0]);
    } else if (parts[0].find('{') != std::string::npos) {
      Parsed ref;
      FromReference(parts[0], index, &ref);
      p.item.label = ref.item.label;
    } else if (!parts[0].empty()) {
      ScratchScope scope;
      Val v = EvalText(ValOf(parts[0]));
      // Any other label is evaluated as an expression, and if that fails the text is used as
      // written.
      p.item.label = v.ok() ? v.str() : parts[0];
    }
  }
  if (p.field.status) p.status = p.field.status;
  if (row) p.field.row = uint16_t(row);
  if (col) p.field.col = uint16_t(col);
  return p;
}

// FD$ from the variables (the name before "{}" of a selection limit), and the parameter text.
std::string Parameters(const std::vector<Parsed>& items, std::string_view rest) {
  std::string fd;
  for (size_t i = 0; i < items.size(); ++i) {
    std::string var = items[i].item.variable;
    if (size_t brace = var.find("{}"); brace != std::string::npos) var.resize(brace);
    if (var.find('{') != std::string::npos) var.clear();
    fd += (i ? "," : "") + var;
  }
  bool any = fd.find_first_not_of(',') != std::string::npos;
  std::string params = any ? "FD$=\"" + fd + "\"" : "";
  if (!rest.empty()) params += (params.empty() ? "" : ":") + std::string(rest);
  return params;
}

std::string Identity(const std::vector<Parsed>& items) {
  // Builds at most 8 characters: each label gives max(1, 8/count) characters. With labels "Name:",
  // "City:" and "Zip:", 2 each give "NaCiZi".
  size_t each = std::max<size_t>(1, 8 / std::max<size_t>(1, items.size()));
  std::string id;
  for (const Parsed& p : items) {
    if (id.size() >= 8) break;
    id += p.item.label.substr(0, each);
  }
  return id;
}

void Place(std::vector<Parsed>* items, uint16_t flags) {
  // Flag 0x80 puts every field on row 1, each after the previous one's width (at least 1) plus a
  // gap. Example: column 1 with width 10 puts the next field at 12.
  if (flags & 0x80) {
    uint16_t col = 1;
    for (Parsed& p : *items) {
      if (!p.field.row) p.field.row = 1;
      if (!p.field.col) p.field.col = col;
      col = uint16_t(p.field.col + std::max<int16_t>(1, p.field.width) + 1);
    }
    return;
  }
  // Otherwise fields go one per row at the longest label's length. A braced label puts its field
  // right after the label text, and positions set by /ROW= or /COL= are kept.
  size_t longest = 1;
  for (const Parsed& p : *items) longest = std::max(longest, p.item.label.size());
  for (size_t i = 0; i < items->size(); ++i) {
    Parsed& p = (*items)[i];
    if (p.braces) {
      if (!p.field.row) p.field.row = uint16_t(p.label_row);
      if (!p.field.col) p.field.col = uint16_t(p.label_col + p.item.label.size());
    }
    if (!p.field.row) p.field.row = uint16_t(i + 1);
    if (!p.field.col) p.field.col = uint16_t(longest);
  }
}

// The items of a list's fields part (before " /"); `rest` the parameter text after it.
std::vector<Parsed> ParseList(Val list, std::string_view* rest) {
  std::string_view text = list.sv();
  size_t slash = text.find(" /");
  std::string fields(text.substr(0, slash));
  *rest = slash == std::string_view::npos ? "" : text.substr(slash + 2);
  // Without a ':' (quoted ones aside) but with several ';', each ';' counts as ':'.
  if (Split(fields, ':').size() == 1 && Split(fields, ';').size() > 2) {
    char quote = 0;
    for (char& c : fields) {
      if (quote ? c == quote : (c == '\'' || c == '"'))
        quote = quote ? 0 : c;
      else if (!quote && c == ';')
        c = ':';
    }
  }

  std::vector<Parsed> items;
  for (const std::string& item : Split(fields, ',')) {
    // Blank items are skipped, and the index passed on counts only kept items, so a blank item
    // does not shift the range labels of references.
    if (Trim(item).empty()) continue;
    items.push_back(ParseItem(item, items.size()));
  }
  return items;
}

}  // namespace

std::string ScreenListIdentity(Val list) {
  std::string_view rest;
  // Place never changes labels, so this matches the identity ScreenFromList gives the same list.
  return Identity(ParseList(list, &rest));
}

Status ScreenFromList(Val list, uint16_t flags) {
  std::string_view rest;
  std::vector<Parsed> items = ParseList(list, &rest);
  Place(&items, flags);

  auto def = std::make_unique<ScreenDef>();
  def->identity = Identity(items);
  def->params = Parameters(items, Trim(rest));
  for (Parsed& p : items) {
    // A parse status is copied into a field that has none, so a failing item counts as a failed
    // field when ScreenDefBuild sizes its storage.
    if (p.status && !p.field.status) p.field.status = p.status;
    def->fields.push_back(p.field);
    def->items.push_back(p.item);
    // Flags 0x80 and 0x100 leave the screen without labels.
    if (flags & 0x180) continue;
    // Without braces the label ends where the field starts: with field column 6 and label "Zip:",
    // the label goes to column 2; a negative column becomes 0.
    int col = p.braces ? p.label_col : int(p.field.col) - int(p.item.label.size());
    int row = p.braces ? p.label_row : p.field.row;
    def->labels.push_back(ScreenLabel{uint16_t(row), uint16_t(std::max(0, col)), p.item.label});
  }
  // A one-row layout bounds the screen by all its fields, and ScreenDefBuild then skips BOUNDS$.
  if (flags & 0x80 && !items.empty()) {
    def->bounds_first = 1;
    def->bounds_last = uint16_t(items.size());
  }
  // The parameters are the current parameter record while the definition is built.
  ScratchScope scope;
  Status st = SlotPush(kParamRecordGroup, ValOf(def->params));
  // If the push fails, the definition is discarded unbuilt and the status returned.
  if (st) return st;
  ScreenDefBuild(def.get(), 0);
  (void)SlotPop(kParamRecordGroup);
  // Copied before ownership of the definition moves to the definition stack.
  g_ui.screens.open_status = def->open_status;
  return ScreenInstanceOpen(ScreenDefPush(std::move(def)));
}

}  // namespace orv
