// Application settings and settings keys.
#include "shell/settings.h"

#include "core/appfolders.h"
#include "core/list.h"
#include "core/pathkeys.h"
#include "core/scratch.h"
#include "core/slots.h"
#include "core/status.h"
#include "core/text.h"
#include "core/wholefile.h"
#include "shell/catalog.h"
#include "shell/state.h"

namespace orv {

namespace {

// The value of one key (without its percent signs).
Val KeyValue(Val key) {
  // Key n of kSettingsKeys reads settings item n, so DOCPATH, word 5, reads item 5; APNAME gives
  // the application prefix instead. A word that is not a key gives 0 and falls through to the
  // database keys.
  if (uint16_t n = ListWordIndex(kSettingsKeys, key, ','))
    return n == kSettingAppName ? ApplicationPrefix() : Setting(n);
  if (uint16_t n = ListWordIndex(kDatabaseKeys, key, ',')) {
    // Trimmed; a quoted field loses its quotes, any other is upper-cased.
    Val field = TextTrim(ListField(Setting(kSettingDatabase), ',', n), kTrimBoth);
    Val unquoted = TextUnquote(field);
    // TextUnquote shortens only a quoted field, so a changed length tells the two cases apart.
    return unquoted.len != field.len ? unquoted : TextCase(field, 1);
  }
  return Val();
}

}  // namespace

Val Setting(uint16_t item) {
  return SlotGet(kSlotGroupSettings, item);
}

Status SettingSet(uint16_t item, Val text) {
  return SlotSet(kSlotGroupSettings, item, text);
}

Val ExpandSettingsKeys(Val text) {
  return ReplaceKeys(text, KeyValue);
}

Status LoadSettingsFiles(Val list) {
  for (uint16_t i = 1, n = ListCount(list, ','); i <= n; ++i) {
    ScratchScope scope;
    Val entry = ListField(list, ',', i);
    Val name = ExpandPathKeys(TextTrim(ListField(entry, ';', 1), kTrimBoth));
    if (Status st = ValCheck(name)) return ErrReport(st, entry, false);
    // The flags come from the text after ';': "X.DAT;1" gives 1, so a missing X.DAT fails instead
    // of being skipped.
    int flags = TextToInt(ListField(entry, ';', 2));
    Val path = FindInFolders(Setting(kSettingDefaultFolder), name);
    if (path.empty()) {
      if (flags & 1) return ErrReport(kFileNotFound, name, false);
      continue;
    }
    // The lines are joined with ';' so ExecuteStatements evaluates the whole file as one statement
    // list.
    Val text = FileReadAllJoined(path, ";"_v);
    Status st = ValCheck(text);
    if (!st) st = ExecuteStatements(text);
    if (st) return ErrReport(st, path, true);
  }
  return kOk;
}

}  // namespace orv
