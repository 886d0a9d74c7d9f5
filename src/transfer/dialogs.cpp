// Transfer dialogs through the window layer.
#include "transfer/dialogs.h"

#include <vector>

#include "core/list.h"
#include "core/scratch.h"
#include "core/slotmap.h"
#include "core/slots.h"
#include "core/status.h"
#include "core/text.h"
#include "data/dict.h"
#include "ui/accept.h"
#include "ui/select.h"
#include "ui/state.h"

namespace orv {

Val TransferMessage(Val number) {
  // Without a message hook the result is a pushed empty value, so callers still get something to
  // pop.
  return g_ui.hooks.message ? g_ui.hooks.message(number) : ValCopy(Val());
}

Val TransferMessageFormat(Val number, Val a, Val b) {
  ScratchScope scope;
  std::string text = TransferMessage(number).str();
  // The first "%s" takes `a` and the next takes `b`. For example, "%s of %s" with "3" and "10"
  // gives "3 of 10"; with fewer placeholders the extra arguments are ignored.
  for (Val arg : {a, b}) {
    size_t at = text.find("%s");
    if (at == std::string::npos) break;
    text.replace(at, 2, arg.sv());
  }
  return scope.Return(ValOf(text));
}

int ChooseItem(Val title, Val items) {
  platform::Hwnd window;
  // The list gets its own window, which is closed after the choice whatever was chosen.
  int choice = SelectFromList(title, items, kSelectOwnWindow | kSelectListBox, &window);
  SelectClose(window);
  // kNone becomes 0, the value every caller treats as no choice.
  return choice == kNone ? 0 : choice;
}

uint16_t ChooseDataFile() {
  ScratchScope scope;
  std::string names;
  // Names are joined in dictionary order, so the chosen position is the file number.
  for (uint16_t f = 1; f <= DictFileCount(); ++f) names += (f > 1 ? "," : "") + DictFile(f).name;
  return uint16_t(ChooseItem(TransferMessage("0085"_v), ValOf(names)));
}

int ChooseIndex(uint16_t file) {
  ScratchScope scope;
  std::string keys;
  for (int k = 1; k <= DictKeyCount(file); ++k) {
    std::vector<uint16_t> fields;
    // A key whose fields cannot be read is left out. Each entry is the key number, a blank and its
    // field names joined by "+", such as "2 NAME+CITY".
    if (DictKeyFields(file, k, &fields)) continue;
    keys += (k > 1 ? "," : "") + std::to_string(k) + " ";
    for (size_t i = 0; i < fields.size(); ++i)
      keys += (i ? "+" : "") + DictFieldName(file, fields[i]).str();
  }
  return ChooseItem(ValOf(DictFile(file).name), ValOf(keys));
}

Status AskFields(Val title, Val list, std::string* values, std::string* condition) {
  AcceptRequest request;
  request.title = title;
  request.list = list;
  request.flags = kAcceptSizeFromFields;
  // A cancel or failure status from the dialog is returned unchanged, and the outputs are left
  // untouched.
  if (Status st = AcceptCommand(request)) return st;
  if (values) *values = SlotGet(kSlotAcceptValues.group, kSlotAcceptValues.item).str();
  if (condition) *condition = SlotGet(kSlotAcceptCondition.group, kSlotAcceptCondition.item).str();
  return kOk;
}

Val DialogValue(const std::string& values, uint16_t n) {
  ScratchScope scope;
  // Trimming again after unquoting also removes blanks that were inside the quotes.
  return scope.Return(
      TextTrim(TextUnquote(TextTrim(ListField(ValOf(values), ',', n), kTrimBoth)), kTrimBoth));
}

bool DialogTicked(const std::string& values, uint16_t n) {
  ScratchScope scope;
  Val v = DialogValue(values, n);
  // A value is ticked unless it is empty or begins with 0, N, n, F or f. So "1" and "Y" are
  // ticked, while "No" and "False" are not.
  return !v.empty() && !CharInSet("0NnFf"_v, v.at(0));
}

bool AskYes(Val number) {
  // Without an ask hook the answer is no.
  return g_ui.hooks.ask && g_ui.hooks.ask(number);
}

void ShowOutcome(Status st) {
  // Without an error hook nothing is shown.
  if (g_ui.hooks.show_error) g_ui.hooks.show_error(st);
}

}  // namespace orv
