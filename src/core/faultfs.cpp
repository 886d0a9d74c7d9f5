// The fault-injecting file system.
#include "core/faultfs.h"

#include <unistd.h>

#include <algorithm>

namespace orv {

// The target call number counts from the calls so far. With 5 calls done, nth 2 sets at to 7, so
// the second call from now fails. nth 0 stores 0, which cancels the plan. Any die flag from an
// earlier DieAt is cleared.
void FaultFs::FailAt(FsOp op, uint32_t nth, Status st, size_t keep) {
  Plan& p = plans_[size_t(op)];
  p.at = nth ? calls_[size_t(op)] + nth : 0;
  p.status = st;
  p.keep = keep;
  p.die = false;
}

// Status 0 is stored, so the planned call fails only by ending the process. With nth 0, nothing is
// armed.
void FaultFs::DieAt(FsOp op, uint32_t nth, size_t keep) {
  FailAt(op, nth, 0, keep);
  plans_[size_t(op)].die = nth != 0;
}

// Every call is counted, including failed ones. A plan fires once and then clears itself. When no
// die pointer is given, a planned death exits right here, before the base call.
Status FaultFs::Count(FsOp op, size_t* keep, bool* die) {
  uint32_t n = ++calls_[size_t(op)];
  Plan& p = plans_[size_t(op)];
  if (!p.at || n != p.at) return 0;
  p.at = 0;
  if (p.die && !die) _exit(kFaultDeathExit);
  if (die) *die = p.die;
  if (keep) *keep = p.keep;
  return p.status;
}

// Without a fired plan, keep is the full n. With one, keep is the plan's byte count. The space
// limit can only lower keep, and it adds status 130 when nothing else failed. For example, with
// SetSpace(10), a 16-byte write stores 10 bytes and returns 130. A later 4-byte write stores
// nothing and also returns 130.
template <class WriteFn>
Status FaultFs::Written(FsOp op, size_t n, size_t* done, WriteFn write) {
  *done = 0;
  size_t keep = n;
  bool die = false;
  Status fail = Count(op, &keep, &die);
  if (!fail && !die) keep = n;
  if (space_ < keep) {
    keep = size_t(space_);
    if (!fail) fail = 130;
  }
  keep = std::min(keep, n);
  Status st = keep ? write(keep, done) : Status();
  // A planned death waits until the partial write is done, which leaves the file torn.
  if (die) _exit(kFaultDeathExit);
  if (space_ != ~uint64_t(0)) space_ -= *done;
  // A real error from the base write wins over the injected status.
  return st ? st : fail;
}

Status FaultFs::Open(const std::string& path, unsigned mode, int* fd) {
  if (Status st = Count(FsOp::kOpen)) return st;
  return base_->Open(path, mode, fd);
}

// The base Close runs even when a failure is injected, so the descriptor is released. The injected
// status is then the one reported.
Status FaultFs::Close(int fd) {
  Status st = Count(FsOp::kClose);
  Status closed = base_->Close(fd);  // the descriptor is released whatever is reported
  return st ? st : closed;
}

// done is zeroed first, so an injected failure reports no bytes read.
Status FaultFs::ReadAt(int fd, uint64_t off, void* buf, size_t n, size_t* done) {
  *done = 0;
  if (Status st = Count(FsOp::kReadAt)) return st;
  return base_->ReadAt(fd, off, buf, n, done);
}

Status FaultFs::WriteAt(int fd, uint64_t off, const void* buf, size_t n, size_t* done) {
  return Written(FsOp::kWriteAt, n, done,
                 [&](size_t k, size_t* d) { return base_->WriteAt(fd, off, buf, k, d); });
}

Status FaultFs::Read(int fd, void* buf, size_t n, size_t* done) {
  *done = 0;
  if (Status st = Count(FsOp::kRead)) return st;
  return base_->Read(fd, buf, n, done);
}

Status FaultFs::Write(int fd, const void* buf, size_t n, size_t* done) {
  return Written(FsOp::kWrite, n, done,
                 [&](size_t k, size_t* d) { return base_->Write(fd, buf, k, d); });
}

Status FaultFs::Sync(int fd) {
  if (Status st = Count(FsOp::kSync)) return st;
  return base_->Sync(fd);
}

Status FaultFs::Truncate(int fd, uint64_t size) {
  if (Status st = Count(FsOp::kTruncate)) return st;
  return base_->Truncate(fd, size);
}

Status FaultFs::Size(int fd, uint64_t* size) {
  if (Status st = Count(FsOp::kSize)) return st;
  return base_->Size(fd, size);
}

Status FaultFs::StatFd(int fd, FsStat* st) {
  if (Status s = Count(FsOp::kStatFd)) return s;
  return base_->StatFd(fd, st);
}

Status FaultFs::Lock(int fd, FsLock how, bool wait) {
  if (Status st = Count(FsOp::kLock)) return st;
  return base_->Lock(fd, how, wait);
}

Status FaultFs::Rename(const std::string& from, const std::string& to) {
  if (Status st = Count(FsOp::kRename)) return st;
  return base_->Rename(from, to);
}

Status FaultFs::Remove(const std::string& path) {
  if (Status st = Count(FsOp::kRemove)) return st;
  return base_->Remove(path);
}

Status FaultFs::Stat(const std::string& path, FsStat* st) {
  if (Status s = Count(FsOp::kStat)) return s;
  return base_->Stat(path, st);
}

Status FaultFs::SetPermissions(const std::string& path, uint32_t perm) {
  if (Status st = Count(FsOp::kSetPermissions)) return st;
  return base_->SetPermissions(path, perm);
}

Status FaultFs::List(const std::string& dir, std::vector<std::string>* names) {
  if (Status st = Count(FsOp::kList)) return st;
  return base_->List(dir, names);
}

Status FaultFs::MakeDir(const std::string& path) {
  if (Status st = Count(FsOp::kMakeDir)) return st;
  return base_->MakeDir(path);
}

// Counting SyncDir, like every other pass-through here, is what lets a test check through Calls
// that a folder was flushed.
Status FaultFs::SyncDir(const std::string& dir) {
  if (Status st = Count(FsOp::kSyncDir)) return st;
  return base_->SyncDir(dir);
}

Status FaultFs::CurrentDir(std::string* path) {
  if (Status st = Count(FsOp::kCurrentDir)) return st;
  return base_->CurrentDir(path);
}

Status FaultFs::ChangeDir(const std::string& path) {
  if (Status st = Count(FsOp::kChangeDir)) return st;
  return base_->ChangeDir(path);
}

}  // namespace orv
