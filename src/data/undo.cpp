// The undo journal: writing it, reading it back and putting back what it holds.
#include "data/undo.h"

#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstring>
#include <thread>

#include "core/hostpath.h"
#include "core/status.h"
#include "data/indexfile.h"
#include "data/lockfile.h"

namespace orv {

namespace {

constexpr char kMagic[8] = {'O', 'R', 'V', 'U', 'N', 'D', 'O', '1'};
constexpr size_t kStateAt = 8;
constexpr size_t kHeaderLen = 24;  // magic, state and padding, group number
constexpr size_t kEntryHead = 17;  // length, checksum, group number, kind
constexpr uint8_t kStateIdle = 0;
constexpr uint8_t kStateOpen = 1;
constexpr uint8_t kEntryFile = 'F';
constexpr uint8_t kEntryRecord = 'R';
// An entry longer than this is not one the journal wrote.
constexpr uint32_t kMaxEntry = 1u << 24;
// How long recovery waits for a sync lock held by a live program.
constexpr int kRecoverWaitMs = 30000;

uint32_t Checksum(const char* p, size_t n) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < n; ++i) h = (h ^ uint8_t(p[i])) * 16777619u;
  return h;
}

void PutLe(char* p, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i, v >>= 8) p[i] = char(uint8_t(v));
}

uint64_t GetLe(const char* p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | uint8_t(p[i]);
  return v;
}

std::string Leaf(const std::string& path) {
  size_t k = path.find_last_of('/');
  return k == std::string::npos ? path : path.substr(k + 1);
}

// Reads the entries of a journal's bytes; a torn or foreign entry ends them.
class Reader {
 public:
  Reader(const char* p, size_t n) : p_(p), n_(n) {}
  bool Take(size_t len, const char** out) {
    if (n_ - at_ < len) return false;
    *out = p_ + at_;
    at_ += len;
    return true;
  }
  bool U(int bytes, uint64_t* v) {
    const char* p;
    if (!Take(size_t(bytes), &p)) return false;
    *v = GetLe(p, bytes);
    return true;
  }
  bool Text(std::string* s) {
    uint64_t len = 0;
    const char* p;
    if (!U(2, &len) || !Take(len, &p)) return false;
    s->assign(p, len);
    return true;
  }
  bool done() const { return at_ == n_; }

 private:
  const char* p_;
  size_t n_;
  size_t at_ = 0;
};

bool ParseEntry(uint8_t kind, Reader& r, UndoGroup* g) {
  uint64_t v = 0;
  if (kind == kEntryFile) {
    UndoFile f;
    uint64_t index = 0;
    if (!r.U(2, &index) || !r.U(4, &v) || !r.Text(&f.data) || !r.Text(&f.sync)) return false;
    f.record_len = uint32_t(v);
    if (index != g->files.size() || f.record_len == 0) return false;
    g->files.push_back(std::move(f));
    return r.done();
  }
  if (kind != kEntryRecord) return false;
  UndoRecord rec;
  uint64_t file = 0, no = 0, was = 0;
  if (!r.U(2, &file) || !r.U(4, &no) || !r.U(1, &was)) return false;
  if (file >= g->files.size() || was > uint8_t(SlotWas::kBeyond)) return false;
  rec.file = uint16_t(file);
  rec.rec = uint32_t(no);
  rec.was = SlotWas(was);
  if (rec.was == SlotWas::kLive) {
    const char* p;
    uint32_t len = g->files[rec.file].record_len;
    if (!r.Take(len, &p)) return false;
    rec.image.assign(p, p + len);
  }
  g->records.push_back(std::move(rec));
  return r.done();
}

