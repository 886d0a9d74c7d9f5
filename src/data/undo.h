// The undo journal: what a save group needs to put back the records it changed.
//
// Each program keeps one journal per folder its groups start in, named
// ".undo.<pid>.jnl" beside the data files and held with an exclusive advisory lock for as
// long as the program runs (a journal nobody holds belongs to a program that died). The file
// holds the group in progress: a header with its number and state, then entries, each
// written before the change it undoes: the files the group touched (their host paths) and,
// for every record, its image before the group's first change of it, or that its slot was
// free or beyond the end. The header marks the group complete when it ends.
//
// Recovery puts back the old images of an incomplete group of a dead program, in every file
// it names, holding all their sync locks; counts a change in their sync files, so programs
// that have them open read them again (the index is checked against the data at every
// reading and rebuilt when they differ); logs what it did and removes the journal.
#ifndef ORVALE_DATA_UNDO_H
#define ORVALE_DATA_UNDO_H

#include <cstdint>
#include <string>
#include <vector>

#include "core/fs.h"
#include "core/val.h"
#include "data/lockfile.h"

namespace orv {

// What a slot held before the group changed it.
enum class SlotWas : uint8_t {
  kLive = 0,    // a record: its image is kept
  kFree = 1,    // a deleted record: the deleted mark is enough
  kBeyond = 2,  // the end of the data file: the file is cut back to this slot
};

// The files of a data file that recovery needs.
struct UndoFile {
  std::string data, sync;
  uint32_t record_len = 0;
};

// One record's state before the group.
struct UndoRecord {
  uint16_t file = 0;  // index into the group's files
  uint32_t rec = 0;
  SlotWas was = SlotWas::kLive;
  std::vector<char> image;  // record_len bytes for kLive, else empty
};

// A group read back from a journal.
struct UndoGroup {
  bool open = false;  // begun and not marked complete
  std::vector<UndoFile> files;
  std::vector<UndoRecord> records;  // in the order they were noted
};

// The journal file of this program in one folder.
class UndoJournal {
 public:
  UndoJournal() = default;
  ~UndoJournal() { Close(); }
  UndoJournal(const UndoJournal&) = delete;
  UndoJournal& operator=(const UndoJournal&) = delete;

  // Creates and locks the journal in `dir` (a leftover of a dead program with the same
  // process number is recovered first).
  Status Open(Fs* fs, const std::string& dir);
  // Closes and removes the journal (its last group is complete); one inherited from a parent
  // process is only closed.
  void Close();
  bool is_open() const { return fd_ >= 0; }
  // Whether this process opened it (a forked child inherits its parent's journals, which it
  // must neither write nor remove).
  bool ours() const;
  const std::string& path() const { return path_; }

  // Starts a new group: nothing is written until its first entry.
  void Begin();
  // Adds an entry naming file `index` (the group's files in the order they were added):
  // its data and sync files' paths and its record length.
  void AddFile(uint16_t index, const std::string& data, const std::string& sync,
               uint32_t record_len);
  // Adds a record's state before the group's first change of it.
  void AddRecord(uint16_t file, uint32_t rec, SlotWas was, const char* image, uint32_t len);
  // Puts the pending entries on the file before the data write they stand for; `durable`
  // syncs them (and, the first time, the folder that holds the journal).
  Status Commit(bool durable);
  // Marks the group complete (nothing is written for a group without entries).
  Status Complete();

 private:
  void Put(const void* p, size_t n);
  void EndEntry(size_t start);

  Fs* fs_ = nullptr;
  std::string path_;
  int fd_ = -1;
  long pid_ = 0;  // the process that opened it
  bool dir_synced_ = false;
  uint64_t seq_ = 0;
  uint64_t end_ = 0;       // where the next entry goes
  bool started_ = false;   // the header of the current group is on the file
  std::vector<char> buf_;  // entries not yet written
  uint64_t buf_at_ = 0;    // the file offset of buf_
};

// The journal file name for a process number.
std::string UndoJournalName(long pid);
// Whether a name in a folder is a journal.
bool IsUndoJournalName(const std::string& name);

// Reads a journal: the group in it (an unreadable or foreign file gives a closed group).
Status UndoRead(Fs* fs, const std::string& path, UndoGroup* group);

// Sync paths this program holds locked already, which recovery must not lock again.
using UndoHeld = bool (*)(const std::string& sync);

// Puts back an open group's records, newest first, holding the sync locks of all its files
// at once. Every line of what it did goes to `notes`. The status
// of the first failure (the rest is still tried).
Status UndoApply(Fs* fs, const UndoGroup& group, UndoHeld held, std::vector<std::string>* notes);

// Whether a journal exists and whether its program still runs. Changes nothing.
LockState UndoJournalState(Fs* fs, const std::string& path);

// Whether the journal at `path` holds an open group that changed the file whose sync file
// is `sync`. Its program holds that sync lock until the group ends; a looker that holds
// the lock itself has found a program that is dying or could not end its group.
bool UndoGroupHolds(Fs* fs, const std::string& path, const std::string& sync);

// Recovers the journal at `path` when its program no longer runs: applies its group if
// open, holding the sync locks of all its files at once, and removes it. *data gets the
// data paths put back, `notes` what was done. kOk when there was nothing to do.
Status UndoRecover(Fs* fs, const std::string& path, UndoHeld held, std::vector<std::string>* data,
                   std::vector<std::string>* notes);

// The journals in `dir` that nobody holds, whose group names `data` (every one when
// `data` is empty): their paths.
std::vector<std::string> UndoLeftovers(Fs* fs, const std::string& dir, const std::string& data);

}  // namespace orv

#endif  // ORVALE_DATA_UNDO_H
