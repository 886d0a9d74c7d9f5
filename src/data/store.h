// One open data file with its index: the records on disk and the key orders in memory.
//
// Writes go to the data file at once, one positioned write per record; the index lives in
// memory and reaches its file only at Flush or Close, after the data file was synced, and
// atomically. While the index on disk is behind the data, a marker file beside the data
// (held with a shared advisory lock by every process that changed the file) says so; a
// marker that nobody holds was left by a process that died, and the next open rebuilds the
// index from the data. Opening also checks the index against the data and rebuilds it when
// they disagree, so no record that reached the data file is ever lost to its index.
//
// Every program that opens the file holds an advisory lock on its data file: a shared one,
// or an exclusive one for the sole writer, so exclusive use is refused while anybody else
// has the file open and the other way round. Programs that change the same file take turns
// through its sync file (name.sync): an advisory lock held for each change, and a change
// count that tells the others when to read the index again.
#ifndef ORVALE_DATA_STORE_H
#define ORVALE_DATA_STORE_H

#include <cstdint>
#include <string>
#include <vector>

#include "core/check.h"
#include "core/fs.h"
#include "core/val.h"
#include "data/dict.h"
#include "data/indexfile.h"
#include "data/keyorder.h"
#include "data/lockfile.h"
#include "data/storage.h"
#include "data/undo.h"

namespace orv {

// The host paths of the files of a data file.
struct StorePaths {
  std::string data, index, marker, work;
  std::string sync;  // empty: nobody else changes the file (a temporary file)
  // The lock file of a program that uses the file exclusively (held by it before it opens
  // the store); empty when the opener is that program or there is none to respect.
  std::string lock;
};

// The files backend of Storage. Record ids are slot numbers; the rank among equal keys is
// the sequence number of the entry in the key order.
class FileStore final : public Storage {
 public:
  FileStore(Fs* fs, uint32_t record_len, std::vector<KeyDef> keys, StorePaths paths);
  ~FileStore() override;

  // Opens the data file (creating it when missing) and loads the index, rebuilding it when
  // it is missing beside records, fails the check against the data, or an unclean-close
  // marker was left. 165 when the work copy of an interrupted reorganisation exists; 175
  // when another program has the file open exclusively, or (kSoleWriter) has it open at
  // all, or holds paths.lock; the file-system status when the data file cannot be opened;
  // 168 for a key beyond the record; 145 when the index does not fit in memory. Nothing is
  // changed before these checks, and the index is repaired (a partial record at the end
  // dropped, the index written) only by an opener that holds the sync lock while no other
  // program holds the marker: otherwise the rebuilt index stays in memory and the repair is
  // left to the next clean open (so is the removal of the hidden new files of an index
  // write that was cut short).
  Status Open(unsigned flags) override;
  // Syncs the data file, writes the index when it changed, and removes this process's
  // marker. On failure the index stays in memory (and the marker on disk).
  Status Flush() override;
  // Flush, then close. On failure the store stays open.
  Status Close() override;
  // Closes without writing anything (the marker, if any, stays for the next open).
  void Abandon() override;

  bool is_open() const override { return fd_ >= 0; }
  bool has_index() const override { return !(flags_ & kNoIndex); }

  // Storage (filecursor.cpp).
  Status CountLive(uint64_t* n) override;
  Status CountRange(size_t k, Val lo, Val hi, uint64_t* n) override;
  Status Seek(size_t k, SeekTo to, const KeyPlace& place, SeekHit* hit, char* rec) override;
  Status KeyRun(size_t k, Val prefix, size_t max, std::vector<RecordId>* ids) override;
  uint64_t OrderOf(size_t k, RecordId id) const override;
  Status ReadRecord(RecordId id, char* rec, bool* live) override;
  Status ScanFrom(RecordId from, RecordId* found, char* rec) override;
  Status Stale(RecordId id, const char* saved, bool* stale) override;
  Status InsertRecord(const char* rec, RecordId* id) override;
  Status UpdateRecord(RecordId id, const char* rec, const char* was) override;
  Status DeleteRecord(RecordId id, const char* was) override;
  FileStore* files() override { return this; }
  const FileStore* files() const override { return this; }

  uint32_t live() const { return live_; }
  uint32_t free_count() const { return uint32_t(free_.size()); }
  uint64_t slots() const { return slots_; }
  const KeyOrder& order(size_t k) const {
    ORV_CHECK(k < orders_.size());
    return orders_[k];
  }
  const std::vector<uint32_t>& free_list() const { return free_; }
  bool changed() const { return changed_; }
  // Whether the last open rebuilt the index.
  bool rebuilt() const { return rebuilt_; }
  bool IsLive(uint32_t rec) const;

  // Reads record `rec` (R bytes); 136 when the data file holds less.
  Status Read(uint32_t rec, char* buf) const;
  // Writes a new record into the last freed slot, or at the end, and adds it to every key
  // order after the records with an equal key. 137 when the write fails (the slot is left
  // free); 163 for a record that starts with the deleted mark, or (unless kSoleWriter) a
  // slot that another program has taken meanwhile.
  Status Insert(const char* rec, uint32_t* recno);
  // Rewrites live record `recno` and moves its entries in the keys that changed. 137 when
  // the write fails (the old record is written back). `was` is the record as last read,
  // when the caller has it; it saves reading it again when its keys are those indexed.
  Status Update(uint32_t recno, const char* rec, const char* was = nullptr);
  // Marks live record `recno` deleted on disk (its first byte becomes the deleted mark,
  // the rest stays), takes it out of the key orders and frees it.
  Status Delete(uint32_t recno, const char* was = nullptr);
  // The key bytes of a record for key k.
  void KeyOf(size_t k, const char* record, char* out) const { MakeKey(keys_[k], record, out); }
  // The rank in key k of live record `rec` whose bytes are `record`; KeyOrder::kNotFound
  // when they do not match the index.
  size_t RankOf(size_t k, uint32_t rec, const char* record) const;
  // The rank in key k of the record the last Insert or Update wrote.
  size_t LastRank(size_t k) const {
    ORV_CHECK(k < last_rank_.size());
    return last_rank_[k];
  }

