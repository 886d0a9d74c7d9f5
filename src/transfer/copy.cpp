// Backups, restores and the batch forms of the Reorg, Copy and FileTrans tasks.
#include "transfer/copy.h"

#include "core/files.h"
#include "core/folders.h"
#include "core/hostpath.h"
#include "core/list.h"
#include "core/paths.h"
#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "data/datafile.h"
#include "data/dict.h"
#include "data/store.h"
#include "expr/execute.h"
#include "transfer/fileopen.h"
#include "transfer/flags.h"
#include "transfer/params.h"
#include "transfer/run.h"

namespace orv {

namespace {

// The data file a text names: a number, or a data file's name; 0 when none.
uint16_t FileNamed(Val text) {
  Val t = TextTrim(text, kTrimBoth);
  if (t.empty()) return 0;
  if (TextAllIn(t, "0123456789"_v)) {
    int n = TextToInt(t);
    return n >= 1 && n <= DictFileCount() ? uint16_t(n) : 0;
  }
  return DictFileByName(t);
}

// Host paths name folders with "/", engine paths with "\\". Pushed.
Val EnginePath(Val path) {
  return TextTranslate(path, "/"_v, "\\"_v);
}

bool DataExists(uint16_t n) {
  StorePaths paths;
  FsStat st;
  return DataFilePaths(n, &paths) == kOk && g_files.fs->Stat(paths.data, &st) == kOk;
}

}  // namespace

Status BackupDataFiles(Val folder, CopyProgress progress) {
  ScratchScope scope;
  folder = EnginePath(folder);
  if (Status st = FolderCreatePath(folder)) return st;
  for (uint16_t n = 1; n <= DictFileCount(); ++n) {
    if (!DataExists(n)) continue;
    // A file already open stays as it is; any other is opened for the copy alone.
    DataFileHold hold;
    Status st = hold.Open(n, 0, true);
    if (st) return st;
    DataFileSync sync(n);
    if ((st = sync.status())) return st;
    ScratchScope scope;
    Val from = PathPart(DictFilePath(n, kPathData), kPartDir);
    if ((st = DataFileCopy(n, from, folder, progress))) return st;
  }
  return kOk;
}

Status RestoreDataFile(Val path) {
  ScratchScope scope;
  path = EnginePath(path);
  Val leaf = PathPart(path, kPartFile);
  uint16_t n = 0;
  for (uint16_t f = 1; f <= DictFileCount() && !n; ++f)
    for (int kind : {kPathData, kPathIndex})
      if (TextCompare(TextCase(PathPart(DictFilePath(f, kind), kPartFile), 1), TextCase(leaf, 1)) ==
          0)
        n = f;
  if (!n) return ErrReport(kDataError, leaf, true);
  DataFileHold hold;
  if (Status st = hold.Open(n, kModeExclusive, false)) return st;
  StorePaths paths;
  if (Status st = DataFilePaths(n, &paths)) return st;
  Status st = g_files.fs->Remove(paths.index);
  if (st && st != kFileNotFound) return st;
  if ((st = g_files.fs->SyncDir(HostParent(paths.index)))) return st;
  return DataFileCopy(n, PathPart(path, kPartDir), PathPart(DictFilePath(n, kPathData), kPartDir),
                      nullptr);
}

Status ReorgTask(uint32_t, Val params) {
  uint16_t n = FileNamed(ListField(params, ',', 1));
  if (!n) return ErrReport(kDataError, "Reorg: name the data file"_v, true);
  Status st;
  bool was_open = DataFileOpened(n, &st) != nullptr;
  uint8_t mode = was_open ? DataFileOpened(n, &st)->mode : 0;
  if (was_open && (st = DataFileClose(n))) return st;
  st = DataFileReorg(n, nullptr);
  if (was_open) {
    Status reopened = DataFileOpen(n, mode);
    if (!st) st = reopened;
  }
  return st;
}

Status CopyTask(uint32_t, Val params) {
  ScratchScope scope;
  int mode = TextToInt(ListField(params, ',', 1));
  Val where = TextUnquote(TextTrim(ListField(params, ',', 2), kTrimBoth));
  switch (mode) {
    case 0:
      if (where.empty()) return ErrReport(kDataError, "Copy: name the backup folder"_v, true);
      return BackupDataFiles(where, nullptr);
    case 1:
      if (where.empty()) return ErrReport(kDataError, "Copy: name the file to restore"_v, true);
      return RestoreDataFile(where);
    case 2:
      return ErrReport(kFeatureRemoved, "Copy 2"_v, true);
    default:
      return kOk;
  }
}

Status FileTransTask(uint32_t, Val params) {
  ScratchScope scope;
  TransferParamsClear();
  int flags = EvalInteger(ValCopy(ListField(params, ',', 1)));
  if (!(flags & kTrBatchMode) || (flags & kTrExternFile))
    return ErrReport(kDataError, "FileTrans: the dialogs are not available yet"_v, true);
  uint16_t n = FileNamed(ListField(params, ',', 2));
  if (!n) return ErrReport(kDataError, "FILE"_v, true);
  if (Status st = TransferParamSet(kParFile, ValFormat(8, "%u", unsigned(n)))) return st;
  Val index = TextTrim(ListField(params, ',', 3), kTrimBoth);
  if (!index.empty()) {
    if (Status st = TransferParamSet(kParIndex, ValFormat(8, "%d", EvalInteger(index)))) return st;
  }
  return TransferRunBatch(Val(), uint16_t(flags), false);
}

}  // namespace orv
