// Finds and moves in key order, scans, counts, and snapshots of a file's position.
#include <algorithm>
#include <cstring>

#include "core/scratch.h"
#include "core/status.h"
#include "data/datafile.h"
#include "data/fields.h"
#include "data/state.h"

namespace orv {

namespace {

// Fills the whole record buffer with blanks and sets cur_rec to -1, so no record is current; the
// position in the key order is kept.
void Blank(DataFile& f) {
  std::memset(f.buf.data(), ' ', f.buf.size());
  f.cur_rec = -1;
}

// The entry of the current key that `to` asks for from the file's position; with `read` its
// record goes into both halves and becomes the current one. The position follows the entry.
Status SeekEntry(DataFile& f, SeekTo to, bool read) {
  SeekHit hit;
  size_t k = size_t(f.current_key - 1);
  Status st = f.store->Seek(k, to, f.place, &hit, read ? f.current() : nullptr);
  if (st) return st;
  // The position becomes the entry found, with its full key, its order among equal keys and entry
  // true, so a following kAfter or kBefore moves past it.
  f.place.key.assign(hit.key, hit.key + f.store->key(k).length);
  f.place.order = hit.order;
  f.place.entry = true;
  if (read) {
    std::memcpy(f.saved(), f.current(), f.record_len());
    f.cur_rec = int64_t(hit.id);
  }
  return kOk;
}

// Whether `key` lies beyond `last` in the direction of the move (over last's length).
bool Beyond(Val key, Val last, bool backward) {
  if (last.empty()) return false;
  int c = std::memcmp(key.ptr, last.ptr, std::min(key.len, last.len));
  // A key that is a head of last counts as before it, and a longer key that starts with last
  // counts as equal. With last "AB", "A" is before and "ABC" is equal, so a forward move ends only
  // at a key such as "AC".
  if (c == 0 && key.len < last.len) c = -1;
  return backward ? c < 0 : c > 0;
}

}  // namespace

Status DataFileFind(uint16_t file, int key, Val value, int flags) {
  Status st;
  DataFile* f = DataFileOpened(file, &st);
  if (!f) return st;
  if (!value.ok()) return ValCheck(value);
  // Without an index nothing can be found, and the current key, position and record stay as they
  // were.
  if (!f->store->has_index()) return kEndOfFile;
  const KeyDef* kd;
  if ((st = DictKey(DataFileNumber(file), key, &kd))) return st;
  f->current_key = uint16_t(key);
  // An empty value is sought as one blank, cut to the key's length. As a bare key position (entry
  // false) it makes kAtOrAfter stop at the first entry not below it.
  Val v = ValHead(value.empty() ? " "_v : value, kd->length);
  f->place.key.assign(v.ptr, v.ptr + v.len);
  f->place.order = 0;
  f->place.entry = false;
  SeekHit hit;
  std::vector<char>& rec = f->scratch;
  rec.resize(f->record_len());
  // The hit's record goes into scratch first, so a miss without kFindNext or kFindBlank leaves the
  // current record as it was.
  Status sk = f->store->Seek(size_t(key - 1), SeekTo::kAtOrAfter, f->place, &hit, rec.data());
  if (sk && sk != kEndOfFile) return sk;
  bool read = false;
  if (sk == kEndOfFile) {
    st = kEndOfFile;
  } else {
    // The bytes of v are compared with the head of the hit's key; on a miss kFindNext still reads
    // the next greater entry.
    st = std::memcmp(hit.key, v.ptr, v.len) == 0 ? kFound : kNotFound;
    read = st == kFound || (flags & kFindNext);
    f->place.key.assign(hit.key, hit.key + kd->length);
    f->place.order = hit.order;
    f->place.entry = true;
  }
  if (read) {
    std::memcpy(f->current(), rec.data(), f->record_len());
    std::memcpy(f->saved(), rec.data(), f->record_len());
    f->cur_rec = int64_t(hit.id);
  } else if (flags & kFindBlank) {
    Blank(*f);
    if (Status ks = DataFileStoreKey(file, key, v)) return ks;
    std::memcpy(f->saved(), f->current(), f->record_len());
  }
  f->last_status = st;
  return st;
}

Status DataFileMove(uint16_t file, int flags) {
  Status st;
  DataFile* f = DataFileOpened(file, &st);
  if (!f) return st;
  if (flags & kMoveBlank) {
    Blank(*f);
    return f->last_status = kBlankRecord;
  }
  if (!f->store->has_index()) {
    Blank(*f);
    f->place = KeyPlace();
    return f->last_status = kEndOfFile;
  }
  // With no direction bit the entry at the position is read again, or the first entry after it
  // when the position is a bare key.
  SeekTo to = SeekTo::kAtOrAfter;
  switch (flags & kMoveDirection) {
    case kMoveFirst:
      to = SeekTo::kFirst;
      break;
    case kMoveLast:
      to = SeekTo::kLast;
      break;
    case kMovePrevious:
      to = SeekTo::kBefore;
      break;
    case kMoveNext:
      to = SeekTo::kAfter;
      break;
    default:
      break;
  }
  st = SeekEntry(*f, to, true);
  if (st == kOk) return f->last_status = kFound;
  if (st != kEndOfFile) return st;
  // Nothing that way: the position stays at that end of the order, on its edge entry.
  bool before = to == SeekTo::kBefore;
  // Moving back past the start lands on the first entry and reads it only with kMoveReadEdge,
  // giving kNotFound; every other failed move lands on the last entry with a blank record.
  st = SeekEntry(*f, before ? SeekTo::kFirst : SeekTo::kLast, before && (flags & kMoveReadEdge));
  // No entries at all: blank record, position reset.
  if (st == kEndOfFile) {
    Blank(*f);
    f->place = KeyPlace();
    return f->last_status = kEndOfFile;
  }
  if (st) return st;
  if (!before || !(flags & kMoveReadEdge)) Blank(*f);
  return f->last_status = before ? kNotFound : kEndOfFile;
}

Status DataFileScan(uint16_t file, int flags, Val condition, Val last, ScanProgress progress) {
  Status st;
  DataFile* f = DataFileOpened(file, &st);
  if (!f) return st;
  bool backward = (flags & kMoveBackward) != 0;
  // When bit 0x80 of flags is clear and a record is current, the first round tests that record
  // without moving.
  bool first = !(flags & 0x80) && f->cur_rec >= 0;
  uint64_t live = 0;
  if ((st = f->store->CountLive(&live))) return st;
  // Bounded by the records there are, so a condition that changes the file cannot loop.
  for (uint64_t guard = 0; guard <= live + 1; ++guard) {
    if (!first) {
      st = DataFileMove(file, flags & kMoveDirection);
      // Statuses from kCancelled up pass unchanged; every other end of the move reports
      // kEndOfFile.
      if (st != kFound) return st >= kCancelled ? st : Status(kEndOfFile);
    }
    first = false;
    ScratchScope scope;
    Val key = DataFileKeyValue(file, f->current_key, kCurrent);
    if (!key.ok()) return ValCheck(key);
    if (Beyond(key, last, backward)) return kEndOfFile;
    if (progress && progress(key) == kCancelled) return kCancelled;
    // From kCancelled up, the condition's result aborts the scan; any other nonzero result is a
    // match and stops the scan on this record.
    st = g_data.hooks.condition(condition);
    if (st >= kCancelled) return st;
    if (st) return kFound;
  }
  return kEndOfFile;
}

Status DataFileCount(uint16_t file, Val from, Val to, Val condition, uint32_t* count) {
  Status st;
  DataFile* f = DataFileOpened(file, &st);
  if (!f) return st;
  *count = 0;
  size_t k = size_t(f->current_key - 1);
  // Without an index or a condition, the store counts the range itself, capped at UINT32_MAX.
  if (!f->store->has_index() || condition.empty()) {
    uint64_t n = 0;
    if ((st = f->store->CountRange(k, from, to, &n))) return st;
    *count = uint32_t(std::min<uint64_t>(n, UINT32_MAX));
    return kOk;
  }
  uint16_t klen = f->store->key(k).length;
  Val lo = ValHead(from, klen);
  Val hi = ValHead(to, klen);
  DataFileSnapshot keep;
  // The walk moves the position and the record, so both are saved and put back afterwards, also
  // after a cancel.
  if ((st = DataFileSaveState(file, &keep))) return st;
  f->place.key.assign(lo.ptr, lo.ptr + lo.len);
  f->place.entry = false;
  for (st = SeekEntry(*f, SeekTo::kAtOrAfter, true); st == kOk;
       st = SeekEntry(*f, SeekTo::kAfter, true)) {
    // Only hi.len bytes are compared, so keys whose head equals hi still count: with hi "B", "BZ"
    // counts and "C" ends the walk.
    if (!hi.empty() && std::memcmp(f->place.key.data(), hi.ptr, hi.len) > 0) break;
    st = g_data.hooks.condition(condition);
    if (st >= kCancelled) break;
    if (st) ++*count;
  }
  if (st == kEndOfFile || st < kCancelled) st = kOk;
  Status restored = DataFileRestoreState(file, keep);
  return st ? st : restored;
}

Status DataFileKeyRun(uint16_t file, int key, Val value, size_t max, std::vector<int32_t>* recs) {
  Status st;
  DataFile* f = DataFileOpened(file, &st);
  if (!f) return st;
  recs->clear();
  if (!value.ok()) return ValCheck(value);
  const KeyDef* kd;
  if ((st = DictKey(DataFileNumber(file), key, &kd))) return st;
  std::vector<RecordId> ids;
  if ((st = f->store->KeyRun(size_t(key - 1), value, max, &ids))) return st;
  for (RecordId id : ids) recs->push_back(int32_t(id));
  return kOk;
}

Status DataFileSaveState(uint16_t file, DataFileSnapshot* out) {
  Status st;
  DataFile* f = DataFileOpened(file, &st);
  if (!f) return st;
  out->file = DataFileNumber(file);
  out->current_key = f->current_key;
  out->last_status = f->last_status;
  out->place = f->place;
  out->cur_rec = f->cur_rec;
  out->buf = f->buf;
  return kOk;
}

Status DataFileRestoreState(uint16_t file, const DataFileSnapshot& s) {
  Status st;
  DataFile* f = DataFileOpened(file, &st);
  if (!f) return st;
  // A snapshot whose record buffer has another size is refused, with nothing changed.
  if (s.buf.size() != f->buf.size()) return kDataOutBound;
  f->current_key = s.current_key;
  f->last_status = s.last_status;
  f->buf = s.buf;
  f->place = s.place;
  // No record is current until the saved one reads back live; one deleted meanwhile leaves no
  // record current, with the snapshot's buffer and position.
  f->cur_rec = -1;
  if (s.cur_rec < 0) return kOk;
  // The record keeps its place when it still lives (its rank may have changed meanwhile).
  std::vector<char>& rec = f->scratch;
  rec.resize(f->record_len());
  bool live = false;
  if (f->store->ReadRecord(RecordId(s.cur_rec), rec.data(), &live) == kOk && live) {
    f->cur_rec = s.cur_rec;
    DataFilePlaceAt(*f, rec.data());
  }
  return kOk;
}

}  // namespace orv
