// The text slot store: item counts, slot lengths and packed texts in one block.
//
// Behind the store's kSlotStoreSize bytes the same block keeps running totals of the counts
// and lengths, in step with every change, so that a slot is found without adding them up:
// Firsts()[g] is the index of group g's first slot (Firsts()[kSlotGroups] == total), and
// Offsets()[i] where slot i's text starts in the text area (Offsets()[total] == used). Text
// offsets stay below kSlotTextRoom, so 16 bits hold them.
#include "core/slots.h"

#include <cassert>
#include <cstring>
#include <string>

#include "core/block.h"
#include "core/runtime.h"
#include "core/status.h"

namespace orv {

namespace {

constexpr uint32_t kTextsOffset = (kSlotGroups + kSlotMax) * 2;
// The running totals start at the first even offset after the store.
constexpr uint32_t kTotalsOffset = kSlotStoreSize + 1;
constexpr uint32_t kBlockSize = kTotalsOffset + (kSlotGroups + 1 + kSlotMax + 1) * 2;

uint16_t* Counts() {
  return reinterpret_cast<uint16_t*>(g_rt.slots.block);
}
uint16_t* Lens() {
  return Counts() + kSlotGroups;
}
char* Texts() {
  return g_rt.slots.block + kTextsOffset;
}
uint16_t* Firsts() {
  return reinterpret_cast<uint16_t*>(g_rt.slots.block + kTotalsOffset);
}
uint16_t* Offsets() {
  return Firsts() + kSlotGroups + 1;
}

bool IsQueue(uint16_t group) {
  return group >= kSlotFirstQueue;
}

uint32_t FirstIndex(uint16_t group) {
  return Firsts()[group];
}

uint32_t TextOffset(uint32_t index) {
  return Offsets()[index];
}

// Keeps the running totals in step after slot `index` changed length by `delta`.
void Resized(uint32_t index, int32_t delta) {
  uint16_t* offsets = Offsets();
  for (uint32_t i = index + 1; i <= g_rt.slots.total; ++i)
    offsets[i] = uint16_t(offsets[i] + delta);
}

// After group `group` gained (or lost) `n` slots.
void Counted(uint16_t group, int32_t n) {
  uint16_t* firsts = Firsts();
  for (uint32_t g = group + 1u; g <= kSlotGroups; ++g) firsts[g] = uint16_t(firsts[g] + n);
}

// The invariants of the running totals.
[[maybe_unused]] bool TotalsHold() {
  return Offsets()[g_rt.slots.total] == g_rt.slots.used &&
         Firsts()[kSlotGroups] == g_rt.slots.total;
}

Status Fail(Status code) {
  ErrRecord(ErrMode::kFirst, kAreaStringAssign, kLoadStrError, 0);
  return code;
}

}  // namespace

Status SlotInit() {
  void* p = BlockAlloc(kAreaStringInit, kBlockSize, 0);
  if (!p) return kOutOfMemory;
  g_rt.slots = SlotStore{static_cast<char*>(p), 0, 0};
  return kOk;
}

void SlotDestroy() {
  // Releasing what this code allocated; a mismatch is a fault the tests catch.
  if (g_rt.slots.block) (void)BlockFree(kAreaStringInit, g_rt.slots.block);
  g_rt.slots = SlotStore{};
}

Status SlotSet(uint16_t group, uint16_t item, Val text) {
  assert(g_rt.slots.block && "runtime not initialised");
  if (Status st = ValCheck(text)) return Fail(st);
  if (group >= kSlotGroups) {
    ErrRecord(ErrMode::kFirst, kAreaDynStrings, kStrOutBound, 0);
    return Fail(kStrOutBound);
  }
  SlotStore& s = g_rt.slots;
  uint32_t first = FirstIndex(group);
  uint32_t index = first + item;
  if (index >= kSlotMax) {
    ErrRecord(ErrMode::kFirst, kAreaDynStrings, kStrOutBound, 0);
    return Fail(kStrOutBound);
  }
  uint16_t count = Counts()[group];
  uint32_t grow = item >= count ? uint32_t(item) + 1 - count : 0;
  if (s.total + grow >= kSlotMax) return Fail(kStrOutBound);
  uint32_t old_len = grow ? 0 : Lens()[index];
  if (s.used + text.len - old_len >= kSlotTextRoom) return Fail(kStrOutBound);

  // A source inside the store would move under our feet: take a copy first.
  std::string copy;
  if (text.ptr >= s.block && text.ptr < s.block + kSlotStoreSize) {
    copy.assign(text.ptr, text.len);
    text = Val(copy.data(), text.len);
  }
  if (grow) {
    uint32_t at = first + count;
    memmove(Lens() + at + grow, Lens() + at, (s.total - at) * sizeof(uint16_t));
    memset(Lens() + at, 0, grow * sizeof(uint16_t));
    // The new empty slots start where the slot they are inserted before started.
    uint16_t* offsets = Offsets();
    memmove(offsets + at + grow, offsets + at, (s.total + 1 - at) * sizeof(uint16_t));
    for (uint32_t i = at; i < at + grow; ++i) offsets[i] = offsets[at + grow];
    Counts()[group] = static_cast<uint16_t>(count + grow);
    s.total = static_cast<uint16_t>(s.total + grow);
    Counted(group, int32_t(grow));
  }
  uint32_t off = TextOffset(index);
  char* t = Texts();
  memmove(t + off + text.len, t + off + old_len, s.used - off - old_len);
  memcpy(t + off, text.ptr, text.len);
  Lens()[index] = text.len;
  s.used = s.used + text.len - old_len;
  Resized(index, int32_t(text.len) - int32_t(old_len));
  assert(TotalsHold());
  return kOk;
}

Val SlotGet(uint16_t group, uint16_t item) {
  if (group >= kSlotGroups || item >= Counts()[group]) return Val();
  uint32_t index = FirstIndex(group) + item;
  return Val(Texts() + TextOffset(index), Lens()[index]);
}

Status SlotDelete(uint16_t group, uint16_t item) {
  if (group >= kSlotGroups) return kStrOutBound;
  uint16_t count = Counts()[group];
  if (item >= count) return kOk;
  SlotStore& s = g_rt.slots;
  uint32_t index = FirstIndex(group) + item;
  uint32_t off = TextOffset(index);
  uint16_t len = Lens()[index];
  char* t = Texts();
  memmove(t + off, t + off + len, s.used - off - len);
  memmove(Lens() + index, Lens() + index + 1, (s.total - index - 1) * sizeof(uint16_t));
  Lens()[s.total - 1] = 0;
  uint16_t* offsets = Offsets();
  for (uint32_t i = index; i < s.total; ++i) offsets[i] = uint16_t(offsets[i + 1] - len);
  offsets[s.total] = 0;
  Counts()[group] = count - 1;
  --s.total;
  s.used -= len;
  Counted(group, -1);
  assert(TotalsHold());
  return kOk;
}

Status SlotClear(uint16_t group) {
  if (group >= kSlotGroups) return kStrOutBound;
  // Removing items of an engine group cannot fail.
  for (uint16_t n = Counts()[group]; n > 0; --n) (void)SlotDelete(group, n - 1);
  return kOk;
}

Val SlotLast(uint16_t group) {
  uint16_t n = SlotCount(group);
  if (!n) return Val();
  return SlotGet(group, IsQueue(group) ? 0 : n - 1);
}

uint16_t SlotCount(uint16_t group) {
  return group < kSlotGroups ? Counts()[group] : 0;
}

Status SlotPush(uint16_t group, Val text) {
  return SlotSet(group, SlotCount(group), text);
}

Status SlotPop(uint16_t group) {
  uint16_t n = SlotCount(group);
  if (!n) return kOk;
  return SlotDelete(group, IsQueue(group) ? 0 : n - 1);
}

Status SlotTrim(uint16_t group, uint16_t n) {
  while (SlotCount(group) > n)
    if (Status st = SlotPop(group)) return st;
  return kOk;
}

}  // namespace orv
