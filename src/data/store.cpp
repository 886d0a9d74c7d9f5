// The open data file: records on disk, key orders in memory, the index written atomically.
#include "data/store.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <thread>

#include "core/hostpath.h"
#include "core/scratch.h"
#include "core/status.h"
#include "data/savegroup.h"
#include "data/state.h"

namespace orv {

namespace {

constexpr uint64_t kNoSeq = ~uint64_t(0);
// The sync file: the change count (8 bytes), the length of the journal's path (2), the
// path; read at once up to a length most paths stay within.
constexpr size_t kSyncHead = 10;
constexpr size_t kSyncFirstRead = kSyncHead + 246;
constexpr size_t kMaxJournalPath = 4096;

std::string Leaf(const std::string& path) {
  size_t k = path.find_last_of('/');
  return k == std::string::npos ? path : path.substr(k + 1);
}

void Log(const std::string& line) {
  DataLog(ValOf(line.substr(0, kMaxValLen)));
}

// The status of an allocation that failed while a file was read: the sizes come from files
// that need not be trusted, so this ends the operation, not the process.
Status OutOfMemory(const std::string& data) {
  ScratchScope scope;
  return ErrReport(kOutOfMemory,
                   ValOf(Leaf(data) + ": not enough memory to read the file and its index"), false);
}

std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : "; ") + p;
  return out;
}

}  // namespace

FileStore::FileStore(Fs* fs, uint32_t record_len, std::vector<KeyDef> keys, StorePaths paths)
    : Storage(record_len, std::move(keys)), fs_(fs), paths_(std::move(paths)) {
  size_t longest = 1;
  for (const KeyDef& k : keys_) longest = std::max<size_t>(longest, k.length);
  key_a_.resize(longest);
  key_b_.resize(longest);
  rank_key_.resize(longest);
  last_rank_.assign(keys_.size(), 0);
  old_.resize(std::max<uint32_t>(record_len_, 1));
}

FileStore::~FileStore() {
  Abandon();
}

bool FileStore::IsLive(uint32_t rec) const {
  if (rec >= slots_) return false;
  if (!has_index()) return true;
  return seq_.empty() || seq_[0][rec] != kNoSeq;
}

Status FileStore::OpenData() {
  if (flags_ & kReadOnly) {
    Status st = fs_->Open(paths_.data, kFsRead, &fd_);
    if (st != kFileNotFound) return st;
    // A missing file is created empty, so a read-only open of a new file finds no records.
    int fd = -1;
    if ((st = fs_->Open(paths_.data, kFsRead | kFsWrite | kFsCreate, &fd))) return st;
    // Closing only releases the file: nothing is left to write.
    (void)fs_->Close(fd);
    return fs_->Open(paths_.data, kFsRead, &fd_);
  }
  // A temporary file lives in a folder others may write to: never through a link.
  unsigned temp = (flags_ & kNoMarker) ? kFsNoFollow | kFsPrivate : 0;
  return fs_->Open(paths_.data, kFsRead | kFsWrite | kFsCreate | temp, &fd_);
}

Status FileStore::LockOpen() {
  if (flags_ & kNoMarker) return kOk;
  // Every program that has the file open holds a lock on it: exclusive use waits for no one.
  bool sole = (flags_ & kSoleWriter) != 0;
  Status st = fs_->Lock(fd_, sole ? FsLock::kExclusive : FsLock::kShared, false);
  if (st != kFileExists) return st;
  ScratchScope scope;
  return ErrReport(kPermissionDenied,
                   ValOf(Leaf(paths_.data) + (sole ? ": open in another program"
                                                   : ": in exclusive use by another program")),
                   false);
}

