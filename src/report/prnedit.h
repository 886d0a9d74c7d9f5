// The printer configuration editor: one LPT printer's record of QXPRNP00.DAT edited in two
// windows, first the width and page length, then the bytes of the ten printer codes, and the
// whole file written back.
#ifndef ORVALE_REPORT_PRNEDIT_H
#define ORVALE_REPORT_PRNEDIT_H

#include <cstdint>
#include <string>
#include <vector>

#include "core/fs.h"
#include "core/val.h"
#include "platform/system.h"

namespace orv {

// Control ids (for scripts): the width and the page length, then the code bytes, row r
// (0 to 9) and byte b (0 to 7) at kPrnEditCodes + 8 * r + b.
enum : uint32_t { kPrnEditWidth = 1501, kPrnEditLength, kPrnEditCodes = 1510 };

// The editable part of a record and the labels of the file's header.
struct PrinterFields {
  uint8_t codes[10][8] = {};
  uint8_t width = 0, length = 0;
  std::vector<std::string> labels;  // twelve: the ten codes, the width, the page length
};

// The record of printer `n` (1 to 6) in the file's bytes. 168 when the file ends before the
// record does.
Status PrinterFieldsOf(const std::string& file, uint16_t n, PrinterFields* out);
// Stores the fields into the record of printer `n` (which PrinterFieldsOf found).
void PrinterFieldsStore(const PrinterFields& f, uint16_t n, std::string* file);

// Edits printer `n`'s record of the file at host path `path`. 0 when written back, 122 when
// cancelled (nothing written), 168 for a record beyond the end, the file system's status.
Status PrinterConfigEdit(platform::WindowSystem& ws, Fs* fs, const std::string& path, uint16_t n);

}  // namespace orv

#endif  // ORVALE_REPORT_PRNEDIT_H