// The sync locks of every file of a group, taken for its recovery: all or none at a time,
// so that two recoverers never hold one each while waiting for the other's.
class SyncTurns {
 public:
  SyncTurns(Fs* fs, const std::vector<UndoFile>& files, UndoHeld held) : fs_(fs) {
    fds_.assign(files.size(), -1);
    auto start = std::chrono::steady_clock::now();
    uint32_t seed = uint32_t(getpid());
    for (;;) {
      bool busy = false;
      for (size_t i = 0; i < files.size() && !busy; ++i) {
        const std::string& sync = files[i].sync;
        if (sync.empty() || (held && held(sync))) continue;
        if (fs->Open(sync, kFsRead | kFsWrite | kFsNoFollow, &fds_[i])) {
          fds_[i] = -1;  // no sync file: nobody changes the file in turns
          continue;
        }
        busy = fs->Lock(fds_[i], FsLock::kExclusive, false) != kOk;
      }
      if (!busy) return;
      ReleaseAll();
      if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(kRecoverWaitMs)) {
        st_ = kPermissionDenied;
        return;
      }
      seed = seed * 1103515245u + 12345u;
      std::this_thread::sleep_for(std::chrono::microseconds(500 + (seed >> 16) % 4000));
    }
  }
  ~SyncTurns() { ReleaseAll(); }
  SyncTurns(const SyncTurns&) = delete;
  SyncTurns& operator=(const SyncTurns&) = delete;
  Status status() const { return st_; }

  // Counts a change in file i's sync file, so that programs with the file open read it
  // again. The journal it names stays: until the journal is gone, whoever takes the file's
  // turn must find it, in case this program dies before every file is put back; the name of
  // a journal that is gone is cleared by the next one to take the turn.
  void Count(size_t i, const std::string& sync) {
    int fd = fds_[i];
    if (fd < 0 && fs_->Open(sync, kFsRead | kFsWrite | kFsNoFollow, &fd)) return;
    char b[8];
    size_t got = 0;
    if (fs_->ReadAt(fd, 0, b, sizeof b, &got) == kOk && got == sizeof b) {
      PutLe(b, GetLe(b, 8) + 1, 8);
      size_t put = 0;
      // A count not written only delays the others' reading to the index's next change.
      (void)fs_->WriteAt(fd, 0, b, sizeof b, &put);
    }
    // Closing only releases the file: nothing is left to write.
    if (fd != fds_[i]) (void)fs_->Close(fd);
  }

 private:
  void ReleaseAll() {
    for (int& fd : fds_) {
      // Closing lets go of the lock; nothing is left to write.
      if (fd >= 0) (void)fs_->Close(fd);
      fd = -1;
    }
  }

  Fs* fs_;
  std::vector<int> fds_;
  Status st_ = kOk;
};

// Puts back the records of one file, newest first.
Status ApplyFile(Fs* fs, const UndoGroup& g, uint16_t index, std::vector<std::string>* notes) {
  const UndoFile& f = g.files[index];
  FsFile data(fs);
  if (Status st = data.Open(f.data, kFsRead | kFsWrite | kFsNoFollow)) {
    notes->push_back(Leaf(f.data) + ": cannot be opened to undo interrupted changes");
    return st;
  }
  Status first = kOk;
  size_t count = 0;
  for (size_t i = g.records.size(); i-- > 0;) {
    const UndoRecord& r = g.records[i];
    if (r.file != index) continue;
    uint64_t off = uint64_t(r.rec) * f.record_len;
    Status st = kOk;
    size_t put = 0;
    if (r.was == SlotWas::kBeyond) {
      uint64_t size = 0;
      st = fs->Size(data.fd(), &size);
      if (!st && size > off) st = fs->Truncate(data.fd(), off);
    } else if (r.was == SlotWas::kFree) {
      st = fs->WriteAt(data.fd(), off, &kDeletedMark, 1, &put);
    } else {
      st = fs->WriteAt(data.fd(), off, r.image.data(), r.image.size(), &put);
    }
    if (st && !first) first = st;
    ++count;
  }
  // The index is left: its next reading checks it against the data and rebuilds it when
  // they differ (the dead program's marker asks for a rebuild anyway).
  if (Status st = fs->Sync(data.fd()); st && !first) first = st;
  notes->push_back(Leaf(f.data) + ": " + std::to_string(count) +
                   " record(s) of an interrupted save put back" +
                   (first ? " in part (status " + std::to_string(first) + ")" : ""));
  return first;
}

}  // namespace

std::string UndoJournalName(long pid) {
  return ".undo." + std::to_string(pid) + ".jnl";
}

bool IsUndoJournalName(const std::string& name) {
  return name.size() > 10 && name.compare(0, 6, ".undo.") == 0 &&
         name.compare(name.size() - 4, 4, ".jnl") == 0;
}

Status UndoJournal::Open(Fs* fs, const std::string& dir) {
  Close();
  std::string path = dir + "/" + UndoJournalName(long(getpid()));
  // A journal under this name that nobody holds was left by a dead program that had the
  // same process number: its group is put back before the name is taken over.
  if (UndoJournalState(fs, path) == LockState::kStale) {
    std::vector<std::string> data, notes;
    // What could not be put back stays for the next open of its files to report.
    (void)UndoRecover(fs, path, nullptr, &data, &notes);
  }
  int fd = -1;
  if (Status st = fs->Open(path, kFsRead | kFsWrite | kFsCreate | kFsNoFollow, &fd)) return st;
  if (Status st = fs->Lock(fd, FsLock::kExclusive, false)) {
    // Closing only releases the file: nothing is left to write.
    (void)fs->Close(fd);
    return st == kFileExists ? kPermissionDenied : st;
  }
  char header[kHeaderLen] = {};
  std::memcpy(header, kMagic, sizeof kMagic);
  size_t put = 0;
  Status st = fs->Truncate(fd, 0);
  if (!st) st = fs->WriteAt(fd, 0, header, sizeof header, &put);
  if (st) {
    // Closing only releases the file: nothing is left to write.
    (void)fs->Close(fd);
    // A journal left behind holds no group and is removed by the next recovery.
    (void)fs->Remove(path);
    return st;
  }
  fs_ = fs;
  path_ = path;
  fd_ = fd;
  pid_ = long(getpid());
  dir_synced_ = false;
  seq_ = 0;
  started_ = false;
  return kOk;
}

