// The report limits window and the choice of a defined report's limit fields.
#include "ui/limits.h"

#include "core/list.h"
#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "data/dict.h"
#include "expr/varstore.h"
#include "ui/accept.h"

namespace orv {
namespace {

// Strips spaces only; tabs stay.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Where the parameters of an inline list start: the first " /" outside quotes.
size_t ParamsStart(std::string_view list) {
  // quote holds the opening quote while inside a quoted run, and only the same character closes
  // it, so the " /" in 'A /B' is skipped.
  char quote = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    char c = list[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ' ' && i + 1 < list.size() && list[i + 1] == '/') {
      return i;
    }
  }
  return list.npos;
}

bool NumericType(Val spec) {
  Val s = TextUnquote(TextTrim(spec, kTrimBoth));
  // The type counts as numeric when its first character, after trimming and unquoting, is one of
  // kNumericTypes; an empty type does not.
  return s.len && kNumericTypes.sv().find(char(s.ptr[0])) != std::string_view::npos;
}

// One limit item of the fields part: the field reference with its braces, the comparison after
// them, and the REPLIMITn$ variable that receives the typed value.
struct Limit {
  std::string field;  // NAME{} or NAME{FILE}
  std::string op;
  std::string variable;
  bool numeric = false;
};

// Gives every limit item of the fields part a variable of its own as its target.
std::string WithLimitVariables(std::string_view fields, std::vector<Limit>* limits) {
  ScratchScope scope;
  std::string text(fields);
  Val list = ValOf(text);
  std::string out;
  for (uint16_t i = 1; i <= ListCount(list, ','); ++i) {
    ScratchScope each;
    std::string item = ListField(list, ',', i).str();
    std::string parts[5];
    // Each item is split on colons into five parts; the second is the type, the third the target
    // and the fifth the variable that receives the value.
    for (uint16_t k = 0; k < 5; ++k) parts[k] = ListField(ValOf(item), ':', uint16_t(k + 1)).str();
    std::string var(Trim(parts[2]));
    size_t brace = var.find('{');
    size_t close = var.find('}', brace == var.npos ? 0 : brace);
    // A limit item has a brace pair in its target followed by at least one character, and no fifth
    // part yet: "CODE{}>=" gives field "CODE{}" and op ">=". Any other item is copied unchanged.
    if (brace != var.npos && close != var.npos && close + 1 < var.size() &&
        Trim(parts[4]).empty()) {
      Limit l{var.substr(0, close + 1), var.substr(close + 1), {}, NumericType(ValOf(parts[1]))};
      // Variables are numbered by the order of the limit items alone, so the second limit item
      // gets REPLIMIT2$ wherever it stands in the list.
      l.variable = LimitVariable(int(limits->size()) + 1);
      parts[4] = l.variable;
      limits->push_back(std::move(l));
      // The rebuilt item always has all five parts, even when the original had fewer colons.
      item = parts[0] + ":" + parts[1] + ":" + parts[2] + ":" + parts[3] + ":" + parts[4];
    }
    out += (i > 1 ? "," : "") + item;
  }
  return out;
}

}  // namespace

std::string LimitVariable(int n) {
  return "REPLIMIT" + std::to_string(n) + "$";
}

Status LimitsWindow(Val title, Val fields, std::string* condition) {
  condition->clear();
  std::string_view text = fields.sv();
  // The parameters from " /" on are left out of the rewrite and appended unchanged afterwards;
  // npos means there are none.
  size_t params = ParamsStart(text);
  std::vector<Limit> limits;
  std::string list = WithLimitVariables(text.substr(0, params), &limits);
  if (params != text.npos) list += text.substr(params);
  ScratchScope scope;
  AcceptRequest request;
  request.title = title;
  request.list = ValOf(list);
  request.flags = kAcceptSizeFromFields;
  // Any non-zero Accept status, a cancel included, is returned with the condition left empty.
  if (Status st = AcceptCommand(request)) return st;
  for (const Limit& l : limits) {
    ScratchScope each;
    // Each variable is looked up by name after the window closes, and one that cannot be found
    // limits nothing.
    uint16_t n = VarFind(ValOf(l.variable));
    // A field left empty limits nothing.
    if (n == kNone || TextTrim(TextVarGet(n), kTrimBoth).len == 0) continue;
    // Conditions are joined with &&, as in CODE{}>=REPLIMIT1$&&CODE{}<=REPLIMIT2$; for a numeric
    // field the variable is wrapped as FN#VALN(REPLIMIT1$).
    if (!condition->empty()) *condition += "&&";
    *condition += l.field + l.op + (l.numeric ? "FN#VALN(" + l.variable + ")" : l.variable);
  }
  return 0;
}

std::string LimitItems(const std::vector<LimitField>& fields,
                       const std::vector<std::string>& answers, std::string_view from,
                       std::string_view to, int* first) {
  std::string out;
  *first = -1;
  auto item = [&](const LimitField& f, std::string_view word, std::string_view op) {
    if (!out.empty()) out += ",";
    // For field CODE of type 'A' and length 6 with the word "(Desde)" and op ">=", the item is
    // 'CODE (Desde):':'A6':CODE{}>=.
    out += "'" + f.name + (word.empty() ? "" : " " + std::string(word)) + ":':'" + f.type +
           std::to_string(f.length) + "':" + f.name + "{}" + std::string(op);
  };
  // Only as many fields as there are answers are looked at.
  for (size_t i = 0; i < fields.size() && i < answers.size(); ++i) {
    std::string_view a = Trim(answers[i]);
    if (a.empty()) continue;
    // *first comes from the first non-blank answer, even when its letter adds no item.
    if (*first < 0) *first = int(i);
    // Clearing bit 0x20 upper-cases an ASCII letter, so "l" and "L" both ask for a range.
    char c = char(a[0] & ~0x20);
    if (c == 'L') {
      item(fields[i], from, ">=");
      item(fields[i], to, "<=");
    } else if (c == 'S') {
      item(fields[i], {}, "==");
    }
  }
  return out;
}

Status LimitFieldsAsk(Val title, Val words, const std::vector<LimitField>& fields,
                      std::string* items, int* first) {
  std::string list;
  // Each question has an empty fourth part and REPLIMITn$ as its fifth, as in
  // 'CODE(L/S):':'A1':::REPLIMIT1$, so the one-character answer for field n lands in that
  // variable.
  for (size_t i = 0; i < fields.size(); ++i)
    list += (i ? "," : "") + ("'" + fields[i].name + "(L/S):':'A1':::" + LimitVariable(int(i) + 1));
  ScratchScope scope;
  AcceptRequest request;
  request.title = title;
  request.list = ValOf(list);
  request.flags = kAcceptSizeFromFields;
  if (Status st = AcceptCommand(request)) return st;
  std::vector<std::string> answers;
  for (size_t i = 0; i < fields.size(); ++i) {
    ScratchScope each;
    uint16_t n = VarFind(ValOf(LimitVariable(int(i) + 1)));
    // A variable that cannot be found counts as an empty answer, which leaves its field out.
    answers.push_back(n == kNone ? std::string() : TextVarGet(n).str());
  }
  *items = LimitItems(fields, answers, TextTrim(ListField(words, ',', 4), kTrimBoth).sv(),
                      TextTrim(ListField(words, ',', 5), kTrimBoth).sv(), first);
  return 0;
}

}  // namespace orv
