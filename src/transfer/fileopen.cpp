// Data files held open for transfers and copies.
#include "transfer/fileopen.h"

#include "core/status.h"
#include "data/datafile.h"

namespace orv {

Status DataFileHold::Open(uint16_t n, uint8_t mode, bool any_mode) {
  n_ = n;
  Status st;
  DataFile* f = DataFileOpened(n, &st);
  was_open_ = f != nullptr;
  old_mode_ = f ? f->mode : 0;
  if (f && (any_mode || f->mode == mode)) return kOk;
  if (f && (st = DataFileClose(n))) return st;
  opened_ = true;
  return DataFileOpen(n, mode);
}

DataFileHold::~DataFileHold() {
  if (!opened_) return;
  // What the work wrote through this opening was refreshed already; a failing close leaves
  // the file's marker for the next open to rebuild from.
  (void)DataFileClose(n_);
  if (was_open_) (void)DataFileOpen(n_, old_mode_);
}

}  // namespace orv
