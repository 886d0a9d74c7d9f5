// Save groups, and the recovery of dead programs' groups when files are opened or locked.
#include "data/savegroup.h"

#include <algorithm>

#include "core/files.h"
#include "core/hostpath.h"
#include "core/scratch.h"
#include "core/status.h"
#include "data/datafile.h"
#include "data/state.h"
#include "data/store.h"

namespace orv {

namespace {

// Records are looked up among those noted by a scan while a group is small, which is
// cheaper than any index; larger groups (update passes) keep a set.
constexpr size_t kScanLimit = 64;

uint64_t Key(uint16_t file, uint32_t rec) {
  return uint64_t(file) << 32 | rec;
}

std::string Leaf(const std::string& path) {
  size_t k = path.find_last_of('/');
  return k == std::string::npos ? path : path.substr(k + 1);
}

void Log(const std::string& line) {
  ScratchScope scope;
  DataLog(ValOf(line.substr(0, kMaxValLen)));
}

// This program's journal in a folder, opened on first use.
UndoJournal* JournalIn(const std::string& dir, Status* st) {
  for (auto& j : g_data.undo_journals)
    if (j->ours() && HostParent(j->path()) == dir) return j.get();
  auto j = std::make_unique<UndoJournal>();
  if ((*st = j->Open(g_files.fs, dir, g_data.power_safe))) return nullptr;
  g_data.undo_journals.push_back(std::move(j));
  return g_data.undo_journals.back().get();
}

// Whether this program holds the sync lock named by `sync` through one of its stores.
bool HeldHere(const std::string& sync) {
  for (const auto& f : g_data.files)
    if (f && f->store && f->store->sync_held() && f->store->paths().sync == sync) return true;
  return false;
}

// After records were put back behind their backs, this program's other stores of those
// files read them again.
bool ReloadOthers(const std::vector<std::string>& data, const FileStore* self) {
  bool mine = false;
  for (const std::string& d : data) {
    if (self && self->paths().data == d) mine = true;
    for (const auto& f : g_data.files) {
      if (!f || !f->store || f->store.get() == self || !f->store->is_open()) continue;
      // A failure to read it again shows at its next use.
      if (f->store->paths().data == d) (void)f->store->Reload();
    }
  }
  return mine;
}

bool Recover(const std::string& journal, const FileStore* self) {
  std::vector<std::string> data, notes;
  // What cannot be put back now stays in the journal for a later open.
  (void)UndoRecover(g_files.fs, journal, HeldHere, &data, &notes);
  for (const std::string& n : notes) Log(n);
  return ReloadOthers(data, self);
}

}  // namespace

SaveGroup::SaveGroup() : outer_(g_data.group) {
  if (!outer_) g_data.group = this;
}

SaveGroup::~SaveGroup() {
  if (!ended_) End(kCancelled);
}

size_t SaveGroup::Find(const FileStore* store) const {
  for (size_t i = 0; i < files_.size(); ++i)
    if (files_[i].store == store) return i;
  return files_.size();
}

bool SaveGroup::Seen(uint16_t file, uint32_t rec) {
  if (records_.size() < kScanLimit) {
    auto same = [&](const UndoRecord& r) { return r.file == file && r.rec == rec; };
    return std::any_of(records_.begin(), records_.end(), same);
  }
  if (seen_.empty())
    for (const UndoRecord& r : records_) seen_.insert(Key(r.file, r.rec));
  return seen_.count(Key(file, rec)) != 0;
}

Status SaveGroup::Note(FileStore* store, uint32_t rec, SlotWas was, const char* image) {
  if (outer_) return outer_->Note(store, rec, was, image);
  size_t i = Find(store);
  bool fresh = i == files_.size();
  if (fresh) {
    Touched t{store, UndoFile(), !store->temporary()};
    t.file.data = store->paths().data;
    t.file.sync = store->temporary() ? std::string() : store->paths().sync;
    t.file.record_len = store->record_len();
    if (t.journaled && !journal_) {
      Status st;
      if (!(journal_ = JournalIn(HostParent(t.file.data), &st))) {
        ScratchScope scope;
        return ErrReport(st, ValOf("cannot write the undo journal beside " + t.file.data), false);
      }
      journal_->Begin();
    }
    if (t.journaled) {
      // Journal file numbers count the journaled files only.
      uint16_t n = uint16_t(std::count_if(files_.begin(), files_.end(),
                                          [](const Touched& x) { return x.journaled; }));
      journal_->AddFile(n, t.file);
    }
    files_.push_back(std::move(t));
    store->SyncHold();
  }
  uint16_t file = uint16_t(i);
  if (!fresh && Seen(file, rec)) return kOk;
  UndoRecord r;
  r.file = file;
  r.rec = rec;
  r.was = was;
  if (was == SlotWas::kLive) r.image.assign(image, image + store->record_len());
  records_.push_back(std::move(r));
  if (!seen_.empty()) seen_.insert(Key(file, rec));
  if (!files_[i].journaled) return kOk;
  uint16_t jn = 0;
  for (size_t k = 0; k < i; ++k) jn = uint16_t(jn + files_[k].journaled);
  journal_->AddRecord(jn, rec, was, image, store->record_len());
  Status st = journal_->Commit();
  // The others learn from the sync file whose journal to look at if this program dies.
  if (!st && fresh) st = store->ClaimSync(journal_->path());
  if (st) {
    ScratchScope scope;
    return ErrReport(st, ValOf("cannot write the undo journal " + journal_->path()), false);
  }
  return kOk;
}

void SaveGroup::Forget(FileStore* store) {
  if (outer_) return outer_->Forget(store);
  size_t i = Find(store);
  if (i < files_.size()) files_[i].store = nullptr;
}

Status SaveGroup::Undo() {
  Status first = kOk;
  std::vector<size_t> counts(files_.size(), 0);
  for (size_t k = records_.size(); k-- > 0;) {
    const UndoRecord& r = records_[k];
    FileStore* s = files_[r.file].store;
    ++counts[r.file];
    if (!s) continue;
    Status st = s->PutBack(r.rec, r.was, r.image.data());
    if (st && !first) first = st;
  }
  // A file closed during the group is put back through its files, as recovery would.
  for (size_t i = 0; i < files_.size(); ++i) {
    if (files_[i].store || counts[i] == 0) continue;
    UndoGroup g;
    g.files.push_back(files_[i].file);
    for (const UndoRecord& r : records_)
      if (r.file == i) g.records.push_back(UndoRecord{0, r.rec, r.was, r.image});
    std::vector<std::string> notes;
    Status st = UndoApply(g_files.fs, g, HeldHere, &notes);
    if (st && !first) first = st;
  }
  for (size_t i = 0; i < files_.size(); ++i)
    if (counts[i])
      Log(Leaf(files_[i].file.data) + ": " + std::to_string(counts[i]) +
          " record(s) put back as they were before the failed save" +
          (first ? " (some could not be: status " + std::to_string(first) + ")" : ""));
  return first;
}

Status SaveGroup::End(Status st) {
  if (ended_) return st;
  ended_ = true;
  if (outer_) return st;
  g_data.group = nullptr;
  bool failed = st >= kCancelled;
  Status undone = failed && !records_.empty() ? Undo() : kOk;
  Status done = kOk;
  if (journal_ && g_data.power_safe && !failed)
    for (const Touched& t : files_)
      if (t.store && t.journaled && !done) done = t.store->SyncData();
  // A group whose undo failed stays open in the journal, for recovery to finish.
  if (journal_ && !done && !undone) done = journal_->Complete();
  for (const Touched& t : files_)
    if (t.store) t.store->SyncEnd();
  if (done) {
    ScratchScope scope;
    done = ErrReport(done, ValOf("cannot mark the save complete in " + journal_->path()), false);
  }
  return failed || !done ? st : done;
}

bool UndoRecoverOwner(const std::string& owner, const FileStore* self) {
  if (owner.empty() || UndoJournalIsMine(owner)) return false;
  if (ProbeLock(g_files.fs, owner) != LockState::kStale) return false;
  return Recover(owner, self);
}

bool UndoRecoverAtOpen(const std::string& data, const FileStore* self) {
  bool mine = false;
  for (const std::string& j : UndoLeftovers(g_files.fs, HostParent(data), data))
    if (!UndoJournalIsMine(j)) mine = Recover(j, self) || mine;
  return mine;
}

bool UndoJournalIsMine(const std::string& path) {
  for (const auto& j : g_data.undo_journals)
    if (j->ours() && j->path() == path) return true;
  return false;
}

}  // namespace orv