  // Whether another program has written the index or the data since this store read or
  // wrote them: the index file was replaced, or the data file's size is not the one this
  // store knows.
  bool DiskChanged();
  // Reads the index again from disk. Changes of this store that are not in the index file
  // yet are in the data file, which the index is checked against, so none is lost.
  Status Reload();

  // A section in which this program changes the file while other programs may change it
  // too. The outermost SyncBegin takes the lock of the sync file (creating the file when
  // `create`; without it and without the file nothing is locked), waiting up to
  // g_data.sync_wait_ms (175 after that), and reads the index again when another program changed
  // the file since this store last looked (its change count, or DiskChanged); *reloaded
  // tells. The outermost SyncEnd counts a change when records or the index were written
  // meanwhile, and lets the lock go. Sections nest. A sole writer and a temporary file need
  // no section: nothing happens.
  Status SyncBegin(bool create, bool* reloaded) override;
  void SyncEnd() override;
  // A save group keeps the turn of a file it changed until it ends: one more level of the
  // section in progress, ended by SyncEnd.
  void SyncHold() { ++sync_depth_; }
  // Whether this store holds the sync lock now.
  bool sync_held() const { return sync_locked_; }
  // Names this program's undo journal in the sync file (while holding its lock), so that
  // the next program to take the turn finds it if this one dies.
  Status ClaimSync(const std::string& journal);

  const StorePaths& paths() const { return paths_; }
  // A temporary file (a virtual file), which no program opens after this one.
  bool temporary() const { return (flags_ & kNoMarker) != 0; }
  // Syncs the data file.
  Status SyncData() { return is_open() ? fs_->Sync(fd_) : Status(0); }
  // Puts slot `rec` back as a save group noted it before its first change (SaveGroup): the
  // record `image`, a free slot, or the end of the file; the key orders and free list
  // follow. Groups put their slots back newest first.
  Status PutBack(uint32_t rec, SlotWas was, const char* image);

 private:
  Status OpenData();
  Status LockOpen();
  bool DataSizeChanged();
  bool IndexReplaced();
  Status LoadIndex(bool quiet, bool may_repair);
  // LoadIndex, with an allocation failure as 145.
  Status LoadIndexOrFail(bool quiet, bool may_repair);
  bool TrySyncLock();
  // The hidden new files of index replacements that never finished, and their removal.
  bool HasLeftovers();
  void RemoveLeftovers();
  // Logs what the last reading of the index did.
  void LogNotes();
  bool Shared() const;
  Status OpenSync(bool create);
  uint64_t ReadCount();
  Status LockSync();
  // Reads the change count and the journal named in the sync file.
  uint64_t ReadSync();
  // Under the sync lock: reads the sync file (*count gets the change count), puts back the
  // interrupted save of a dead program it names, and forgets a journal whose program ended.
  Status CheckOwner(uint64_t* count);
  // Tells the save group in progress, if any, that slot `rec` is about to change.
  Status NoteChange(uint32_t rec, SlotWas was, const char* image);
  void EraseKeys(uint32_t rec, const char* record);
  void AddKeys(uint32_t rec, const char* record);
  Status MarkDirty();
  Status WriteAt(uint64_t off, const char* p, size_t n);
  // Logs that putting record `recno` back after a failed write failed too.
  void RollbackFailed(uint32_t recno, Status st);
  Status CheckFree(uint32_t rec, bool reuse);
  void Remember();
  const char* OldRecord(uint32_t recno, const char* was, Status* st);

  Fs* fs_;
  StorePaths paths_;
  unsigned flags_ = 0;
  int fd_ = -1;
  LockFile marker_;
  std::vector<KeyOrder> orders_;
  std::vector<std::vector<uint64_t>> seq_;  // key k: the sequence number of each slot
  std::vector<uint32_t> free_;
  uint32_t live_ = 0;
  uint64_t slots_ = 0;
  uint32_t tail_ = 0;
  uint64_t next_seq_ = 0;
  bool changed_ = false;
  bool rebuilt_ = false;
  // The last reading of the index left a repair to a later open; what it has to tell.
  bool repair_left_ = false;
  std::vector<std::string> notes_;
  // What the index file looked like when last read or written.
  FsStat index_seen_;
  // The sync file, its lock, the nesting of sections, whether the current section wrote,
  // and the change count this store has caught up with.
  int sync_fd_ = -1;
  bool sync_locked_ = false;
  int sync_depth_ = 0;
  bool sync_wrote_ = false;
  uint64_t sync_count_ = 0;
  // The undo journal the sync file names, as last read or written.
  std::string sync_owner_;
  std::vector<char> sync_buf_;
  std::vector<char> key_a_, key_b_, old_;
  mutable std::vector<char> rank_key_;
  std::vector<size_t> last_rank_;
};

// The hidden new files that index replacements cut short left beside `index`: their names
// in its folder.
std::vector<std::string> IndexLeftovers(Fs* fs, const std::string& index);

// Checks a data file and its index without changing anything: adds every problem found to
// `problems` (an unclean-close marker, a work copy, a lock held by another program and an
// undo journal left by a program that died included). The status of a failure to read them; 145
// when memory runs out.
Status CheckStore(Fs* fs, uint32_t record_len, const std::vector<KeyDef>& keys,
                  const StorePaths& paths, std::vector<std::string>* problems);

}  // namespace orv

#endif  // ORVALE_DATA_STORE_H
