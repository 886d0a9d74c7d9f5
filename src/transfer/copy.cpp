// Backups and restores.
#include "transfer/copy.h"

#include "core/files.h"
#include "core/folders.h"
#include "core/hostpath.h"
#include "core/paths.h"
#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "data/datafile.h"
#include "data/dict.h"
#include "data/store.h"
#include "transfer/fileopen.h"

namespace orv {

namespace {

// Host paths name folders with "/", engine paths with "\\". Pushed.
Val EnginePath(Val path) {
  // For example, "backup/day" becomes "backup\day".
  return TextTranslate(path, "/"_v, "\\"_v);
}

bool DataExists(uint16_t n) {
  StorePaths paths;
  FsStat st;
  // A file counts as existing only when its paths resolve and its data file can be stat'ed. Any
  // failure makes the backup skip it.
  return DataFilePaths(n, &paths) == kOk && g_files.fs->Stat(paths.data, &st) == kOk;
}

}  // namespace

Status BackupDataFiles(Val folder, CopyProgress progress) {
  ScratchScope scope;
  folder = EnginePath(folder);
  // The target folder is made before any copy, and a failure here stops the backup before anything
  // is copied.
  if (Status st = FolderCreatePath(folder)) return st;
  for (uint16_t n = 1; n <= DictFileCount(); ++n) {
    if (!DataExists(n)) continue;
    // A file already open stays as it is; any other is opened for the copy alone.
    DataFileHold hold;
    // The hold and the sync belong to this iteration, so both are released before the next file is
    // handled. Copies already finished stay in the folder when a later file fails.
    Status st = hold.Open(n, 0, true);
    if (st) return st;
    DataFileSync sync(n);
    if ((st = sync.status())) return st;
    ScratchScope scope;
    // The source folder is the folder part of the data file's dictionary path.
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
  // Each file's data and index names are compared with the leaf ignoring case. The first file that
  // matches wins and ends the search.
  for (uint16_t f = 1; f <= DictFileCount() && !n; ++f)
    for (int kind : {kPathData, kPathIndex})
      if (TextCompare(TextCase(PathPart(DictFilePath(f, kind), kPartFile), 1), TextCase(leaf, 1)) ==
          0)
        n = f;
  if (!n) return ErrReport(kDataError, leaf, true);
  DataFileHold hold;
  // With any_mode false, a file open in another mode is closed and reopened exclusively. The
  // hold's destructor restores it afterwards.
  if (Status st = hold.Open(n, kModeExclusive, false)) return st;
  StorePaths paths;
  if (Status st = DataFilePaths(n, &paths)) return st;
  // A missing index is not an error. The folder is synced so that the removal is on disk before
  // any copied byte.
  Status st = g_files.fs->Remove(paths.index);
  if (st && st != kFileNotFound) return st;
  if ((st = g_files.fs->SyncDir(HostParent(paths.index)))) return st;
  // The copy goes from the backup's folder into the data file's own folder, without progress
  // reports.
  return DataFileCopy(n, PathPart(path, kPartDir), PathPart(DictFilePath(n, kPathData), kPartDir),
                      nullptr);
}

}  // namespace orv