Status FileStore::Open(unsigned flags) {
  Abandon();
  flags_ = flags;
  rebuilt_ = false;
  changed_ = false;
  if (record_len_ == 0) return ErrReport(kDataOutBound, "record length 0"_v, false);
  if (Status st = CheckKeys(record_len_, keys_)) return st;
  FsStat work;
  if (!(flags & kIgnoreWork) && !paths_.work.empty() && fs_->Stat(paths_.work, &work) == kOk) {
    ScratchScope scope;
    return ErrReport(kFileExists,
                     ValOf("work copy " + Leaf(paths_.work) +
                           " of an interrupted reorganisation exists; reorganise the file "
                           "again to finish it"),
                     false);
  }
  if (Status st = OpenData()) {
    fd_ = -1;
    ScratchScope scope;
    return ErrReport(st, ValOf(paths_.data), false);
  }
  Status st = LockOpen();
  if (!st && !(flags & kSoleWriter) && !paths_.lock.empty() &&
      ProbeLock(fs_, paths_.lock) == LockState::kLive) {
    ScratchScope scope;
    st = ErrReport(kPermissionDenied,
                   ValOf(Leaf(paths_.data) + ": in exclusive use by another program (locked)"),
                   false);
  }
  // The change count is read before the index, so a change made meanwhile is seen later.
  if (!st && Shared()) st = OpenSync(false);
  if (!st && sync_fd_ >= 0) sync_count_ = ReadSync();
  // The interrupted saves of programs that died are put back before the index is read.
  if (!st && !(flags & kNoMarker)) {
    bool undone = UndoRecoverAtOpen(paths_.data, this);
    if (sync_fd_ >= 0) undone = UndoRecoverOwner(sync_owner_, this) || undone;
    if (undone && sync_fd_ >= 0) sync_count_ = ReadSync();
  }
  if (!st && has_index()) {
    // Another program may be writing a record right now: only the holder of the sync lock
    // may take a short end for a torn record or rewrite the index.
    bool writer = !(flags & kReadOnly);
    bool locked = Shared() && TrySyncLock();
    st = LoadIndexOrFail(false, !Shared() || locked);
    if (!st && Shared() && !locked && sync_fd_ < 0 && writer && (repair_left_ || HasLeftovers())) {
      // Nobody has changed the file in turn with others yet, so there is no sync file: make
      // it, and read the index again under its lock.
      notes_.clear();
      st = OpenSync(true);
      if (!st && sync_fd_ >= 0) sync_count_ = ReadSync();
      if (!st && (locked = TrySyncLock())) st = LoadIndexOrFail(false, true);
    }
    if (!st && (!Shared() || locked) && writer) RemoveLeftovers();
    if (locked && fs_->Lock(sync_fd_, FsLock::kUnlock, false) != kOk)
      Log(Leaf(paths_.data) + ": cannot unlock " + Leaf(paths_.sync) +
          "; the lock goes when the file is closed");
    LogNotes();
  }
  if (!st && !has_index()) {
    uint64_t size = 0;
    st = fs_->Size(fd_, &size);
    slots_ = size / record_len_;
    tail_ = uint32_t(size % record_len_);
  }
  if (st) Abandon();
  return st;
}

Status FileStore::LoadIndexOrFail(bool quiet, bool may_repair) {
  try {
    return LoadIndex(quiet, may_repair);
  } catch (const std::bad_alloc&) {
    orders_.clear();
    seq_.clear();
    free_.clear();
    return OutOfMemory(paths_.data);
  }
}

std::vector<std::string> IndexLeftovers(Fs* fs, const std::string& index) {
  // The names FileReplacer gives its new files: "." + leaf + "." + eight characters + ".new".
  std::string prefix = "." + Leaf(index) + ".";
  std::vector<std::string> names, found;
  if (fs->List(HostParent(index), &names)) return found;
  for (const std::string& name : names) {
    if (name.size() == prefix.size() + 12 && name.compare(0, prefix.size(), prefix) == 0 &&
        name.compare(name.size() - 4, 4, ".new") == 0)
      found.push_back(name);
  }
  return found;
}

bool FileStore::HasLeftovers() {
  return !IndexLeftovers(fs_, paths_.index).empty();
}

void FileStore::RemoveLeftovers() {
  std::string dir = HostParent(paths_.index);
  for (const std::string& name : IndexLeftovers(fs_, paths_.index)) {
    if (fs_->Remove(dir + "/" + name) == kOk)
      notes_.push_back(Leaf(paths_.data) + ": removed " + name +
                       ", left by an index write that was cut short");
  }
}

void FileStore::LogNotes() {
  for (const std::string& n : notes_) Log(n);
  notes_.clear();
}

bool FileStore::TrySyncLock() {
  return sync_fd_ >= 0 && fs_->Lock(sync_fd_, FsLock::kExclusive, false) == kOk;
}

