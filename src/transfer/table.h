// Table transfers (EXTERNFILE with IS_SQL, exports only): the records go into another data
// file of the dictionary, named like the transfer, or become lines of single-quoted values.
#ifndef ORVALE_TRANSFER_TABLE_H
#define ORVALE_TRANSFER_TABLE_H

#include <cstdint>
#include <string>
#include <vector>

#include "core/val.h"
#include "transfer/columns.h"
#include "transfer/extfile.h"

namespace orv {

struct TableSide {
  uint16_t other = 0;     // without STREAM: the data file the records go into
  bool external = false;  // whether the external file is to be opened (SQLTABLE$ was set)
};

// Prepares the table side of a transfer of `file` named `name`: SQLTABLE$ empty receives
// the name and no external file is opened; without STREAM the data file named `name` is
// opened for update (163 with the name as detail when there is none) and, when STRUCT$ is
// empty and it is another file, the columns become its fields in order, each the current
// file's field of the same name or, when there is none, the other file's own (left blank).
Status TableOpen(uint16_t file, Val name, uint16_t flags, std::vector<Column>* columns,
                 TableSide* side);
// Writes the current record: an insert into the other data file, its fields in order
// taking the column values; or (STREAM) a line of the values trimmed and in single quotes,
// separated by `delimiter`, written to the external file (148 when none was opened).
Status TableWrite(uint16_t file, const TableSide& side, const std::vector<Column>& columns,
                  uint16_t flags, char delimiter, ExternalFile* ext);

}  // namespace orv

#endif  // ORVALE_TRANSFER_TABLE_H
