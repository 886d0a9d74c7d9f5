/*
 * Splits device strings into a name and /LP, /WD, /ST and /VW values, and classifies a device name
 * into kind bits by its first word, stem, serial form or extension. Parsing first rewrites commas
 * when asked, then finds where the options begin, so everything before that point is the name.
 */
#include "report/devstring.h"

#include <cstddef>

#include "core/cp1252.h"

namespace orv {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Digits are read from the trimmed start and the first other character ends the number, so " 66x"
// gives 66; anything past 65535 saturates at 0xFFFF instead of wrapping.
uint16_t Number(std::string_view v) {
  v = Trim(v);
  uint32_t n = 0;
  for (char c : v) {
    if (!IsDigit(static_cast<uint8_t>(c))) break;
    n = n * 10 + static_cast<uint32_t>(c - '0');
    if (n > 0xFFFF) return 0xFFFF;
  }
  return static_cast<uint16_t>(n);
}

bool IsOptionAt(std::string_view s, size_t i) {
  if (i + 3 > s.size() || s[i] != '/') return false;
  std::string_view o = s.substr(i + 1, 2);
  return o == "LP" || o == "WD" || o == "ST" || o == "VW";
}

// The name with its trailing digits and punctuation below ':' dropped: "LPT1" gives "LPT".
std::string_view Stem(std::string_view name) {
  // A space stops the trimming, and letters are above ':' so they stop it too; "usb0" gives "usb".
  while (!name.empty() && static_cast<uint8_t>(name.back()) > ' ' &&
         static_cast<uint8_t>(name.back()) < ':')
    name.remove_suffix(1);
  return name;
}

// "COM" + digits + ":", the serial settings may follow.
bool IsSerialName(std::string_view n) {
  if (n.substr(0, 3) != "COM") return false;
  size_t i = 3;
  while (i < n.size() && IsDigit(static_cast<uint8_t>(n[i]))) ++i;
  // At least one digit and the colon are required: "COM1:" and "COM12:9600" match, "COM:" and
  // "COM1" do not.
  return i > 3 && i < n.size() && n[i] == ':';
}

bool HasPdfExtension(std::string_view n) {
  size_t dot = n.rfind('.');
  // The dot must be exactly three characters from the end; OR-ing 0x20 folds ASCII upper case, so
  // "OUT.PDF" matches.
  if (dot == std::string_view::npos || n.size() - dot != 4) return false;
  return (n[dot + 1] | 0x20) == 'p' && (n[dot + 2] | 0x20) == 'd' && (n[dot + 3] | 0x20) == 'f';
}

}  // namespace

DeviceSpec ParseDeviceString(std::string_view text, bool commas, std::string_view yes) {
  std::string s;
  for (char c : text) {
    if (commas && c == ',')
      s += " /";
    else
      s += c;
  }
  DeviceSpec spec;
  // Without any option the whole string is the name.
  size_t first = s.size();
  for (size_t i = 0; i < s.size(); ++i)
    if (IsOptionAt(s, i)) {
      first = i;
      break;
    }
  spec.name = std::string(Trim(std::string_view(s).substr(0, first)));
  if (spec.name.empty()) spec.name = "CON";
  constexpr std::string_view kLandscape = "/LANDSCAPE";
  std::string_view name = spec.name;
  // Only when the part before "/LANDSCAPE" trims to exactly WINPRN; any other name keeps the
  // suffix as part of the name.
  if (name.size() > kLandscape.size() &&
      name.substr(name.size() - kLandscape.size()) == kLandscape &&
      Trim(name.substr(0, name.size() - kLandscape.size())) == "WINPRN") {
    spec.name = "WINPRN";
    spec.landscape = true;
  }
  for (size_t i = first; i < s.size(); ++i) {
    // A ':' or '=' must follow the two letters, so a bare "/LP" is skipped; the value runs to the
    // next '/', so "LPT1 /LP:66 /WD:80" gives lp 66 and wd 80, the spaces trimmed by Number.
    if (!IsOptionAt(s, i) || i + 3 >= s.size() || (s[i + 3] != ':' && s[i + 3] != '=')) continue;
    std::string_view o = std::string_view(s).substr(i + 1, 2);
    size_t end = s.find('/', i + 4);
    std::string_view v = std::string_view(s).substr(
        i + 4, end == std::string::npos ? std::string::npos : end - i - 4);
    if (o == "LP") {
      spec.lp = Number(v);
      spec.has_lp = true;
    } else if (o == "WD") {
      spec.wd = Number(v);
      spec.has_wd = true;
    } else if (o == "ST") {
      spec.st = Number(v);
      spec.has_st = true;
    } else {
      v = Trim(v);
      // Only the first character of the trimmed value is matched; an empty value is no.
      spec.vw = !v.empty() && yes.find(v[0]) != std::string_view::npos;
    }
  }
  return spec;
}

uint16_t DeviceKindOf(std::string_view name, const KindOptions& opt) {
  name = Trim(name);
  // CON is recognised by the first word alone, while WINPRN must be the whole trimmed name and
  // needs named printers, otherwise it falls through to a plain file.
  std::string_view word = name.substr(0, name.find(' '));
  if (word == "CON") return kDevKnown | kDevWindow;
  if (name == "WINPRN" && opt.named_printers) return kDevKnown;
  std::string_view stem = Stem(name);
  if (stem == "LPT" || stem == "lp" || stem == "usb")
    return kDevKnown | kDevCodes | kDevPort | kDevFile;
  if (IsSerialName(name))
    return kDevKnown | kDevCodes | (opt.print_to_file ? kDevFile : kDevSerial);
  if (HasPdfExtension(name)) return kDevKnown | kDevPdf;
  return kDevKnown | kDevFile;
}

uint16_t PrinterNumberOf(std::string_view name) {
  // Only the exact four-character name counts; "LPT1:" or "lpt1" give 0.
  if (name.size() == 4 && name.substr(0, 3) == "LPT" && name[3] >= '1' && name[3] <= '6')
    return static_cast<uint16_t>(name[3] - '0');
  return 0;
}

}  // namespace orv
