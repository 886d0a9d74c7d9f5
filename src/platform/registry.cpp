// Registry paths looked up in the user's registry file.
#include "platform/registry.h"

#include <cstdlib>

#include "core/cp1252.h"
#include "core/status.h"

namespace orv {

namespace {

constexpr size_t kMaxValue = 1024;
// The registry file is a few lines written by hand; anything larger is not one.
constexpr uint64_t kMaxFile = 1 << 20;

constexpr std::string_view kRoots[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_CONFIG",
                                       "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS"};
constexpr std::string_view kAppPaths = "SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\APP PATHS\\";

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(Cp1252Upper(uint8_t(c)));
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

}  // namespace

std::string RegistryFilePath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && *config) return std::string(config) + "/orvale/registry.txt";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.config/orvale/registry.txt";
  return {};
}

Status RegistryReadString(Fs* fs, const std::string& file, std::string_view path,
                          std::string* value) {
  value->clear();
  size_t cut = path.find('\\');
  std::string root = Upper(path.substr(0, cut));
  bool known = false;
  for (std::string_view r : kRoots) known |= root == r;
  if (!known || cut == std::string_view::npos) return kSyntaxError;
  std::string key = Upper(path.substr(cut + 1));
  // "App Paths\NAME\" (the default value of the program's key) is also found as NAME.
  std::string bare;
  if (key.starts_with(kAppPaths) && key.ends_with('\\')) {
    bare = key.substr(kAppPaths.size(), key.size() - kAppPaths.size() - 1);
    if (bare.find('\\') != std::string::npos) bare.clear();
  }
  if (file.empty()) return kFileNotFound;
  std::string text;
  if (Status st = FsReadWhole(fs, file, kMaxFile, &text)) return st;
  std::string_view rest = text;
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string name = Upper(Trim(line.substr(0, eq)));
    if (name.empty() || name.front() == '#') continue;
    if (name != key && (bare.empty() || name != bare)) continue;
    // The file is written by hand in UTF-8; the engine's texts are CP1252.
    if (!Utf8ToCp1252(Trim(line.substr(eq + 1)), value)) return kBadData;
    if (value->size() > kMaxValue) value->resize(kMaxValue);
    return kOk;
  }
  return kFileNotFound;
}

}  // namespace orv