Status FileStore::LoadIndex(bool quiet, bool may_repair) {
  orders_.clear();
  seq_.clear();
  free_.clear();
  DataScan scan;
  if (Status st = ScanData(fs_, fd_, record_len_, keys_, &scan)) return st;
  IndexImage image;
  bool missing = false;
  std::vector<std::string> problems;
  if (Status st =
          ReadIndex(fs_, paths_.index, keys_.size(), scan.slots, &image, &missing, &problems))
    return st;
  if (missing && scan.slots > 0) problems.push_back("the index file is missing");
  if (!missing && problems.empty()) VerifyIndex(image, scan, keys_, &problems);
  if (missing && scan.slots == 0 && scan.tail) problems.push_back("partial record");
  LockState marker = (flags_ & kNoMarker) ? LockState::kAbsent : ProbeLock(fs_, paths_.marker);
  if (marker == LockState::kStale) problems.push_back("it was not closed cleanly");
  if (flags_ & kForceRebuild) problems.push_back("a rebuild was asked for");
  rebuilt_ = !problems.empty();
  // While another program changes the file, its index lags behind the data as a matter of
  // course: reading the file again then rebuilds without a word.
  bool expected = quiet && marker == LockState::kLive;
  if (rebuilt_) {
    image = RebuildIndex(scan, keys_);
    if (!expected)
      notes_.push_back(Leaf(paths_.data) + ": index rebuilt from the data file (" + Join(problems) +
                       ")");
  }
  // A new, empty file gets its index whoever holds what: there is nothing to lose.
  bool fresh = missing && scan.slots == 0 && scan.tail == 0 && marker == LockState::kAbsent;
  image.orders.resize(keys_.size());
  slots_ = scan.slots;
  tail_ = scan.tail;
  live_ = image.live;
  free_ = image.free;
  orders_.reserve(keys_.size());
  seq_.assign(keys_.size(), std::vector<uint64_t>(slots_, kNoSeq));
  for (size_t k = 0; k < keys_.size(); ++k) {
    orders_.emplace_back(keys_[k].length);
    KeyOrder& o = orders_.back();
    const std::vector<uint32_t>& order = image.orders[k];
    for (uint32_t i = 0; i < order.size(); ++i) {
      o.BuildPush(scan.key(k, order[i], keys_[k].length), i, order[i]);
      seq_[k][order[i]] = i;
    }
    o.EndBuild();
  }
  next_seq_ = live_;
  scan = DataScan();
  // A live marker: another program changed the file since its index was written, and its
  // own index write will follow.
  bool repair = fresh || (may_repair && marker != LockState::kLive);
  repair_left_ = (rebuilt_ || missing) && !repair;
  if (repair_left_) {
    if (!expected)
      notes_.push_back(Leaf(paths_.data) +
                       ": index kept in memory while another program may be changing the file");
  } else if (rebuilt_ || missing) {
    if (tail_ && !(flags_ & kReadOnly)) {
      // The torn end of a record whose write never completed: no record to keep.
      if (fs_->Truncate(fd_, slots_ * record_len_) == kOk) {
        notes_.push_back(Leaf(paths_.data) + ": dropped a partial record of " +
                         std::to_string(tail_) + " bytes at the end");
        tail_ = 0;
      }
    }
    changed_ = true;
    if (Flush() == kOk) {
      if (marker == LockState::kStale) RemoveStaleLock(fs_, paths_.marker);
    } else {
      notes_.push_back(Leaf(paths_.data) +
                       ": the rebuilt index could not be written; it is kept in memory");
    }
  }
  Remember();
  return kOk;
}

void FileStore::Remember() {
  if (fs_->Stat(paths_.index, &index_seen_) != kOk) index_seen_ = FsStat();
}

bool FileStore::DiskChanged() {
  return DataSizeChanged() || IndexReplaced();
}

bool FileStore::DataSizeChanged() {
  uint64_t size = 0;
  if (!is_open() || fs_->Size(fd_, &size) != kOk) return is_open();
  return size != slots_ * record_len_ + tail_;
}

bool FileStore::IndexReplaced() {
  FsStat now;
  if (fs_->Stat(paths_.index, &now) != kOk) now = FsStat();
  return now.dev != index_seen_.dev || now.ino != index_seen_.ino || now.size != index_seen_.size ||
         now.written != index_seen_.written;
}

Status FileStore::Reload() {
  if (!is_open()) return kFileNotInit;
  if (!has_index()) {
    uint64_t size = 0;
    if (Status st = fs_->Size(fd_, &size)) return st;
    slots_ = size / record_len_;
    tail_ = uint32_t(size % record_len_);
    return kOk;
  }
  Status st = LoadIndexOrFail(true, !Shared() || sync_locked_);
  LogNotes();
  return st;
}