bool UndoJournal::ours() const {
  return fd_ >= 0 && pid_ == long(getpid());
}

void UndoJournal::Close() {
  if (fd_ < 0) return;
  // The journal holds no open group once closed: what cannot be removed is cleared later.
  if (ours()) (void)fs_->Remove(path_);
  // Closing only releases the file: nothing is left to write.
  (void)fs_->Close(fd_);
  fd_ = -1;
  path_.clear();
}

void UndoJournal::Begin() {
  assert(fd_ >= 0);
  ++seq_;
  started_ = false;
  buf_.clear();
  buf_at_ = 0;
  end_ = kHeaderLen;
}

void UndoJournal::Put(const void* p, size_t n) {
  const char* c = static_cast<const char*>(p);
  buf_.insert(buf_.end(), c, c + n);
}

void UndoJournal::EndEntry(size_t start) {
  size_t len = buf_.size() - start;
  PutLe(buf_.data() + start, len, 4);
  PutLe(buf_.data() + start + 4, Checksum(buf_.data() + start + 8, len - 8), 4);
}

void UndoJournal::AddFile(uint16_t index, const std::string& data, const std::string& sync,
                          uint32_t record_len) {
  if (!started_ && buf_.empty()) {
    char header[kHeaderLen] = {};
    std::memcpy(header, kMagic, sizeof kMagic);
    header[kStateAt] = char(kStateOpen);
    PutLe(header + 16, seq_, 8);
    buf_at_ = 0;
    Put(header, sizeof header);
  }
  size_t start = buf_.size();
  char head[kEntryHead + 6] = {};
  PutLe(head + 8, seq_, 8);
  head[16] = char(kEntryFile);
  PutLe(head + 17, index, 2);
  PutLe(head + 19, record_len, 4);
  Put(head, sizeof head);
  for (const std::string* s : {&data, &sync}) {
    char len[2];
    PutLe(len, s->size(), 2);
    Put(len, 2);
    Put(s->data(), s->size());
  }
  EndEntry(start);
}

void UndoJournal::AddRecord(uint16_t file, uint32_t rec, SlotWas was, const char* image,
                            uint32_t len) {
  assert(started_ || !buf_.empty());  // the group's files come first
  size_t start = buf_.size();
  char head[kEntryHead + 7] = {};
  PutLe(head + 8, seq_, 8);
  head[16] = char(kEntryRecord);
  PutLe(head + 17, file, 2);
  PutLe(head + 19, rec, 4);
  head[23] = char(was);
  Put(head, sizeof head);
  if (was == SlotWas::kLive) Put(image, len);
  EndEntry(start);
}

Status UndoJournal::Commit(bool durable) {
  if (buf_.empty()) return kOk;
  uint64_t at = started_ ? end_ : 0;
  size_t put = 0;
  Status st = fs_->WriteAt(fd_, at, buf_.data(), buf_.size(), &put);
  if (!st && put != buf_.size()) st = kWriteError;
  if (!st && durable) st = fs_->Sync(fd_);
  // The journal must be found after a power loss before anything it stands for.
  if (!st && durable && !dir_synced_ && !(st = fs_->SyncDir(HostParent(path_)))) dir_synced_ = true;
  if (st) return st;
  end_ = at + buf_.size();
  started_ = true;
  buf_.clear();
  return kOk;
}

Status UndoJournal::Complete() {
  buf_.clear();
  if (!started_) return kOk;
  started_ = false;
  char idle = char(kStateIdle);
  size_t put = 0;
  Status st = fs_->WriteAt(fd_, kStateAt, &idle, 1, &put);
  return st ? st : put == 1 ? kOk : kWriteError;
}

