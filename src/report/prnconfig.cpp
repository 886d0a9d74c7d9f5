/*
 * Reads one printer's record from the printer configuration file and uses it to turn report text
 * into the bytes sent to a printer or other non-PDF device.
 */
#include "report/prnconfig.h"

#include "report/devstring.h"

namespace orv {

Status PrinterRecordLoad(Fs* fs, const std::string& path, uint16_t number, PrinterRecord* rec) {
  *rec = PrinterRecord();
  if (path.empty() || number < 1 || number > 6) return 0;
  FsFile f(fs);
  Status st = f.Open(path, kFsRead);
  if (st == 164) return 0;
  if (st) return st;
  uint8_t buf[kPrinterRecordSize];
  size_t got = 0;
  // Printer 3's record starts at 160 + 2 * 96 = 352.
  st = fs->ReadAt(f.fd(), kPrinterHeaderSize + (number - 1) * kPrinterRecordSize, buf, sizeof buf,
                  &got);
  if (st) return st;
  if (got < kPrinterRecordSize) return 0;
  for (int i = 0; i < kPrinterCodes; ++i) {
    const uint8_t* field = buf + 8 * i;
    size_t n = 8;
    while (n > 0 && field[n - 1] == 0) --n;
    rec->codes[i].assign(reinterpret_cast<const char*>(field), n);
  }
  // Bytes 80 and 88 are the first bytes of fields 10 and 11.
  rec->width = buf[80];
  rec->length = buf[88];
  return f.Close();
}

int PrinterCodeOf(uint8_t c) {
  // A byte's position in this table is its printer code number, the index into
  // PrinterRecord::codes.
  static constexpr uint8_t kCodes[kPrinterCodes] = {0x0F, 0x12, 0x0E, 0x14, 0x10,
                                                    0x11, 0x1C, 0x1D, 0x1E, 0x1F};
  for (int i = 0; i < kPrinterCodes; ++i)
    if (kCodes[i] == c) return i;
  return -1;
}

std::string DeviceBytes(std::string_view text, uint16_t kind, const PrinterRecord& rec) {
  static constexpr uint8_t kFrom[] = {0xBA, 0xD1, 0xF1, 0xE1, 0xE9, 0xED, 0xF3, 0xFA};
  static constexpr uint8_t kPc[] = {0xA7, 0xA5, 0xA4, 0xA0, 0x82, 0xA1, 0xA2, 0xA3};
  const bool codes = kind & kDevCodes;
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    uint8_t c = static_cast<uint8_t>(ch);
    int code = PrinterCodeOf(c);
    if (code >= 0) {
      if (codes)
        out += rec.codes[code];
      else if (c == 0x0E || c == 0x0F || c == 0x12)
        out += ' ';
      continue;
    }
    // The two tables pair by position: a byte found in kFrom is replaced by the kPc byte at the
    // same index, and only on kinds with printer codes.
    if (codes)
      for (size_t i = 0; i < sizeof kFrom; ++i)
        if (kFrom[i] == c) {
          c = kPc[i];
          break;
        }
    out += static_cast<char>(c);
  }
  return out;
}

}  // namespace orv