bool FileStore::Shared() const {
  return is_open() && !(flags_ & (kSoleWriter | kNoMarker)) && !paths_.sync.empty();
}

Status FileStore::OpenSync(bool create) {
  if (sync_fd_ >= 0) return kOk;
  bool writer = !(flags_ & kReadOnly);
  unsigned mode = (writer ? kFsRead | kFsWrite : kFsRead) | kFsNoFollow;
  if (create && writer) mode |= kFsCreate;
  Status st = fs_->Open(paths_.sync, mode, &sync_fd_);
  if (st) sync_fd_ = -1;
  // Without a sync file nobody changes the file through sections: nothing to wait for.
  if (st == kFileNotFound && !(mode & kFsCreate)) return kOk;
  // A reader that may not open it falls back on DiskChanged.
  if (st == kPermissionDenied && !writer) return kOk;
  if (st) {
    ScratchScope scope;
    return ErrReport(st, ValOf("cannot open the sync file " + paths_.sync), false);
  }
  return kOk;
}

uint64_t FileStore::ReadSync() {
  // The change count, then the length and path of the undo journal of the program that
  // last changed the file (see ClaimSync); a path longer than most takes a second read.
  sync_buf_.resize(kSyncFirstRead);
  size_t got = 0;
  sync_owner_.clear();
  if (fs_->ReadAt(sync_fd_, 0, sync_buf_.data(), sync_buf_.size(), &got) != kOk || got < 8)
    return 0;
  const unsigned char* b = reinterpret_cast<const unsigned char*>(sync_buf_.data());
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | b[i];
  if (got < kSyncHead) return v;
  size_t len = b[8] | size_t(b[9]) << 8;
  if (len <= got - kSyncHead) {
    sync_owner_.assign(sync_buf_.data() + kSyncHead, len);
  } else if (len <= kMaxJournalPath) {
    sync_owner_.resize(len);
    if (fs_->ReadAt(sync_fd_, kSyncHead, sync_owner_.data(), len, &got) != kOk || got != len)
      sync_owner_.clear();
  }
  return v;
}

Status FileStore::ClaimSync(const std::string& journal) {
  if (!sync_locked_ || sync_owner_ == journal || journal.size() > kMaxJournalPath) return kOk;
  std::string b(2, '\0');
  b[0] = char(journal.size() & 0xff);
  b[1] = char(journal.size() >> 8);
  b += journal;
  size_t put = 0;
  Status st = fs_->WriteAt(sync_fd_, 8, b.data(), b.size(), &put);
  if (!st && put != b.size()) st = kWriteError;
  if (!st) sync_owner_ = journal;
  return st;
}

Status FileStore::CheckOwner(uint64_t* count) {
  *count = ReadSync();
  if (sync_owner_.empty() || UndoJournalIsMine(sync_owner_)) return kOk;
  auto start = std::chrono::steady_clock::now();
  int step_us = 200;
  for (;;) {
    switch (UndoJournalState(fs_, sync_owner_)) {
      case LockState::kLive:
        if (!UndoGroupHolds(fs_, sync_owner_, paths_.sync)) return kOk;
        // Its group on this file is open, yet the turn is ours: the program is dying (the
        // system lets go of a dead program's locks one file at a time) or could not end
        // the group. A write now would be lost when that group is put back, so this one
        // waits for the program to end.
        if (std::chrono::steady_clock::now() - start >=
            std::chrono::milliseconds(g_data.sync_wait_ms)) {
          // The turn goes back, as a wait for the lock that runs out leaves it.
          (void)fs_->Lock(sync_fd_, FsLock::kUnlock, false);
          sync_locked_ = false;
          ScratchScope scope;
          return ErrReport(kPermissionDenied,
                           ValOf(Leaf(paths_.data) + ": busy, a save of another program (" +
                                 Leaf(sync_owner_) + ") is unfinished"),
                           false);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(step_us));
        step_us = std::min(step_us * 2, 10000);
        continue;
      case LockState::kStale: {
        // Its program died, perhaps halfway through a save of this file: that save is put
        // back before anything else happens here. Recovery takes every lock of the save's
        // files at once, this one included.
        (void)fs_->Lock(sync_fd_, FsLock::kUnlock, false);
        sync_locked_ = false;
        UndoRecoverOwner(sync_owner_, this);
        if (Status st = LockSync()) return st;
        sync_locked_ = true;
        *count = ReadSync();
        return kOk;
      }
      case LockState::kAbsent: {
        // Its program ended cleanly: nobody needs to look again.
        char none[2] = {0, 0};
        size_t put = 0;
        if (fs_->WriteAt(sync_fd_, 8, none, 2, &put) == kOk) sync_owner_.clear();
        return kOk;
      }
    }
    return kOk;
  }
}

