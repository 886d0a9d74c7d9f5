// The registry's stand-in: `KEY=value` lines in a text file of the user's configuration,
// `$XDG_CONFIG_HOME/orvale/registry.txt` (`~/.config/orvale/registry.txt` without it).
//
// A registry path is ROOT\sub\key\value: the root is one of HKEY_CLASSES_ROOT,
// HKEY_CURRENT_CONFIG, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS; the last field is
// the value name (empty for the key's default value). A line's key is the path without its
// root (`SOFTWARE\Maker\Setting=...`, letter case ignored). A program of the "App Paths" key
// is also found by its bare name, so that `AcroRd32.exe=/usr/bin/evince` is all a user
// writes to choose the PDF viewer.
#ifndef ORVALE_PLATFORM_REGISTRY_H
#define ORVALE_PLATFORM_REGISTRY_H

#include <string>
#include <string_view>

#include "core/fs.h"
#include "core/val.h"

namespace orv {

// The registry file of this user: from XDG_CONFIG_HOME, else HOME; empty when neither is set.
std::string RegistryFilePath();

// The string of a registry path in `file`, at most 1024 bytes. 0 when found; 147 when the
// path does not start with a known root; 164 when the file or the entry is missing; 126 when
// the file is not UTF-8 text of at most 1 MiB.
Status RegistryReadString(Fs* fs, const std::string& file, std::string_view path,
                          std::string* value);

}  // namespace orv

#endif  // ORVALE_PLATFORM_REGISTRY_H
