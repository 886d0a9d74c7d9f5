// The application settings (text-slot group 0) and the settings keys in percent signs.
#ifndef ORVALE_SHELL_SETTINGS_H
#define ORVALE_SHELL_SETTINGS_H

#include <cstdint>

#include "core/slotmap.h"
#include "core/val.h"

namespace orv {

// The settings keys; key n reads item n, except APNAME (the application prefix). The
// DATABASE_ keys read fields 1 to 4 of item 11.
inline constexpr Val kSettingsKeys =
    "COMMANDLINE,APNAME,APDESCRIP,LANGMODULE,DOCPATH,DATAPATH,HELPPATH"_v;
inline constexpr Val kDatabaseKeys = "DATABASE_HOST,DATABASE_DBNAME,DATABASE_USER,DATABASE_PASSW"_v;

// A settings item (a view valid until the next change of the slot store).
Val Setting(uint16_t item);
Status SettingSet(uint16_t item, Val text);
// The text with every settings key in percent signs replaced, inside quotes too; an unknown
// key becomes empty. Installed as the file layer's settings-key hook. Pushed.
Val ExpandSettingsKeys(Val text);

// The settings files evaluated when the application has been opened: per host, per host and
// database, per user, and fixed per database. An entry may end in ";flags" (bit 0: the file
// must exist).
inline constexpr Val kSettingsFiles =
    "%APNAME%PARINI.%DATABASE_HOST%.DAT,"
    "%APNAME%CLCUSR.%DATABASE_HOST%.%DATABASE_DBNAME%.DAT,"
    "%APNAME%CLCUSR.%DATABASE_HOST%.%DATABASE_DBNAME%.%DATABASE_USER%.DAT,"
    "%APNAME%CLCFIX.%DATABASE_HOST%.%DATABASE_DBNAME%.DAT"_v;
// Evaluates each file of the comma list in order, its lines as expression statements. A
// name has its keys expanded and is searched as given, then in the definition folders. A
// missing file is skipped unless its flags have bit 0 (164, the name as the detail text);
// the first file that fails to read or evaluate ends the loading with its status, the
// file's name joined to the detail text.
Status LoadSettingsFiles(Val list);

}  // namespace orv

#endif  // ORVALE_SHELL_SETTINGS_H