Status FileStore::LockSync() {
  // Waits by polling, so that two programs that each hold one file and want the other's
  // give up with a status instead of waiting for ever.
  auto start = std::chrono::steady_clock::now();
  int step_us = 200;
  for (;;) {
    Status st = fs_->Lock(sync_fd_, FsLock::kExclusive, false);
    if (st != kFileExists) return st;
    auto waited = std::chrono::steady_clock::now() - start;
    if (waited >= std::chrono::milliseconds(g_data.sync_wait_ms)) {
      ScratchScope scope;
      return ErrReport(kPermissionDenied,
                       ValOf(Leaf(paths_.data) + ": busy, another program is changing it"), false);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(step_us));
    step_us = std::min(step_us * 2, 10000);
  }
}

Status FileStore::SyncBegin(bool create, bool* reloaded) {
  *reloaded = false;
  if (sync_depth_++ > 0 || !Shared()) return kOk;
  Status st = OpenSync(create);
  if (!st && sync_fd_ >= 0) {
    st = LockSync();
    sync_locked_ = st == kOk;
  }
  if (st) {
    --sync_depth_;
    return st;
  }
  sync_wrote_ = false;
  // Under the lock the change count tells of every change made in turn, index writes
  // included; the data file's size still tells of records added by a program that writes
  // without taking turns.
  uint64_t count = sync_count_;
  if (sync_locked_ && (st = CheckOwner(&count))) {
    --sync_depth_;
    return st;
  }
  if (sync_locked_ ? count != sync_count_ || DataSizeChanged() : DiskChanged()) {
    if ((st = Reload())) {
      SyncEnd();
      return st;
    }
    *reloaded = true;
  }
  sync_count_ = count;
  return kOk;
}

void FileStore::SyncEnd() {
  if (sync_depth_ == 0 || --sync_depth_ > 0) return;
  if (!sync_locked_) return;
  if (sync_wrote_) {
    unsigned char b[8];
    uint64_t v = ++sync_count_;
    for (unsigned char& c : b) {
      c = uint8_t(v);
      v >>= 8;
    }
    size_t put = 0;
    if (fs_->WriteAt(sync_fd_, 0, b, sizeof b, &put) != kOk || put != sizeof b)
      Log(Leaf(paths_.data) + ": cannot count a change in " + Leaf(paths_.sync) +
          "; other programs see it when its index is written");
  }
  if (fs_->Lock(sync_fd_, FsLock::kUnlock, false) != kOk)
    Log(Leaf(paths_.data) + ": cannot unlock " + Leaf(paths_.sync) +
        "; the lock goes when the file is closed");
  sync_locked_ = false;
  sync_wrote_ = false;
}

Status FileStore::MarkDirty() {
  if ((flags_ & kNoMarker) || marker_.held()) return kOk;
  if (Status st = marker_.Acquire(fs_, paths_.marker, false)) {
    ScratchScope scope;
    return ErrReport(st, ValOf("cannot create the marker " + paths_.marker), false);
  }
  // The marker must be on disk before the first change it stands for.
  return fs_->SyncDir(HostParent(paths_.marker));
}

Status FileStore::Flush() {
  if (!is_open()) return kOk;
  if (changed_ || marker_.held()) {
    if (Status st = fs_->Sync(fd_)) return st;
  }
  if (changed_ && has_index()) {
    std::vector<const KeyOrder*> orders;
    for (const KeyOrder& o : orders_) orders.push_back(&o);
    if (Status st = WriteIndex(fs_, paths_.index, free_, orders, live_)) {
      ScratchScope scope;
      return ErrReport(st, ValOf("cannot write the index " + paths_.index), false);
    }
    sync_wrote_ = true;
  }
  changed_ = false;
  Remember();
  // Records changed without the index leave it behind the data: the marker stays for the
  // next open with the index to rebuild it.
  if (has_index()) marker_.Release();
  return kOk;
}

