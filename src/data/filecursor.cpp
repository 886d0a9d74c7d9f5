// The files backend's side of Storage: seeks in the in-memory key orders, counts, and the
// record operations by slot number.
#include <cstring>
#include <vector>

#include "core/status.h"
#include "data/datafile.h"
#include "data/store.h"

namespace orv {

namespace {

// The rank of the first entry of `order` not before `place`, or (`after`) after it.
size_t RankFrom(const KeyOrder& order, const KeyPlace& place, bool after) {
  // An exact place bounds by its key and its order number. An order of ~0 with `after` jumps past
  // every entry with that key.
  if (place.entry && place.key.size() == order.key_len()) {
    if (after && place.order == ~uint64_t(0))
      return order.UpperBound(place.key.data(), order.key_len());
    return order.Bound(place.key.data(), after ? place.order + 1 : place.order);
  }
  // A partial key, or one longer than the order's key, is cut to key_len and used as a prefix
  // lower bound.
  size_t n = std::min<size_t>(place.key.size(), order.key_len());
  return order.LowerBound(place.key.data(), n);
}

}  // namespace

Status FileStore::CountLive(uint64_t* n) {
  *n = has_index() ? live_ : slots_;
  return kOk;
}

Status FileStore::CountRange(size_t k, Val lo, Val hi, uint64_t* n) {
  *n = 0;
  if (!has_index()) {
    *n = slots_;
    return kOk;
  }
  const KeyOrder& o = order(k);
  // The bounds are cut to the key length. An empty lo counts from the start and an empty hi to the
  // end. UpperBound on hi includes every key that starts with it. Example: "AB".."AD" runs from
  // the first key not below "AB" to the last key starting with "AD".
  Val lo_v = ValHead(lo, o.key_len());
  Val hi_v = ValHead(hi, o.key_len());
  size_t from = lo_v.empty() ? 0 : o.LowerBound(lo_v.ptr, lo_v.len);
  size_t to = hi_v.empty() ? o.size() : o.UpperBound(hi_v.ptr, hi_v.len);
  // A range with to not after from counts 0, and the count stays 0.
  if (to > from) *n = to - from;
  return kOk;
}

Status FileStore::Seek(size_t k, SeekTo to, const KeyPlace& place, SeekHit* hit, char* rec) {
  // Without an index no key order exists, so every seek reports end of file.
  if (!has_index()) return kEndOfFile;
  const KeyOrder& o = order(k);
  size_t n = o.size();
  size_t r = n;
  switch (to) {
    case SeekTo::kFirst:
      r = 0;
      break;
    case SeekTo::kLast:
      // On an empty order r stays n, which reports end of file below.
      r = n ? n - 1 : n;
      break;
    case SeekTo::kAtOrAfter:
      r = RankFrom(o, place, false);
      break;
    case SeekTo::kAfter:
      r = RankFrom(o, place, true);
      break;
    case SeekTo::kBefore: {
      size_t b = RankFrom(o, place, false);
      // kBefore takes the entry before the first one not before the place. A rank of 0 maps to n,
      // which reports end of file.
      r = b ? b - 1 : n;
      break;
    }
  }
  if (r >= n) return kEndOfFile;
  KeyOrder::Entry e = o.At(r);
  hit->id = e.rec;
  hit->order = e.seq;
  hit->key = e.key;
  // With a null rec only the hit is filled, and no record is read.
  return rec ? Read(e.rec, rec) : kOk;
}

Status FileStore::KeyRun(size_t k, Val prefix, size_t max, std::vector<RecordId>* ids) {
  ids->clear();
  if (!has_index()) return kOk;
  const KeyOrder& o = order(k);
  Val v = ValHead(prefix, o.key_len());
  size_t hi = o.UpperBound(v.ptr, v.len);
  // The prefix is cut to the key length. Entries whose key starts with it are collected in key
  // order, at most max of them.
  for (size_t r = o.LowerBound(v.ptr, v.len); r < hi && ids->size() < max; ++r)
    ids->push_back(o.At(r).rec);
  return kOk;
}

uint64_t FileStore::OrderOf(size_t k, RecordId id) const {
  // A missing index or a dead slot gives order 0.
  if (!has_index() || !IsLive(uint32_t(id))) return 0;
  ORV_CHECK(k < seq_.size());
  return seq_[k][id];
}

Status FileStore::ReadRecord(RecordId id, char* rec, bool* live) {
  if (id >= slots_) return kEndOfFile;
  if (Status st = Read(uint32_t(id), rec)) return st;
  *live = IsLive(uint32_t(id)) && rec[0] != kDeletedMark;
  return kOk;
}

Status FileStore::ScanFrom(RecordId from, RecordId* found, char* rec) {
  for (RecordId r = from; r < slots_; ++r) {
    // A failed read ends the scan as end of file. Records carrying the deleted mark are skipped.
    if (Read(uint32_t(r), rec)) return kEndOfFile;
    if (rec[0] == kDeletedMark) continue;
    *found = r;
    return kOk;
  }
  return kEndOfFile;
}

Status FileStore::Stale(RecordId id, const char* saved, bool* stale) {
  *stale = true;
  // A slot out of range or no longer live counts as stale.
  if (id >= slots_ || !IsLive(uint32_t(id))) return kOk;
  // A read that fails tells nothing; the write that follows reports the failure.
  if (Read(uint32_t(id), old_.data())) {
    *stale = false;
    return kOk;
  }
  *stale = std::memcmp(old_.data(), saved, record_len_) != 0;
  return kOk;
}

Status FileStore::InsertRecord(const char* rec, RecordId* id) {
  uint32_t r = 0;
  Status st = Insert(rec, &r);
  if (!st) *id = r;
  return st;
}

Status FileStore::UpdateRecord(RecordId id, const char* rec, const char* was) {
  // An id beyond the slots gives kDataError without touching the store.
  return id < slots_ ? Update(uint32_t(id), rec, was) : Status(kDataError);
}

Status FileStore::DeleteRecord(RecordId id, const char* was) {
  return id < slots_ ? Delete(uint32_t(id), was) : Status(kDataError);
}

}  // namespace orv
