// The printer configuration file QXPRNP00.DAT and the translation of text for a device.
//
// The file has a header of 160 bytes, then one record of 96 bytes per printer LPT1 to LPT6:
// twelve fields of 8 bytes, fields 0 to 9 the byte sequences of the ten printer codes
// (trailing zero bytes not sent), field 10's first byte the width, field 11's the page length.
#ifndef ORVALE_REPORT_PRNCONFIG_H
#define ORVALE_REPORT_PRNCONFIG_H

#include <cstdint>
#include <string>
#include <string_view>

#include "core/fs.h"
#include "core/val.h"

namespace orv {

inline constexpr uint64_t kPrinterHeaderSize = 160;
inline constexpr uint64_t kPrinterRecordSize = 96;
inline constexpr int kPrinterCodes = 10;

struct PrinterRecord {
  std::string codes[kPrinterCodes];
  uint16_t width = 80;
  uint16_t length = 72;
};

// The record of printer `number` (1 to 6) from the file at host path `path`. A missing file,
// an empty path, a number outside 1 to 6 or a file too short to hold the record leave the
// default record (no codes, 80, 72) and return 0; a read failure returns its status.
Status PrinterRecordLoad(Fs* fs, const std::string& path, uint16_t number, PrinterRecord* rec);

// The printer code (0 to 9) of a control character, or -1: 0x0F 0x12 condensed on and off,
// 0x0E 0x14 wide, 0x10 0x11 underline, 0x1C 0x1D bold, 0x1E 0x1F italic.
int PrinterCodeOf(uint8_t c);

// The bytes sent for `text` to a device of kind `kind` (not PDF): the accented letters go to
// the PC character set on kinds with printer codes; printer codes become the record's
// sequences there and are dropped elsewhere, where 0x0E 0x0F 0x12 become blanks.
std::string DeviceBytes(std::string_view text, uint16_t kind, const PrinterRecord& rec);

}  // namespace orv

#endif  // ORVALE_REPORT_PRNCONFIG_H