Status FileStore::Close() {
  if (!is_open()) return kOk;
  if (Status st = Flush()) return st;
  Abandon();
  return kOk;
}

void FileStore::Abandon() {
  if (g_data.group && fd_ >= 0) g_data.group->Forget(this);
  // Closing only releases the file: nothing is left to write.
  if (fd_ >= 0) (void)fs_->Close(fd_);
  fd_ = -1;
  // Closing only releases the file: nothing is left to write.
  if (sync_fd_ >= 0) (void)fs_->Close(sync_fd_);
  sync_fd_ = -1;
  sync_locked_ = false;
  sync_depth_ = 0;
  sync_wrote_ = false;
  sync_count_ = 0;
  // A marker still held means unwritten changes: leave the file for the next open to
  // rebuild from (closing the descriptor lets go of the lock without removing the file).
  marker_.Abandon();
  orders_.clear();
  seq_.clear();
  free_.clear();
  live_ = 0;
  slots_ = 0;
  changed_ = false;
}

Status FileStore::Read(uint32_t rec, char* buf) const {
  if (!is_open()) return kFileNotInit;
  size_t got = 0;
  Status st = fs_->ReadAt(fd_, uint64_t(rec) * record_len_, buf, record_len_, &got);
  if (st) return st;
  return got == record_len_ ? kOk : kReadError;
}

void FileStore::RollbackFailed(uint32_t recno, Status st) {
  Log(Leaf(paths_.data) + ": record " + std::to_string(recno) +
      " could not be put back as it was after a failed write (status " + std::to_string(st) + ")");
}

Status FileStore::WriteAt(uint64_t off, const char* p, size_t n) {
  size_t put = 0;
  Status st = fs_->WriteAt(fd_, off, p, n, &put);
  if (!st && put != n) st = kWriteError;
  return st;
}

Status FileStore::CheckFree(uint32_t rec, bool reuse) {
  // One byte tells whether the slot is still free: the deleted mark, or the end of the
  // file. Anything else is a record another program wrote since this index was read.
  char b = 0;
  size_t got = 0;
  Status st = fs_->ReadAt(fd_, uint64_t(rec) * record_len_, &b, 1, &got);
  if (st) return st;
  if (reuse ? (got == 1 && b == kDeletedMark) : got == 0) return kOk;
  ScratchScope scope;
  return ErrReport(kDataError,
                   ValOf(Leaf(paths_.data) + ": record " + std::to_string(rec) +
                         " was written by another program; refresh the file"),
                   false);
}

Status FileStore::Insert(const char* rec, uint32_t* recno) {
  if (!is_open()) return kFileNotInit;
  if (flags_ & kReadOnly) return kPermissionDenied;
  if (rec[0] == kDeletedMark) return ErrReport(kDataError, "record starts with ESC"_v, false);
  bool reuse = has_index() && !free_.empty();
  if (!reuse && slots_ >= kMaxSlots) return kDataOutBound;
  uint32_t r = reuse ? free_.back() : uint32_t(slots_);
  if (!(flags_ & kSoleWriter)) {
    if (Status st = CheckFree(r, reuse)) return st;
  }
  if (Status st = NoteChange(r, reuse ? SlotWas::kFree : SlotWas::kBeyond, nullptr)) return st;
  if (Status st = MarkDirty()) return st;
  if (Status st = WriteAt(uint64_t(r) * record_len_, rec, record_len_)) {
    // Leave the slot as it was: free (deleted mark back in front) or beyond the end.
    Status undone = reuse ? WriteAt(uint64_t(r) * record_len_, &kDeletedMark, 1)
                          : fs_->Truncate(fd_, slots_ * record_len_);
    if (undone) RollbackFailed(r, undone);
    return st == kWriteError || st == kDiskIo ? kWriteError : st;
  }
  if (reuse) {
    free_.pop_back();
  } else {
    ++slots_;
    for (std::vector<uint64_t>& s : seq_) s.push_back(kNoSeq);
  }
  if (has_index()) AddKeys(r, rec);
  changed_ = true;
  sync_wrote_ = true;
  *recno = r;
  return kOk;
}

