// Backing up and restoring data files: the work of the Copy task.
#ifndef ORVALE_TRANSFER_COPY_H
#define ORVALE_TRANSFER_COPY_H

#include <cstdint>

#include "core/val.h"
#include "data/reorg.h"

namespace orv {

// Copies the data and index files of every data file of the dictionary into `folder`
// (created when missing). Each file is copied while this program holds its sync lock, so
// that no other program is in the middle of a save, and after this program's index was
// written: data and index always match. A data file that does not exist yet is skipped.
Status BackupDataFiles(Val folder, CopyProgress progress);
// Copies one data file back from a backup: `path` names its data or index file, whose name
// must be one of the application's data files (163 otherwise). The file is taken
// exclusively for the time (175 while another program has it open); its index is removed
// first, so that an interrupted restore leaves a file whose index the next open rebuilds.
Status RestoreDataFile(Val path);

}  // namespace orv

#endif  // ORVALE_TRANSFER_COPY_H
