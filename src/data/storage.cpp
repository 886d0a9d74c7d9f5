// What the backends of Storage share.
#include "data/storage.h"

#include <cstring>

#include "core/status.h"
#include "data/datafile.h"

namespace orv {

Status Storage::EqualBefore(size_t k, RecordId, const KeyPlace& place, bool* equal) {
  *equal = false;
  SeekHit prev;
  Status st = Seek(k, SeekTo::kBefore, place, &prev, nullptr);
  // No entry before the place (kEndOfFile) means the record is the first with its key: not equal,
  // and no error. Otherwise only place.key's length of the entry's key is compared.
  if (st) return st == kEndOfFile ? Status(kOk) : st;
  *equal = std::memcmp(prev.key, place.key.data(), place.key.size()) == 0;
  return kOk;
}

}  // namespace orv