size_t FileStore::RankOf(size_t k, uint32_t rec, const char* record) const {
  if (!has_index() || !IsLive(rec)) return KeyOrder::kNotFound;
  ORV_CHECK(k < keys_.size());
  MakeKey(keys_[k], record, rank_key_.data());
  return orders_[k].Find(rank_key_.data(), seq_[k][rec]);
}

// The record as the index knows it: `was` when its keys are where the index says, else the
// record read from disk; null (with *st set) when neither matches the index, which means
// another program changed the record.
const char* FileStore::OldRecord(uint32_t recno, const char* was, Status* st) {
  *st = kOk;
  auto indexed = [&](const char* rec) {
    for (size_t k = 0; has_index() && k < keys_.size(); ++k)
      if (RankOf(k, recno, rec) == KeyOrder::kNotFound) return false;
    return true;
  };
  if (was && was[0] != kDeletedMark && indexed(was)) return was;
  if ((*st = Read(recno, old_.data()))) return nullptr;
  if (old_[0] != kDeletedMark && indexed(old_.data())) return old_.data();
  ScratchScope scope;
  *st = ErrReport(kDataError,
                  ValOf(Leaf(paths_.data) + ": record " + std::to_string(recno) +
                        " was changed by another program; refresh the file"),
                  false);
  return nullptr;
}

Status FileStore::Update(uint32_t recno, const char* rec, const char* was) {
  if (!is_open()) return kFileNotInit;
  if (flags_ & kReadOnly) return kPermissionDenied;
  if (!IsLive(recno)) return kDataError;
  if (rec[0] == kDeletedMark) return ErrReport(kDataError, "record starts with ESC"_v, false);
  Status st;
  const char* old = OldRecord(recno, was, &st);
  if (!old) return st;
  if ((st = NoteChange(recno, SlotWas::kLive, old))) return st;
  if ((st = MarkDirty())) return st;
  if ((st = WriteAt(uint64_t(recno) * record_len_, rec, record_len_))) {
    if (Status undone = WriteAt(uint64_t(recno) * record_len_, old, record_len_))
      RollbackFailed(recno, undone);
    return st == kWriteError || st == kDiskIo ? kWriteError : st;
  }
  changed_ = true;
  sync_wrote_ = true;
  for (size_t k = 0; has_index() && k < keys_.size(); ++k) {
    uint16_t klen = keys_[k].length;
    MakeKey(keys_[k], old, key_a_.data());
    MakeKey(keys_[k], rec, key_b_.data());
    if (std::memcmp(key_a_.data(), key_b_.data(), klen) == 0) {
      last_rank_[k] = orders_[k].Find(key_a_.data(), seq_[k][recno]);
      continue;
    }
    orders_[k].Erase(key_a_.data(), seq_[k][recno]);
    uint64_t seq = next_seq_++;
    last_rank_[k] = orders_[k].Insert(key_b_.data(), seq, recno);
    seq_[k][recno] = seq;
  }
  return kOk;
}

Status FileStore::Delete(uint32_t recno, const char* was) {
  if (!is_open()) return kFileNotInit;
  if (flags_ & kReadOnly) return kPermissionDenied;
  if (!IsLive(recno)) return kDataError;
  Status st;
  const char* old = OldRecord(recno, was, &st);
  if (!old) return st;
  if ((st = NoteChange(recno, SlotWas::kLive, old))) return st;
  if ((st = MarkDirty())) return st;
  // One byte marks the record deleted; the rest of it stays as it was.
  if ((st = WriteAt(uint64_t(recno) * record_len_, &kDeletedMark, 1))) {
    if (Status undone = WriteAt(uint64_t(recno) * record_len_, old, 1))
      RollbackFailed(recno, undone);
    return st == kWriteError || st == kDiskIo ? kWriteError : st;
  }
  changed_ = true;
  sync_wrote_ = true;
  if (!has_index()) return kOk;
  EraseKeys(recno, old);
  free_.push_back(recno);
  return kOk;
}

Status FileStore::NoteChange(uint32_t rec, SlotWas was, const char* image) {
  return g_data.group ? g_data.group->Note(this, rec, was, image) : kOk;
}

void FileStore::EraseKeys(uint32_t rec, const char* record) {
  for (size_t k = 0; k < keys_.size(); ++k) {
    MakeKey(keys_[k], record, key_a_.data());
    orders_[k].Erase(key_a_.data(), seq_[k][rec]);
    seq_[k][rec] = kNoSeq;
  }
  --live_;
}

