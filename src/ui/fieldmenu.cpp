// The field menu.
#include "ui/fieldmenu.h"

#include <cstdio>
#include <vector>

#include "core/list.h"
#include "core/scratch.h"
#include "core/slotmap.h"
#include "core/slots.h"
#include "core/status.h"
#include "core/text.h"
#include "ui/accept.h"
#include "ui/fieldentry.h"
#include "ui/popup.h"
#include "ui/screen.h"
#include "ui/screenparams.h"
#include "ui/state.h"

namespace orv {

namespace {

// Each name is matched exactly against a trimmed option text; its command then stands in for the
// option text before the name is split off.
constexpr struct {
  const char* name;
  const char* command;
} kApplets[] = {
    {"Calculator",
     "Accept 'Kgs:':'26','Tot:':'26' /FD$=\"_SUM#,_TOT#\":ASSIGN$=\",_SUM#+_TOT#\":"
     "_SUM#$=\"_TOT#\":NO_EDIT$=\"_TOT#\""},
    {"Add_Applet",
     "Accept 'Kgs:':'26':,'Tot:':'26' /ASSIGN$=\"0,_SCRF1#+_SCRF2#\":"
     "_SCRF1#$=\"_SCRF2#,_SCRF1#\":NOEDIT$=\"_SCRF2#\":WRITE$=\"_clc#=_SCRF2#\""},
};

// A task text's name (up to a blank, or a comma when it has no blank) and its parameters.
void SplitTask(Val text, Val* name, Val* params) {
  // The blank is searched first, outside quotes. "Accept 'A':'1'" gives the name Accept, and
  // "Help,page" gives Help with "page".
  uint16_t at = TextFindChar(text, ' ', kQuoteAware);
  if (at == kNone) at = TextFindChar(text, ',', kQuoteAware);
  *name = at == kNone ? text : ValHead(text, at);
  *params = at == kNone ? Val() : ValTail(text, uint16_t(at + 1));
}

// An Accept: its values confirmed, the last one goes into the field.
Status RunAccept(Val list, Val title, uint16_t n) {
  ScreenInst* caller = ScreenCurrent();
  AcceptRequest r;
  r.title = title;
  r.list = list;
  if (Status st = AcceptCommand(r)) return st;
  // When the Accept left another screen current, field n no longer refers to the caller's field,
  // so nothing is stored.
  if (ScreenCurrent() != caller) return kOk;
  ScratchScope scope;
  Val values = SlotGet(kSlotAcceptValues.group, kSlotAcceptValues.item);
  // ListCount gives the index of the last comma field of the accepted values.
  Val last = TextUnquote(TextTrim(ListField(values, ',', ListCount(values, ',')), kTrimBoth));
  // kStoreForce stores the value and runs the field's change actions even when the value is
  // unchanged.
  Status st = FieldStore(kStoreEdit | kStoreForce, n, ValCopy(last));
  // Statuses below kCancelled count as success; kCancelled and above are returned.
  return st < kCancelled ? Status(kOk) : st;
}

// An option's task text without its title (the ninth comma field and on).
Val OptionTask(Val option) {
  uint16_t at = 0;
  // Stops after the eighth comma. "a,b,c,d,e,f,g,h,T" gives "a,b,c,d,e,f,g,h", and fewer than
  // eight commas return the whole option.
  for (int commas = 0; commas < 8; ++commas) {
    at = TextFindCharFrom(option, at, ',', kQuoteAware);
    if (at == kNone) return option;
    ++at;
  }
  return ValHead(option, uint16_t(at - 1));
}

Status RunOption(Val option, Val title, uint16_t n) {
  ScratchScope scope;
  // Removes the commas and blanks left by empty fields: "Accept 'X':'1',,,," becomes "Accept
  // 'X':'1'".
  option = TextTrimChars(TextTrim(OptionTask(option), kTrimBoth), kTrimEnd, ", "_v);
  std::string applet = FieldApplet(option);
  Val text = applet.empty() ? option : ValOf(applet);
  Val name, params;
  SplitTask(text, &name, &params);
  if (ValEq(name, "Accept"_v)) return RunAccept(params, title, n);
  if (ValEq(name, "Help"_v))
    return g_ui.hooks.help_page ? g_ui.hooks.help_page(params) : Status(kOk);
  // Without a task hook, the text is reported as a data error.
  if (!g_ui.hooks.run_task) return ErrReport(kDataError, text, false);
  return g_ui.hooks.run_task(text, "MantMain"_v);
}

}  // namespace

std::string FieldApplet(Val name) {
  name = TextTrim(name, kTrimBoth);
  for (const auto& a : kApplets)
    if (name.sv() == a.name) return a.command;
  return {};
}

std::string FieldHelpReference(Val help, uint16_t n) {
  char number[8];
  if (TextFindChar(help, ',', kPlain) == kNone) {
    std::snprintf(number, sizeof number, ",%u", unsigned(n));
  } else {
    // Only the last two digits are kept: field 7 gives "07" and field 123 gives "23".
    std::snprintf(number, sizeof number, "%02u", unsigned(n % 100));
  }
  return help.str() + number;
}

Status FieldHelpMenu(uint16_t n) {
  ScreenInst* inst = ScreenCurrent();
  const ScreenField* f = inst ? ScreenFieldOf(n) : nullptr;
  if (!f) return kOk;
  ScratchScope scope;
  Val help = TextTrim(ScreenParamValue(ValOf(inst->def->params), "HELP$"_v), kTrimBoth);
  std::string help_ref = help.len ? FieldHelpReference(help, n) : std::string();
  LookupOptions lookups = ScreenLookupOptions(ScreenItem(*inst->def, f->windows));
  auto message = [](Val number) {
    return g_ui.hooks.message ? g_ui.hooks.message(number).str() : std::string();
  };
  std::vector<std::string> titles;
  // The help item comes first when HELP$ is set, which shifts the options' menu numbers by one.
  if (help.len) titles.push_back(message("0070"_v));
  for (size_t k = 0; k < lookups.options.size(); ++k) {
    ScratchScope each;
    Val title = TextTrim(ListField(ValOf(lookups.options[k]), ',', 9), kTrimBoth);
    if (title.len) {
      titles.push_back(TextUnquote(title).str());
    } else {
      std::string unknown = message("0073"_v);
      std::string number = std::to_string(k + 1);
      size_t at = unknown.find("%s");
      // A message without "%s" gets the number after a blank.
      titles.push_back(at == std::string::npos ? unknown + " " + number
                                               : unknown.replace(at, 2, number));
    }
  }
  if (titles.empty()) return kOk;
  std::string items;
  // The titles are quoted and joined by commas: 'Help','Title'.
  for (const std::string& t : titles) items += (items.empty() ? "'" : ",'") + t + "'";
  int chosen = PopupMenu({}, ValOf(items), PopupAtField);
  // Zero or less means nothing was chosen.
  if (chosen <= 0) return kOk;
  if (help.len && chosen == 1)
    return g_ui.hooks.help_page ? g_ui.hooks.help_page(ValOf(help_ref)) : Status(kOk);
  size_t k = size_t(chosen - 1 - (help.len ? 1 : 0));
  return RunOption(ValOf(lookups.options[k]), ValOf(titles[size_t(chosen - 1)]), n);
}

}  // namespace orv
