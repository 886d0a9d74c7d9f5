// The staging of an import: the records read from the external file wait in a file of their
// own until the whole import was read, and only then reach the data file. An import that
// replaces the data file (DELETING) writes the new data and index files beside the old ones
// and renames them over them, so that a failing or cancelled import leaves the old file and
// an interrupted one leaves either the old or the new.
#ifndef ORVALE_TRANSFER_STAGING_H
#define ORVALE_TRANSFER_STAGING_H

#include <cstdint>
#include <string>

#include "core/fs.h"
#include "core/val.h"

namespace orv {

// A staging file beside the data file of `file`, created exclusively under a name of its
// own (not the reorganisation's work copy); removed when the object goes.
class StagingFile {
 public:
  explicit StagingFile(Fs* fs) : fs_(fs) {}
  ~StagingFile();
  StagingFile(const StagingFile&) = delete;
  StagingFile& operator=(const StagingFile&) = delete;

  Status Create(uint16_t file, uint32_t record_len);
  // Appends a record image (131 when the write fails).
  Status Append(const char* rec);
  // Reads record `i` into rec; false beyond the last.
  bool Read(uint64_t i, char* rec, Status* st);
  uint64_t count() const { return count_; }

 private:
  Fs* fs_;
  std::string path_;
  int fd_ = -1;
  uint32_t len_ = 0;
  uint64_t count_ = 0;
};

// Stores the staged records in the data file (second phase of an import). With OVERWRITE
// each replaces the record found under UNICKEY$ (evaluated) or its key by `key`, after
// MERGE$; without it each is inserted. A store error of 128 or more is logged with the
// record's key; 183, and 162 in batch mode, are skipped, any other stops the phase with the
// record added to the detail text.
Status StoreStaged(uint16_t file, StagingFile& staged, uint16_t flags, int key);

// Replaces the data file of `file` (open exclusively by the caller, and unchanged by it) by
// the staged records: new data and index files are written beside the old ones, the old
// index is removed, the new data renamed over the old and the new index put in place. At
// every moment the files on disk hold either the old records or the new ones (a missing
// index is rebuilt from its data at the next open). MERGE$ runs over each record first.
Status ReplaceByStaged(uint16_t file, StagingFile& staged);

}  // namespace orv

#endif  // ORVALE_TRANSFER_STAGING_H
