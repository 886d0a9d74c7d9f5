// Checks of the invariants of the data files' structures in memory, for tests and fuzz
// targets to call after each step. Each returns 0, or 141 with the first broken invariant
// as detail text.
#ifndef ORVALE_DATA_VALIDATE_H
#define ORVALE_DATA_VALIDATE_H

#include <cstdint>

#include "core/val.h"

namespace orv {

class KeyOrder;
class FileStore;

// The tree of one key order (KeyOrder::CheckTree).
Status KeyOrderValidate(const KeyOrder& order);
// An open store: live + free = slots; the free list holds distinct slots that are not live;
// every key order is valid, holds live() entries, and is a permutation of the live slots,
// its key bytes as long as the key.
Status StoreValidate(const FileStore& store);
// An open data file (0: the current file): its buffer holds two records of the store's
// length, the current key is one of the store's keys, the current record one of its slots,
// and the store is valid. 169 for a file that is not open.
Status DataFileValidate(uint16_t file);

}  // namespace orv

#endif  // ORVALE_DATA_VALIDATE_H
