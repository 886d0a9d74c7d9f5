// Staging files and the second phase of imports.
#include "transfer/staging.h"

#include <unistd.h>

#include <vector>

#include "core/files.h"
#include "core/hostpath.h"
#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "data/datafile.h"
#include "data/dict.h"
#include "data/fields.h"
#include "data/state.h"
#include "data/store.h"
#include "expr/execute.h"
#include "transfer/flags.h"
#include "transfer/params.h"

namespace orv {

namespace {

// A name beside `data` for this process's own new file of kind `what`.
std::string Beside(const std::string& data, const char* what) {
  return data + "." + what + "." + std::to_string(getpid());
}

// Runs MERGE$ over the record image put into the current record.
Status Merge(uint16_t file, const char* rec, uint32_t len) {
  ScratchScope scope;
  if (Status st = DataFileSetRecord(file, Val(rec, uint16_t(len)))) return st;
  Val merge = TransferParamGet(kParMerge);
  if (merge.empty()) return kOk;
  merge = ValCopy(merge);
  Status st = Execute(merge);
  if (st) ErrDetailSet(merge, true);
  return st;
}

// Logs a store error with its record's key and adds the record to the detail text.
Status StoreFailed(uint16_t file, Status st, bool final) {
  ScratchScope scope;
  Val key = TextTrim(DataFileKeyValue(file, 1, kCurrent), kTrimEnd);
  DataLog(ValFormat(300, "FileTransLow: status %u storing the record with key %.*s", unsigned(st),
                    int(key.ok() ? key.len : 0), key.ok() ? key.ptr : ""));
  if (final) ErrDetailSet(ValConcat("\r\n"_v, DataFileRecord(file, kCurrent)), true);
  return st;
}

}  // namespace

StagingFile::~StagingFile() {
  // A staging file is scratch: failing to remove it only leaves clutter.
  if (fd_ >= 0) (void)fs_->Close(fd_);
  if (!path_.empty()) (void)fs_->Remove(path_);
}

Status StagingFile::Create(uint16_t file, uint32_t record_len) {
  StorePaths paths;
  if (Status st = DataFilePaths(DataFileNumber(file), &paths)) return st;
  len_ = record_len;
  std::string path = Beside(paths.data, "import");
  if (Status st =
          fs_->Open(path, kFsRead | kFsWrite | kFsCreate | kFsExclusive | kFsPrivate, &fd_)) {
    fd_ = -1;
    return ErrReport(st, ValOf(path), true);
  }
  path_ = path;
  return kOk;
}

Status StagingFile::Append(const char* rec) {
  size_t done = 0;
  Status st = fs_->WriteAt(fd_, count_ * len_, rec, len_, &done);
  if (st || done != len_) return ErrReport(kFileIo, ValOf(path_), true);
  ++count_;
  return kOk;
}

bool StagingFile::Read(uint64_t i, char* rec, Status* st) {
  *st = kOk;
  if (i >= count_) return false;
  size_t done = 0;
  *st = fs_->ReadAt(fd_, i * len_, rec, len_, &done);
  if (!*st && done != len_) *st = kReadError;
  return *st == kOk;
}

Status StoreStaged(uint16_t file, StagingFile& staged, uint16_t flags, int key) {
  Status st;
  DataFile* f = DataFileOpened(file, &st);
  if (!f) return st;
  uint32_t len = f->record_len();
  std::vector<char> rec(len);
  bool overwrite = (flags & kTrOverwrite) != 0;
  bool batch = (flags & kTrBatchMode) != 0;
  // The whole phase is one change of the file in turn with the other programs.
  DataFileSync sync(file);
  if ((st = sync.status())) return st;
  for (uint64_t i = 0; staged.Read(i, rec.data(), &st); ++i) {
    ScratchScope scope;
    if (overwrite) {
      if ((st = DataFileSetRecord(file, Val(rec.data(), uint16_t(len))))) return st;
      Val unickey = TransferParamGet(kParUnicKey);
      Val value =
          unickey.empty() ? DataFileKeyValue(file, key, kCurrent) : EvalText(ValCopy(unickey));
      // A key that cannot be made cannot be looked up.
      if (!value.ok()) return ErrReport(kInternal, unickey, true);
      Status found = DataFileFind(file, key, ValCopy(value), 0);
      if (found >= kCancelled) return ErrReport(kInternal, value, true);
      if (found != kFound) continue;
      if ((st = Merge(file, rec.data(), len))) return st;
      st = DataFileUpdate(file);
    } else {
      if ((st = Merge(file, rec.data(), len))) return st;
      st = DataFileInsert(file);
    }
    if (st < kSerious) continue;
    if (st == kDataExists || (batch && st == kSqlError)) {
      (void)StoreFailed(file, st, false);
      continue;
    }
    return StoreFailed(file, st, true);
  }
  if (st) return st;
  return DataFileRefresh(file);
}

Status ReplaceByStaged(uint16_t file, StagingFile& staged) {
  uint16_t n = DataFileNumber(file);
  const FileDef& def = DictFile(n);
  StorePaths old;
  if (Status st = DataFilePaths(n, &old)) return st;
  Fs* fs = g_files.fs;
  StorePaths fresh;
  fresh.data = Beside(old.data, "new");
  fresh.index = Beside(old.index, "new");
  fresh.marker = fresh.data + ".dirty";
  // Leftovers of an earlier run of a process with this number are this run's to replace.
  (void)fs->Remove(fresh.data);
  (void)fs->Remove(fresh.index);
  {
    FileStore store(fs, def.record_length, def.keys, fresh);
    Status st = store.Open(FileStore::kNoMarker | FileStore::kSoleWriter);
    std::vector<char> rec(def.record_length);
    for (uint64_t i = 0; !st && staged.Read(i, rec.data(), &st); ++i) {
      if ((st = Merge(n, rec.data(), def.record_length))) break;
      uint32_t recno = 0;
      Val built = DataFileRecord(n, kCurrent);
      st = store.Insert(built.ptr, &recno);
    }
    if (!st) st = store.Close();
    if (st) {
      store.Abandon();
      (void)fs->Remove(fresh.data);
      (void)fs->Remove(fresh.index);
      return st;
    }
  }
  // The new files are complete and synced. From here on an interruption leaves the old
  // data without index, or the new data without index, or the new file whole.
  std::string folder = HostParent(old.data);
  Status st = fs->Remove(old.index);
  if (st == kFileNotFound) st = kOk;
  if (!st) st = fs->SyncDir(folder);
  if (!st) st = fs->Rename(fresh.data, old.data);
  if (!st) st = fs->SyncDir(folder);
  if (!st) st = fs->Rename(fresh.index, old.index);
  if (!st) st = fs->SyncDir(folder);
  return st;
}

}  // namespace orv
