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
  if ((*st = j->Open(g_files.fs, dir))) return nullptr;
  g_data.undo_journals.push_back(std::move(j));
  return g_data.undo_journals.back().get();
}

// Whether this program holds the sync lock named by `sync` through one of its stores.
bool HeldHere(const std::string& sync) {
  for (const auto& f : g_data.files) {
    const FileStore* s = f && f->store ? f->store->files() : nullptr;
    if (s && s->sync_held() && s->paths().sync == sync) return true;
  }
  return false;
}

// After records were put back behind their backs, this program's other stores of those
// files read them again.
bool ReloadOthers(const std::vector<std::string>& data, const FileStore* self) {
  bool mine = false;
  for (const std::string& d : data) {
    if (self && self->paths().data == d) mine = true;
    for (const auto& f : g_data.files) {
      FileStore* s = f && f->store ? f->store->files() : nullptr;
      if (!s || s == self || !s->is_open()) continue;
      // A failure to read it again shows at its next use.
      if (s->paths().data == d) (void)s->Reload();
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

void SaveGroupWork::Clear() {
  files.clear();
  members.clear();
  records.clear();
  images.clear();
  // A large set is let go of rather than emptied bucket by bucket at every save.
  if (!seen.empty()) seen = std::unordered_set<uint64_t>();
  journaled = 0;
  journal = nullptr;
}

SaveGroup::SaveGroup() : outer_(g_data.group) {
  if (outer_) return;
  g_data.group = this;
  if (!g_data.group_work) g_data.group_work = std::make_unique<SaveGroupWork>();
  work_ = g_data.group_work.get();
  work_->Clear();
}

SaveGroup::~SaveGroup() {
  // A group left without End is rolled back; there is no one left to tell.
  if (!ended_) (void)End(kCancelled);
}

size_t SaveGroup::Find(const FileStore* store) const {
  for (size_t i = 0; i < work_->files.size(); ++i)
    if (work_->files[i].store == store) return i;
  return work_->files.size();
}

bool SaveGroup::Seen(uint16_t file, uint32_t rec) {
  std::vector<SaveGroupWork::Noted>& records = work_->records;
  if (records.size() < kScanLimit) {
    auto same = [&](const SaveGroupWork::Noted& r) { return r.file == file && r.rec == rec; };
    return std::any_of(records.begin(), records.end(), same);
  }
  if (work_->seen.empty())
    for (const SaveGroupWork::Noted& r : records) work_->seen.insert(Key(r.file, r.rec));
  return work_->seen.count(Key(file, rec)) != 0;
}

Status SaveGroup::AddFile(FileStore* store) {
  SaveGroupWork& w = *work_;
  bool journaled = !store->temporary();
  w.files.push_back({store, UndoFile(), journaled, w.journaled});
  store->SyncHold();
  if (!journaled) return kOk;
  const std::string& data = store->paths().data;
  if (!w.journal) {
    // The journal lies beside the group's first file: the last group's one, most often (a
    // forked child's is its parent's, which it must not write).
    if (!w.last_journal || w.last_data != data || !w.last_journal->ours()) {
      Status st;
      if (!(w.last_journal = JournalIn(HostParent(data), &st))) {
        ScratchScope scope;
        return ErrReport(st, ValOf("cannot write the undo journal beside " + data), false);
      }
      w.last_data = data;
    }
    w.journal = w.last_journal;
    w.journal->Begin();
  }
  w.journal->AddFile(w.journaled++, data, store->paths().sync, store->record_len());
  return kOk;
}

Status SaveGroup::Note(FileStore* store, uint32_t rec, SlotWas was, const char* image) {
  if (outer_) return outer_->Note(store, rec, was, image);
  SaveGroupWork& w = *work_;
  size_t i = Find(store);
  bool fresh = i == w.files.size();
  if (fresh) {
    if (Status st = AddFile(store)) {
      w.files.pop_back();
      store->SyncEnd();
      return st;
    }
  }
  uint16_t file = uint16_t(i);
  if (!fresh && Seen(file, rec)) return kOk;
  size_t at = w.images.size();
  if (was == SlotWas::kLive) w.images.insert(w.images.end(), image, image + store->record_len());
  w.records.push_back({file, rec, was, at});
  if (!w.seen.empty()) w.seen.insert(Key(file, rec));
  const SaveGroupWork::Touched& t = w.files[i];
  if (!t.journaled) return kOk;
  // The others learn from the sync file whose journal to look at if this program dies. It
  // names the journal before the journal names the file: a program that died in between
  // would leave a group that the others, with the file open, never look at, and putting it
  // back later would take their changes since with it.
  Status st = fresh ? store->ClaimSync(w.journal->path()) : kOk;
  w.journal->AddRecord(t.number, rec, was, image, store->record_len());
  if (!st) st = w.journal->Commit(g_data.power_safe);
  if (st) {
    ScratchScope scope;
    return ErrReport(st, ValOf("cannot write the undo journal " + w.journal->path()), false);
  }
  return kOk;
}

void SaveGroup::Forget(FileStore* store) {
  if (outer_) return outer_->Forget(store);
  size_t i = Find(store);
  if (i == work_->files.size()) return;
  SaveGroupWork::Touched& t = work_->files[i];
  t.file.data = store->paths().data;
  t.file.sync = store->temporary() ? std::string() : store->paths().sync;
  t.file.record_len = store->record_len();
  t.store = nullptr;
  if (work_->last_journal && work_->last_data == t.file.data) work_->last_data.clear();
}

void SaveGroup::Join(GroupMember* member) {
  if (outer_) return outer_->Join(member);
  std::vector<GroupMember*>& m = work_->members;
  if (std::find(m.begin(), m.end(), member) == m.end()) m.push_back(member);
}

Status SaveGroup::Undo() {
  SaveGroupWork& w = *work_;
  Status first = kOk;
  std::vector<size_t> counts(w.files.size(), 0);
  for (size_t k = w.records.size(); k-- > 0;) {
    const SaveGroupWork::Noted& r = w.records[k];
    FileStore* s = w.files[r.file].store;
    ++counts[r.file];
    if (!s) continue;
    Status st = s->PutBack(r.rec, r.was, w.images.data() + r.image);
    if (st && !first) first = st;
  }
  // A file closed during the group is put back through its files, as recovery would.
  for (size_t i = 0; i < w.files.size(); ++i) {
    if (w.files[i].store || counts[i] == 0) continue;
    UndoGroup g;
    g.files.push_back(w.files[i].file);
    for (const SaveGroupWork::Noted& r : w.records) {
      if (r.file != i) continue;
      UndoRecord u{0, r.rec, r.was, {}};
      if (r.was == SlotWas::kLive)
        u.image.assign(w.images.data() + r.image,
                       w.images.data() + r.image + w.files[i].file.record_len);
      g.records.push_back(std::move(u));
    }
    std::vector<std::string> notes;
    Status st = UndoApply(g_files.fs, g, HeldHere, &notes);
    if (st && !first) first = st;
  }
  for (size_t i = 0; i < w.files.size(); ++i) {
    if (!counts[i]) continue;
    const std::string& data =
        w.files[i].store ? w.files[i].store->paths().data : w.files[i].file.data;
    Log(Leaf(data) + ": " + std::to_string(counts[i]) +
        " record(s) put back as they were before the failed save" +
        (first ? " (some could not be: status " + std::to_string(first) + ")" : ""));
  }
  return first;
}

Status SaveGroup::End(Status st) {
  if (ended_) return st;
  ended_ = true;
  if (outer_) return st;
  g_data.group = nullptr;
  SaveGroupWork& w = *work_;
  bool failed = st >= kCancelled;
  // The transactions end first: when one cannot commit, the files' writes go back too.
  for (GroupMember* m : w.members) {
    if (failed) {
      m->GroupRollback();
      continue;
    }
    if (Status cs = m->GroupCommit()) {
      st = cs;
      failed = true;
    }
  }
  Status undone = failed && !w.records.empty() ? Undo() : kOk;
  Status done = kOk;
  if (w.journal && g_data.power_safe && !failed)
    for (const SaveGroupWork::Touched& t : w.files)
      if (t.store && t.journaled && !done) done = t.store->SyncData();
  // A group whose undo failed stays open in the journal, for recovery to finish.
  if (w.journal && !done && !undone) done = w.journal->Complete();
  for (const SaveGroupWork::Touched& t : w.files)
    if (t.store) t.store->SyncEnd();
  if (done) {
    ScratchScope scope;
    done = ErrReport(done, ValOf("cannot mark the save complete in " + w.journal->path()), false);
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
    if (j->path() == path && j->ours()) return true;
  return false;
}

}  // namespace orv
