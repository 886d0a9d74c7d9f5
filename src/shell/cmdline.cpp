// The command line and its options.
#include "shell/cmdline.h"

#include <string>
#include <string_view>

#include "core/appfolders.h"
#include "core/cp1252.h"
#include "core/list.h"
#include "core/scratch.h"
#include "core/slots.h"
#include "core/text.h"
#include "shell/state.h"

namespace orv {

namespace {

// True when the text holds a single or a double quote anywhere, not only at its ends.
bool HasQuote(std::string_view s) {
  return s.find_first_of("'\"") != std::string_view::npos;
}

// The argument as it goes into the command line (see CommandLineJoin).
std::string JoinedArgument(std::string arg) {
  // An argument that holds a quote passes through untouched, its quoting taken as already written.
  if (HasQuote(arg)) return arg;
  // sep is the first ':' or '=', splitting an option's name from its value; it is npos when
  // neither appears, and name is then the whole argument.
  size_t sep = arg.find_first_of(":=");
  std::string_view name = std::string_view(arg).substr(0, sep);
  // An option needs a leading '/' or '-', a separator at position 2 or later (so "/:x" or "-=y" is
  // no option), and no blank or tab in its name.
  bool option = sep != std::string::npos && sep > 1 && (arg[0] == '/' || arg[0] == '-') &&
                name.find_first_of(" \t") == std::string_view::npos;
  if (option) {
    std::string_view value = std::string_view(arg).substr(sep + 1);
    // A value free of blanks, tabs, ':', '&' and '/' stays bare. Otherwise only the value is
    // wrapped in single quotes and the separator that was typed is kept, so /DPATH:/srv/x becomes
    // /DPATH:'/srv/x'.
    if (value.find_first_of(" \t:&/") == std::string_view::npos) return arg;
    return std::string(name) + arg[sep] + "'" + std::string(value) + "'";
  }
  // Any other argument is double-quoted whole only when it holds a blank or tab, e.g. Datos
  // Empresa becomes "Datos Empresa".
  if (arg.find_first_of(" \t") == std::string::npos) return arg;
  return "\"" + arg + "\"";
}

// Rewrites the text outside quotes: runs of blanks become one, " -" becomes " /".
std::string Normalised(std::string_view t) {
  std::string out;
  // quote holds the open quote character, 0 outside quotes; inside, every character is copied as
  // it is until the same character closes it.
  char quote = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ' ' && !out.empty() && out.back() == ' ') {
      continue;
    } else if (c == '-' && !out.empty() && out.back() == ' ') {
      c = '/';
    }
    out += c;
  }
  return out;
}

}  // namespace

Val CommandLineJoin(Val program, int argc, const char* const* argv) {
  ScratchScope scope;
  // When TextQuote does not give an ok result, the raw program path is used unquoted.
  Val quoted = TextQuote(program, '"');
  std::string line(quoted.ok() ? quoted.sv() : program.sv());
  for (int i = 0; i < argc; ++i) {
    std::string arg;
    // When the UTF-8 conversion fails, the argument's raw bytes are kept.
    if (!Utf8ToCp1252(argv[i], &arg)) arg = argv[i];
    line += ' ';
    line += JoinedArgument(std::move(arg));
  }
  // Only one trailing character at or below the blank is removed; an empty last argument leaves
  // just the blank added before it, which this drops.
  if (!line.empty() && uint8_t(line.back()) <= ' ') line.pop_back();
  return scope.Return(ValOf(line));
}

Status CommandLineParse(Val text) {
  // A text that fails ValCheck returns its status and nothing is stored.
  if (Status st = ValCheck(text)) return st;
  ScratchScope scope;
  Val trimmed = TextTrim(text, kTrimBoth);
  // The normalised line goes into settings item 1, which OptionValue reads for every option.
  return SlotSet(kSlotGroupSettings, kSettingCommandLine, ValOf(Normalised(trimmed.sv())));
}

Val OptionValue(uint16_t option) {
  // Only the options listed here are read; any other, PASSW and unknown numbers included, gives an
  // empty copy.
  switch (option) {
    case kOptApName:
    case kOptApStart:
    case kOptDPath:
    case kOptInput:
    case kOptOutput:
    case kOptRun:
    case kOptMode:
    case kOptTrace:
    case kOptHost:
    case kOptDatabase:
    case kOptUser:
      break;
    default:
      return ValCopy(Val());
  }
  // The application chosen in the application choice overrides any APNAME on the command line.
  if (option == kOptApName && !g_shell.chosen_application.empty())
    return ValCopy(ValOf(g_shell.chosen_application));
  ScratchScope scope;
  Val line = SlotGet(kSlotGroupSettings, kSettingCommandLine);
  // The name is field n of kOptionNames, so kOptApName (2) gives APNAME; field 1 is "?;HELP".
  Val name = ListField(kOptionNames, ',', option);
  Val value = TextKeyValue(line, name, kKeyUnquoteOrUpper);
  // An ok but empty result is tried once more with the name passed through TextCase(name, 0), the
  // second spelling the header describes.
  if (value.ok() && value.empty())
    value = TextKeyValue(line, TextCase(name, 0), kKeyUnquoteOrUpper);
  return scope.Return(value);
}

uint16_t OptionHasWord(uint16_t option, Val word) {
  ScratchScope scope;
  // Searches the comma list of the option's value; 0 when the option is empty or the word absent.
  return ListWordIndex(OptionValue(option), word, ',');
}

}  // namespace orv
