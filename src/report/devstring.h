// Device strings and device kinds.
//
// A device string is a name followed by options, each " /" + option name + ":" + value:
// /LP: lines per page, /WD: width in characters (also written /WD=), /ST: line step, /VW:
// show the result when done. Only the part before the first /LP, /WD, /ST or /VW is the
// name; an empty name is "CON". The kind of a device is a set of bits computed from its name.
#ifndef ORVALE_REPORT_DEVSTRING_H
#define ORVALE_REPORT_DEVSTRING_H

#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

// Kind bits.
enum : uint16_t {
  kDevFile = 0x01,     // written as a file
  kDevWindow = 0x02,   // the report window
  kDevPort = 0x04,     // a printer port
  kDevSerial = 0x08,   // a serial port
  kDevSpooler = 0x10,  // a raw job to a printer by name
  kDevPdf = 0x20,      // a PDF document
  kDevCodes = 0x40,    // printer codes are sent
  kDevKnown = 0x80,    // set on every kind once determined; alone it is WINPRN
};

struct DeviceSpec {
  std::string name;  // blanks trimmed; never empty
  bool has_lp = false, has_wd = false, has_st = false;
  uint16_t lp = 0, wd = 0, st = 1;
  bool vw = false;
  bool landscape = false;  // "/LANDSCAPE" followed the name WINPRN
};

// Parses a device string. With `commas` (a report's DEVICE$) every "," stands for " /".
// Numbers are read as the decimal digits that start the value (0 when there are none) and
// capped at 65535; /VW: is yes when its value starts with one of the letters `yes` (those
// of the language's Yes answer). "WINPRN /LANDSCAPE" is the name WINPRN printed in landscape.
DeviceSpec ParseDeviceString(std::string_view text, bool commas, std::string_view yes = "Ss");

struct KindOptions {
  bool print_to_file = false;   // the command-line option MODE is PRNTOFILE
  bool named_printers = false;  // WINPRN and printers by name are allowed
};

// The kind bits of a device name (kDevKnown always set).
uint16_t DeviceKindOf(std::string_view name, const KindOptions& opt);

// 1 to 6 for exactly LPT1 to LPT6, else 0.
uint16_t PrinterNumberOf(std::string_view name);

}  // namespace orv

#endif  // ORVALE_REPORT_DEVSTRING_H
