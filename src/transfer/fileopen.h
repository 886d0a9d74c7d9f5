// A data file open for the time of a transfer or a copy: as the application had it, or
// opened now in the mode the work needs and put back as it was afterwards.
#ifndef ORVALE_TRANSFER_FILEOPEN_H
#define ORVALE_TRANSFER_FILEOPEN_H

#include <cstdint>

#include "core/val.h"

namespace orv {

class DataFileHold {
 public:
  DataFileHold() = default;
  // Closes a file opened here and opens it again as it was before.
  ~DataFileHold();
  DataFileHold(const DataFileHold&) = delete;
  DataFileHold& operator=(const DataFileHold&) = delete;

  // Makes file `n` open: an open file is kept as it is when `any_mode` is set or it has
  // `mode` already; otherwise it is closed and opened in `mode`.
  Status Open(uint16_t n, uint8_t mode, bool any_mode);

 private:
  uint16_t n_ = 0;
  bool was_open_ = false;
  bool opened_ = false;
  uint8_t old_mode_ = 0;
};

}  // namespace orv

#endif  // ORVALE_TRANSFER_FILEOPEN_H