void FileStore::AddKeys(uint32_t rec, const char* record) {
  for (size_t k = 0; k < keys_.size(); ++k) {
    MakeKey(keys_[k], record, key_a_.data());
    uint64_t seq = next_seq_++;
    last_rank_[k] = orders_[k].Insert(key_a_.data(), seq, rec);
    seq_[k][rec] = seq;
  }
  ++live_;
}

Status FileStore::PutBack(uint32_t rec, SlotWas was, const char* image) {
  if (!is_open()) return kFileNotInit;
  if (flags_ & kReadOnly) return kPermissionDenied;
  // A slot beyond the end that the group never wrote (its write failed) is as it was.
  if (was == SlotWas::kBeyond && rec >= slots_) return kOk;
  if (has_index()) {
    if (IsLive(rec)) {
      // The index holds the record as this program wrote it, which is what is on disk.
      if (Status st = Read(rec, old_.data())) return st;
      EraseKeys(rec, old_.data());
    } else if (rec < slots_) {
      auto at = std::find(free_.rbegin(), free_.rend(), rec);
      if (at != free_.rend()) free_.erase(std::next(at).base());
    }
  }
  changed_ = true;
  sync_wrote_ = true;
  Status st = kOk;
  if (was == SlotWas::kBeyond) {
    st = fs_->Truncate(fd_, uint64_t(rec) * record_len_);
    slots_ = rec;
    for (std::vector<uint64_t>& s : seq_) s.resize(rec);
    tail_ = 0;
    return st;
  }
  const char* bytes = was == SlotWas::kLive ? image : &kDeletedMark;
  st = WriteAt(uint64_t(rec) * record_len_, bytes, was == SlotWas::kLive ? record_len_ : 1);
  if (!has_index()) return st;
  if (was == SlotWas::kLive)
    AddKeys(rec, image);
  else
    free_.push_back(rec);
  return st;
}

namespace {

Status CheckStoreIn(Fs* fs, uint32_t record_len, const std::vector<KeyDef>& keys,
                    const StorePaths& paths, std::vector<std::string>* problems) {
  if (record_len == 0) {
    problems->push_back("record length 0");
    return kOk;
  }
  if (CheckKeys(record_len, keys)) {
    problems->push_back("a key reaches beyond the record");
    return kOk;
  }
  FsStat st_work;
  if (!paths.work.empty() && fs->Stat(paths.work, &st_work) == kOk)
    problems->push_back("work copy " + Leaf(paths.work) +
                        " of an interrupted reorganisation exists");
  switch (ProbeLock(fs, paths.marker)) {
    case LockState::kStale:
      problems->push_back("unclean-close marker " + Leaf(paths.marker) +
                          " left by a run that did not close the file");
      break;
    case LockState::kLive:
      problems->push_back("another program is changing the file (its index is not written yet)");
      break;
    case LockState::kAbsent:
      break;
  }
  for (const std::string& j : UndoLeftovers(fs, HostParent(paths.data), paths.data)) {
    UndoGroup group;
    bool open = UndoRead(fs, j, &group) == kOk && group.open;
    problems->push_back("undo journal " + Leaf(j) + " left by a program that ended" +
                        (open ? " halfway through a save; repair puts its records back"
                              : "; nothing to undo, the next open removes it"));
  }
  FsFile data(fs);
  Status st = data.Open(paths.data, kFsRead);
  DataScan scan;
  if (st == kFileNotFound) {
    scan.slots = 0;
  } else if (st) {
    return st;
  } else if ((st = ScanData(fs, data.fd(), record_len, keys, &scan))) {
    return st;
  }
  IndexImage image;
  bool missing = false;
  if ((st = ReadIndex(fs, paths.index, keys.size(), scan.slots, &image, &missing, problems)))
    return st;
  if (missing) {
    if (scan.slots) problems->push_back("the index file is missing");
    return kOk;
  }
  if (image.orders.size() == keys.size()) VerifyIndex(image, scan, keys, problems);
  return kOk;
}

}  // namespace

Status CheckStore(Fs* fs, uint32_t record_len, const std::vector<KeyDef>& keys,
                  const StorePaths& paths, std::vector<std::string>* problems) {
  try {
    return CheckStoreIn(fs, record_len, keys, paths, problems);
  } catch (const std::bad_alloc&) {
    return OutOfMemory(paths.data);
  }
}

}  // namespace orv