Status UndoRead(Fs* fs, const std::string& path, UndoGroup* group) {
  *group = UndoGroup();
  FsFile file(fs);
  if (Status st = file.Open(path, kFsRead | kFsNoFollow)) return st;
  uint64_t size = 0;
  if (Status st = fs->Size(file.fd(), &size)) return st;
  if (size < kHeaderLen) return kOk;
  std::vector<char> bytes(size);
  size_t got = 0;
  if (Status st = fs->ReadAt(file.fd(), 0, bytes.data(), bytes.size(), &got)) return st;
  bytes.resize(got);
  if (got < kHeaderLen || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return kOk;
  uint64_t seq = GetLe(bytes.data() + 16, 8);
  size_t at = kHeaderLen;
  while (bytes.size() - at >= kEntryHead) {
    const char* e = bytes.data() + at;
    uint64_t len = GetLe(e, 4);
    if (len < kEntryHead || len > kMaxEntry || len > bytes.size() - at) break;
    if (GetLe(e + 4, 4) != Checksum(e + 8, len - 8) || GetLe(e + 8, 8) != seq) break;
    Reader r(e + kEntryHead, len - kEntryHead);
    if (!ParseEntry(uint8_t(e[16]), r, group)) break;
    at += len;
  }
  group->open = bytes[kStateAt] == char(kStateOpen) && !group->records.empty();
  return kOk;
}

Status UndoApply(Fs* fs, const UndoGroup& group, UndoHeld held, std::vector<std::string>* notes) {
  SyncTurns turns(fs, group.files, held);
  if (Status st = turns.status()) {
    notes->push_back("the files of an interrupted save are busy; it is undone later");
    return st;
  }
  Status first = kOk;
  for (uint16_t i = 0; i < group.files.size(); ++i) {
    Status st = ApplyFile(fs, group, i, notes);
    if (st && !first) first = st;
  }
  return first;
}

LockState UndoJournalState(Fs* fs, const std::string& path) {
  int fd = -1;
  Status st = fs->Open(path, kFsRead | kFsNoFollow, &fd);
  if (st) return st == kFileNotFound ? LockState::kAbsent : LockState::kLive;
  // Its owner holds it exclusively; lookers take a shared lock, so two lookers never make
  // each other think the owner alive.
  st = fs->Lock(fd, FsLock::kShared, false);
  // Closing only releases the file: nothing is left to write.
  (void)fs->Close(fd);
  return st ? LockState::kLive : LockState::kStale;
}

bool UndoGroupHolds(Fs* fs, const std::string& path, const std::string& sync) {
  // The header alone tells of a program between groups, the usual case.
  {
    FsFile file(fs);
    char header[kHeaderLen];
    size_t got = 0;
    if (file.Open(path, kFsRead | kFsNoFollow) ||
        fs->ReadAt(file.fd(), 0, header, sizeof header, &got) || got < kHeaderLen ||
        header[kStateAt] != char(kStateOpen))
      return false;
  }
  UndoGroup group;
  if (UndoRead(fs, path, &group) || !group.open) return false;
  return std::any_of(group.files.begin(), group.files.end(),
                     [&](const UndoFile& f) { return f.sync == sync; });
}

Status UndoRecover(Fs* fs, const std::string& path, UndoHeld held, std::vector<std::string>* data,
                   std::vector<std::string>* notes) {
  if (UndoJournalState(fs, path) != LockState::kStale) return kOk;
  UndoGroup group;
  if (Status st = UndoRead(fs, path, &group)) return st == kFileNotFound ? kOk : st;
  if (group.open) {
    SyncTurns turns(fs, group.files, held);
    if (Status st = turns.status()) {
      notes->push_back(Leaf(path) +
                       ": the files of an interrupted save are busy; it is undone "
                       "at their next open");
      return st;
    }
    // Another program may have put the group back while the locks were awaited.
    Status st = UndoRead(fs, path, &group);
    if (st == kFileNotFound) return kOk;
    if (st) return st;
    if (group.open) {
      notes->push_back(Leaf(path) + ": a save interrupted when its program ended is undone");
      Status first = kOk;
      for (uint16_t i = 0; i < group.files.size(); ++i) {
        if ((st = ApplyFile(fs, group, i, notes)) && !first) first = st;
        if (!group.files[i].sync.empty()) turns.Count(i, group.files[i].sync);
        data->push_back(group.files[i].data);
      }
      // Kept for a later try while some record could not be put back.
      if (first) return first;
    }
    // Removed while the turns are held, so nobody applies it twice.
    (void)fs->Remove(path);
    return kOk;
  }
  // A journal without an open group holds nothing to undo.
  (void)fs->Remove(path);
  return kOk;
}

std::vector<std::string> UndoLeftovers(Fs* fs, const std::string& dir, const std::string& data) {
  std::vector<std::string> names, found;
  if (fs->List(dir, &names)) return found;
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (!IsUndoJournalName(name)) continue;
    std::string path = dir + "/" + name;
    if (UndoJournalState(fs, path) != LockState::kStale) continue;
    UndoGroup g;
    if (UndoRead(fs, path, &g)) continue;
    bool names_it = data.empty();
    for (const UndoFile& f : g.files) names_it = names_it || f.data == data;
    if (names_it) found.push_back(path);
  }
  return found;
}

}  // namespace orv
