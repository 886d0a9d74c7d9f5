// Transfer flags: what a transfer moves, in which direction, and in which format.
#ifndef ORVALE_TRANSFER_FLAGS_H
#define ORVALE_TRANSFER_FLAGS_H

#include <cstdint>

#include "core/val.h"

namespace orv {

enum : uint16_t {
  kTrImport = 0x0001,      // records flow into the data file
  kTrUpdate = 0x0002,      // relational updates of related files
  kTrExternFile = 0x0004,  // the other side is an external file
  kTrDeleting = 0x0008,    // records are deleted (an import replaces the whole file)
  kTrStream = 0x0010,      // a text of lines, one record per line
  kTrDelimited = 0x0020,   // columns separated by a delimiter, texts quoted
  kTrAppend = 0x0040,      // an export appends to an existing file
  kTrIndexChk = 0x0080,    // count the records instead of transferring them
  kTrBatchMode = 0x0100,   // no dialogs, no confirmations, no final message
  kTrOverwrite = 0x0200,   // an import replaces the records whose key exists
  kTrRelationalReset = 0x0400,
  kTrExternIndexed = 0x0800,
  kTrIsSql = 0x1000,      // the other side is a table
  kTrUsrUpdate = 0x2000,  // a user update procedure: not provided (148)
  kTrHumanRead = 0x4000,  // a listing for reading, with a column header
};

// The flag names, bit k being field k + 1.
inline constexpr Val kTransferFlagNames =
    "IMPORT,UPDATE,EXTERNFILE,DELETING,STREAM,DELIMITED,APPEND,INDEXCHK,BATCHMODE,OVERWRITE,"
    "RELATIONAL_RESET,EXTERN_INDEXED,IS_SQL,USR_UPDATE,HUMAN_READ"_v;
inline constexpr uint16_t kTransferFlagCount = 15;

inline bool HasFlags(uint16_t flags, uint16_t mask) {
  return (flags & mask) == mask;
}

}  // namespace orv

#endif  // ORVALE_TRANSFER_FLAGS_H
