// Save groups: the writes of one save (the record and its relation updates in every file),
// one step of a relational update pass or one document write, made all or nothing.
//
// While a group runs, every store notes each record before the group first changes it (in
// memory, and in this program's undo journal beside the data files, before the write), and
// keeps its turn (the sync lock) until the group ends, so no other program sees or changes
// those records halfway. A group that ends with an error puts back what it wrote at once;
// one that ends well is marked complete in the journal. A program killed in between leaves
// the journal open, and the next open of any file it names puts the records back.
#ifndef ORVALE_DATA_SAVEGROUP_H
#define ORVALE_DATA_SAVEGROUP_H

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/val.h"
#include "data/undo.h"

namespace orv {

class FileStore;

// A participant that keeps the writes of a group in a transaction of its own (a database
// session): the group's end commits it or rolls it back.
class GroupMember {
 public:
  virtual Status GroupCommit() = 0;
  virtual void GroupRollback() = 0;

 protected:
  ~GroupMember() = default;
};

// What the group in progress keeps; one per program, reused from one group to the next so
// that a save allocates nothing once the first ones have run.
struct SaveGroupWork {
  struct Touched {
    FileStore* store;  // null once closed
    UndoFile file;     // filled when the store closes during the group
    bool journaled;    // a file that outlives the program (a temporary one is not)
    uint16_t number;   // its number in the journal
  };
  struct Noted {
    uint16_t file;  // index into `files`
    uint32_t rec;
    SlotWas was;
    size_t image;  // offset in `images` (kLive)
  };
  std::vector<Touched> files;
  std::vector<GroupMember*> members;
  std::vector<Noted> records;
  std::vector<char> images;
  std::unordered_set<uint64_t> seen;  // file << 32 | record, once the group is large
  uint16_t journaled = 0;             // the files in the journal so far
  UndoJournal* journal = nullptr;     // the journal of the group, once it has an entry
  // The journal of the last group and the data file it was chosen for.
  UndoJournal* last_journal = nullptr;
  std::string last_data;

  void Clear();
};

class SaveGroup {
 public:
  // Becomes the group in progress, or joins the one already running (whose end then
  // decides for both).
  SaveGroup();
  // A group not ended is ended as failed.
  ~SaveGroup();
  SaveGroup(const SaveGroup&) = delete;
  SaveGroup& operator=(const SaveGroup&) = delete;

  // Ends the group with the status of the work it covered: 122 or more puts back every
  // record it changed (listed in the trace log); otherwise it is marked complete. Returns
  // `st`, or the failure to mark the group complete.
  Status End(Status st);

  // The store is about to change slot `rec`, which held `image` (kLive) or was free or
  // beyond the end. Noted once per record and group; the status of a journal that cannot be
  // written, which refuses the change.
  Status Note(FileStore* store, uint32_t rec, SlotWas was, const char* image);
  // The store closes: what the group has to put back there is put back through the files.
  void Forget(FileStore* store);
  // A member joins the group (once): its transaction ends with the group.
  void Join(GroupMember* member);

 private:
  Status Undo();
  Status AddFile(FileStore* store);
  size_t Find(const FileStore* store) const;
  bool Seen(uint16_t file, uint32_t rec);

  SaveGroup* outer_;
  bool ended_ = false;
  SaveGroupWork* work_ = nullptr;  // the outermost group's
};

// Sync lock owner check: the journal `owner` named in a sync file this program just locked
// (`self` being the store that locked it). When that journal's program died, its group is
// put back now and the other stores of this program that have the files open read them
// again. True when `self`'s records were put back (the caller reads its file again).
bool UndoRecoverOwner(const std::string& owner, const FileStore* self);
// At the open of a data file: puts back the groups of dead programs' journals in its folder
// that name it. True when something was put back.
bool UndoRecoverAtOpen(const std::string& data, const FileStore* self);
// Whether a path is one of this program's journals.
bool UndoJournalIsMine(const std::string& path);

}  // namespace orv

#endif  // ORVALE_DATA_SAVEGROUP_H
