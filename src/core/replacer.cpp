// Whole-file replacement through a new file and a rename.
#include "core/replacer.h"

#include "core/files.h"
#include "core/hostpath.h"
#include "core/status.h"
#include "core/tempfiles.h"

namespace orv {

// Delegates to the other constructor with the engine's file system.
FileReplacer::FileReplacer() : FileReplacer(g_files.fs) {}

FileReplacer::FileReplacer(Fs* fs) : fs_(fs), file_(fs) {}

Status FileReplacer::Begin(Val name) {
  std::string target;
  // A name that cannot be turned into a host path drops any earlier unfinished new file and keeps
  // the failure, so later Write and Commit calls return it.
  if (Status st = HostPath(name, &target)) {
    Abandon();
    return failed_ = st;
  }
  return BeginHost(target);
}

Status FileReplacer::BeginHost(const std::string& target) {
  // Removes the new file of an earlier unfinished Begin, so one replacer can be started again for
  // another target.
  Abandon();
  failed_ = 0;
  size_ = 0;
  target_ = target;
  size_t slash = target_.find_last_of('/');
  // The leaf is the text after the last "/", so "/a/b/x.cfg" gives "x.cfg" and the prefix
  // ".x.cfg.".
  std::string leaf = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  // A hidden name beside the target, so the rename stays within one file system.
  Status st = CreateUniqueHost(HostParent(target_), "." + leaf + ".", ".new", &temp_, &file_);
  // Nothing was created, so Abandon must not remove anything.
  if (st) temp_.clear();
  return failed_ = st;
}

Status FileReplacer::Write(const void* data, size_t len) {
  if (failed_) return failed_;
  if (!file_.is_open()) return failed_ = kFileNotInit;
  size_t put = 0;
  // Each write lands at offset size_, so successive calls append; size_ grows by what was written
  // even when the write fails.
  Status st = fs_->WriteAt(file_.fd(), size_, data, len, &put);
  size_ += put;
  // A short write with no status of its own still counts as a failure.
  if (!st && put != len) st = kFileIo;
  return failed_ = st;
}

Status FileReplacer::Write(Val v) {
  // An earlier failure wins over the status of a bad value.
  if (Status st = ValCheck(v)) return failed_ ? failed_ : failed_ = st;
  return Write(v.ptr, v.len);
}

Status FileReplacer::Commit() {
  if (failed_) return failed_;
  if (!file_.is_open()) return failed_ = kFileNotInit;
  Status st = fs_->Sync(file_.fd());
  if (!st) st = file_.Close();
  FsStat old;
  // The permissions are copied only when the target already exists; a new target keeps those of
  // the new file.
  if (!st && fs_->Stat(target_, &old) == kOk) st = fs_->SetPermissions(temp_, old.perm);
  if (!st) st = fs_->Rename(temp_, target_);
  if (st) return failed_ = st;
  // After the rename the new file is the target, so Abandon must no longer remove it.
  temp_.clear();
  return fs_->SyncDir(HostParent(target_));
}

void FileReplacer::Abandon() {
  file_.Close();
  if (!temp_.empty()) fs_->Remove(temp_);
  temp_.clear();
}

}  // namespace orv
