// Where a data file's records live, as the DataFile operations see it: records addressed by
// an opaque id, the orders of the keys walked from a place in either direction, counts over
// a range of keys, inserts, updates and deletes with the check for records that another
// program changed, exclusive use, and the turns taken with other programs.
//
// Two backends implement it: the engine's own files (data/store.h), and a table of a
// PostgreSQL database (data/pgstore.h). A save group (data/savegroup.h) spans whatever the
// backends of the files it writes are: the files' writes go to the undo journal, the
// database's to its open transaction, and the group's end commits or rolls back both.
#ifndef ORVALE_DATA_STORAGE_H
#define ORVALE_DATA_STORAGE_H

#include <cstdint>
#include <vector>

#include "core/check.h"
#include "core/val.h"
#include "data/dict.h"

namespace orv {

class FileStore;

// A record's id: the slot number in the files, the row id in a database. Ids are stable
// while the record lives and never reused while anybody could still hold them.
using RecordId = uint64_t;
inline constexpr RecordId kNoRecord = ~RecordId(0);

// A place in one key's order: an entry (its key bytes and its rank among equal keys, which
// keep the order in which they were written), or, when `entry` is false, the point just
// before every key that begins with `key` (which may be shorter than the key).
struct KeyPlace {
  std::vector<char> key;
  uint64_t order = 0;
  bool entry = false;
};

// What Storage::Seek looks for, relative to the place.
enum class SeekTo : uint8_t {
  kFirst,      // the first entry (the place is not used)
  kLast,       // the last entry
  kAtOrAfter,  // the first entry not before the place
  kAfter,      // the first entry after the place
  kBefore,     // the last entry before the place
};

// The entry a seek reached.
struct SeekHit {
  RecordId id = kNoRecord;
  uint64_t order = 0;
  const char* key = nullptr;  // the key bytes, valid until the storage is used again
};

class Storage {
 public:
  // Opening flags.
  enum : unsigned {
    kReadOnly = 1,      // changes are refused
    kNoIndex = 2,       // records by id only: no key orders
    kNoMarker = 4,      // a temporary file: no unclean-close marker
    kForceRebuild = 8,  // rebuild the index from the data whatever it holds
    kIgnoreWork = 16,   // open even though a work copy exists (the reorganisation itself)
    kSoleWriter = 32,   // exclusive use: nobody else opens the file while it is open
  };

  Storage(uint32_t record_len, std::vector<KeyDef> keys)
      : record_len_(record_len), keys_(std::move(keys)) {}
  virtual ~Storage() = default;
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;

  uint32_t record_len() const { return record_len_; }
  size_t key_count() const { return keys_.size(); }
  // Key numbers come from the dictionary, which only adds files while this one is open: a
  // key beyond those the storage was opened with is a broken invariant, not a lookup miss.
  const KeyDef& key(size_t k) const {
    ORV_CHECK(k < keys_.size());
    return keys_[k];
  }

  virtual Status Open(unsigned flags) = 0;
  // Makes what was written durable and visible to the next open.
  virtual Status Flush() = 0;
  // Flush, then close. On failure the storage stays open.
  virtual Status Close() = 0;
  // Closes without writing anything more.
  virtual void Abandon() = 0;
  virtual bool is_open() const = 0;
  virtual bool has_index() const = 0;

  // The number of live records.
  virtual Status CountLive(uint64_t* n) = 0;
  // The number of records whose key k lies from `lo` to `hi`, each compared over its own
  // length (empty: no bound).
  virtual Status CountRange(size_t k, Val lo, Val hi, uint64_t* n) = 0;
  // The entry of key k that `to` asks for from `place` (see SeekTo); its record is read
  // into `rec` unless that is null. 2 when there is none.
  virtual Status Seek(size_t k, SeekTo to, const KeyPlace& place, SeekHit* hit, char* rec) = 0;
  // Whether an entry before `place` (where record `id` stands) in the order of key k has
  // the same key: the record is not the first with its key. The entry before is sought,
  // unless the backend knows the answer already.
  virtual Status EqualBefore(size_t k, RecordId id, const KeyPlace& place, bool* equal);
  // The ids of the records whose key k begins with `prefix`, in key order, at most `max`.
  virtual Status KeyRun(size_t k, Val prefix, size_t max, std::vector<RecordId>* ids) = 0;
  // The rank among equal keys of live record `id` in key k (see KeyPlace).
  virtual uint64_t OrderOf(size_t k, RecordId id) const = 0;

  // Reads record `id`; *live tells whether it is a live record (a deleted one is read as
  // it was left). 2 when there is no such record at all.
  virtual Status ReadRecord(RecordId id, char* rec, bool* live) = 0;
  // In the order of their ids: the first live record from `from` on, read into `rec`. 2 when
  // there is none.
  virtual Status ScanFrom(RecordId from, RecordId* found, char* rec) = 0;
  // Whether live record `id` is no longer as `saved` holds it (changed or deleted since).
  virtual Status Stale(RecordId id, const char* saved, bool* stale) = 0;

  virtual Status InsertRecord(const char* rec, RecordId* id) = 0;
  // `was` is the record as last read.
  virtual Status UpdateRecord(RecordId id, const char* rec, const char* was) = 0;
  virtual Status DeleteRecord(RecordId id, const char* was) = 0;

  // A section in which this program changes the records while others may change them too
  // (see FileStore::SyncBegin); *reloaded tells whether the positions must be found again.
  virtual Status SyncBegin(bool create, bool* reloaded) = 0;
  virtual void SyncEnd() = 0;

  // The files behind the storage, for the operations only files have; null for a database.
  virtual FileStore* files() { return nullptr; }
  virtual const FileStore* files() const { return nullptr; }

 protected:
  uint32_t record_len_;
  std::vector<KeyDef> keys_;
};

}  // namespace orv

#endif  // ORVALE_DATA_STORAGE_H
