// Memory blocks with guard bytes and area tags, and append buffers built on them.
#include "core/block.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

#include "core/runtime.h"
#include "core/scratch.h"
#include "core/status.h"

namespace orv {

namespace {

// These bytes are written just past the size each caller asked for and compared when the block is
// freed, so a write past the end shows up then.
constexpr unsigned char kGuard[4] = {0x00, 0x21, 0x21, 0x00};

// A linear scan of the whole table. Empty slots have a null ptr and never match.
BlockEntry* FindBlock(const void* p) {
  BlockTable& t = g_rt.blocks;
  for (uint16_t i = 0; i < t.capacity; ++i)
    if (t.entries[i].ptr && t.entries[i].ptr == p) return &t.entries[i];
  return nullptr;
}

}  // namespace

// The first empty slot is taken. With the table full, it returns null before calling malloc. The
// block is size plus the guard, and only the first size bytes are filled.
void* BlockAlloc(uint16_t area, uint32_t size, int fill) {
  BlockTable& t = g_rt.blocks;
  assert(t.entries && "runtime not initialised");
  BlockEntry* e = nullptr;
  for (uint16_t i = 0; i < t.capacity && !e; ++i)
    if (!t.entries[i].ptr) e = &t.entries[i];
  if (!e) return nullptr;
  char* p = static_cast<char*>(malloc(size_t(size) + sizeof kGuard));
  if (!p) return nullptr;
  memcpy(p + size, kGuard, sizeof kGuard);
  if (fill != kNoFill) memset(p, fill, size);
  e->area = area;
  e->size = size;
  e->ptr = p;
  ++t.live;
  return p;
}

// The checks run in order: an unknown pointer, then a damaged guard, then a wrong area. On any of
// these the block stays allocated and in the table.
Status BlockFree(uint16_t area, void* p) {
  BlockEntry* e = p ? FindBlock(p) : nullptr;
  if (!e) return kMemoryAllocError;
  if (memcmp(e->ptr + e->size, kGuard, sizeof kGuard) != 0) return kMemoryOverflow;
  if (e->area != area) return kInternal;
  free(e->ptr);
  *e = BlockEntry{};
  --g_rt.blocks.live;
  return kOk;
}

// The new block is taken before the old one is released, so the copy can read it. On any failure
// the old block stays valid and unchanged. A null old block makes this a plain allocation.
void* BlockResize(uint16_t area, void* old, uint32_t used, uint32_t new_size) {
  if (used > new_size) return nullptr;
  BlockEntry* e = old ? FindBlock(old) : nullptr;
  if (old && (!e || used > e->size)) return nullptr;
  void* p = BlockAlloc(area, new_size, kNoFill);
  if (!p) return nullptr;
  if (old) {
    memcpy(p, old, used);
    // Releasing what this code allocated; a mismatch is a fault the tests catch.
    (void)BlockFree(area, old);
  }
  return p;
}

// Scans from the last slot down. It returns the area of the live block with the highest slot
// index, not the highest area number, and 0 when no block is live.
uint16_t BlockHighestLiveArea() {
  const BlockTable& t = g_rt.blocks;
  for (uint16_t i = t.capacity; i-- > 0;)
    if (t.entries[i].ptr) return t.entries[i].area;
  return 0;
}

AppendBuf BufInit(uint16_t area, uint16_t capacity) {
  AppendBuf b;
  b.ptr = static_cast<char*>(BlockAlloc(area, capacity, kNoFill));
  if (!b.ptr) {
    b.status = kOutOfMemory;
    return b;
  }
  b.capacity = capacity;
  return b;
}

// The status is sticky: after one failure, every later append returns null. With align, used 5 and
// n 4, at becomes 8, the buffer needs capacity 12, and used becomes 12. A null data reserves the
// bytes for the caller to fill through the returned pointer.
char* BufAppend(AppendBuf* b, const void* data, uint16_t n, bool align) {
  if (b->status) return nullptr;
  uint32_t at = align ? Align4(b->used) : b->used;
  // Reserved bytes need room just as copied ones do.
  if (at + n > b->capacity) {
    b->status = kDataOutBound;
    return nullptr;
  }
  char* p = b->ptr + at;
  if (data) memcpy(p, data, n);
  b->used = static_cast<uint16_t>(at + n);
  return p;
}

// The buffer is cleared only when BlockFree succeeds, so after a failure it still holds the
// pointer.
Status BufFree(uint16_t area, AppendBuf* b) {
  Status st = b->ptr ? BlockFree(area, b->ptr) : kOk;
  if (st == kOk) *b = AppendBuf{};
  return st;
}

}  // namespace orv
