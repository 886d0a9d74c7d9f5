// Fuzz target: language files (QX_LANG_*.MSJ), the messages read from them, localised file
// names, and the language-variables file (LANGVARS.DAT) assigned through the evaluator.
//
// Input: byte 0 picks the language code (none, EN, ES or DE) and the index of a localised
// name; the rest is three pieces separated by lines "==": the language file, the variables
// file, and a file name. Each input runs over a fresh engine and shell on the in-memory file
// system, with the expression language bound. Beyond the sanitizers the target checks: every
// message text is a valid value no longer than the file, a loaded table keeps its entries in
// bounds, the localised name of a bare file name keeps its extension, and nothing leaks.
//
// Statuses dropped with (void) are dropped on purpose: the input may make any of those calls
// fail, and the target looks for crashes and broken invariants, not for failures.
#include <cstdint>
#include <string>

#include "core/slots.h"
#include "core/status.h"
#include "harness.h"
#include "shell/catalog.h"
#include "shell/language.h"
#include "shell/state.h"
#include "shell_steps.h"

namespace {

using namespace orv;

constexpr const char* kCodes[] = {"", "EN", "ES", "DE"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 16384) return 0;
  FuzzEngine engine(128);
  FuzzShell shell;
  std::vector<std::string> parts = InputPieces(data, size, 3);
  const char* code = kCodes[data[0] & 3];
  engine.fs.Put(std::string("/app/QX_LANG_") + (*code ? code : "FR") + ".MSJ", parts[0]);
  engine.fs.Put("/app/GELANGVARS.DAT", parts[1]);
  (void)SlotSet(kSlotGroupSettings, kSettingLanguage, ValOf(code));

  LanguageLoad();
  const LanguageTable& table = g_shell.language;
  CHECK(table.count <= LanguageTable::kMaxEntries);
  for (uint16_t i = 0; i < table.count; ++i) {
    CHECK(table.ends[i] <= table.texts.size());
    if (i) CHECK(table.ends[i - 1] <= table.ends[i]);
  }
  for (int n = 0; n <= 400; n += (n < 300 ? 1 : 50)) {
    ScratchScope scope;
    char number[8];
    snprintf(number, sizeof number, "%04d", n);
    Val text = MessageText(ValOf(number));
    CHECK(text.ok());
    if (table.load == LanguageTable::Load::kLoaded && n >= table.first &&
        n < table.first + table.count)
      CHECK(text.len <= parts[0].size());
  }
  {
    ScratchScope scope;
    Val name = ValOf(parts[2]);
    if (name.ok()) {
      Val local = LocalisedFileName(name, uint16_t((data[0] >> 2) % 6));
      if (local.ok()) {
        // For a bare file name: the suffix goes before its first extension.
        size_t dot = parts[2].find('.');
        if (dot != std::string::npos && parts[2].find_first_of("\\:") == std::string::npos)
          CHECK(local.sv().ends_with(parts[2].substr(dot)));
      }
    }
  }
  (void)LanguageVariablesLoad();
  return 0;
}
