// Report limits on top of the Accept command.
#include <string>
#include <vector>

#include "core/list.h"
#include "core/scratch.h"
#include "core/slotmap.h"
#include "core/slots.h"
#include "core/status.h"
#include "core/text.h"
#include "ui/accept.h"
#include "ui/state.h"

namespace orv {

namespace {

std::string Message(Val number) {
  ScratchScope scope;
  return g_ui.hooks.message ? g_ui.hooks.message(number).str() : std::string();
}

// Item n of message "0080" (the comparison words), trimmed.
std::string Comparison(uint16_t n) {
  ScratchScope scope;
  std::string words = Message("0080"_v);
  return TextTrim(ListField(ValOf(words), ',', n), kTrimBoth).str();
}

}  // namespace

Status AcceptLimits(Val title, Val fields, std::string* condition) {
  AcceptRequest r;
  r.title = title;
  r.list = fields;
  if (Status st = AcceptCommand(r)) return st;
  ScratchScope scope;
  *condition = SlotGet(kSlotAcceptCondition.group, kSlotAcceptCondition.item).str();
  return kOk;
}

std::string AcceptLimitItems(const LimitField& f, char choice) {
  if (choice == 0 || choice == ' ') return {};
  std::string spec = "':'" + std::string(1, f.type) + std::to_string(f.length) + "':" + f.name;
  if (choice != 'L' && choice != 'l') return "'" + f.name + ":" + spec + "{}==";
  return "'" + f.name + " " + Comparison(4) + ":" + spec + "{}>=,'" + f.name + " " + Comparison(5) +
         ":" + spec + "{}<=";
}

Status AcceptLimitFields(const std::vector<LimitField>& fields, std::string* acbound) {
  acbound->clear();
  if (fields.empty()) return kOk;
  std::string ask;
  for (const LimitField& f : fields) ask += (ask.empty() ? "'" : ",'") + f.name + "(L/S):':'A1'";
  ScratchScope scope;
  std::string title = Message("0086"_v);
  AcceptRequest r;
  r.title = ValOf(title);
  r.list = ValOf(ask);
  r.flags = kAcceptSizeFromFields;
  if (Status st = AcceptCommand(r)) return st;
  Val answers = SlotGet(kSlotAcceptValues.group, kSlotAcceptValues.item);
  for (size_t k = 0; k < fields.size(); ++k) {
    ScratchScope each;
    Val a = TextTrim(TextUnquote(TextTrim(ListField(answers, ',', uint16_t(k + 1)), kTrimBoth)),
                     kTrimBoth);
    std::string items = AcceptLimitItems(fields[k], a.len ? char(a.at(0)) : 0);
    if (!items.empty()) *acbound += (acbound->empty() ? "" : ",") + items;
  }
  return kOk;
}

}  // namespace orv
