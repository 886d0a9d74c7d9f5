// The record loop of a transfer: the records of a data file exported to an external file,
// counted, rewritten or deleted, or the records of an external file imported into it.
#ifndef ORVALE_TRANSFER_TRANSLOW_H
#define ORVALE_TRANSFER_TRANSLOW_H

#include <cstdint>

#include "core/val.h"
#include "data/datafile.h"

namespace orv {

// Runs the transfer of the parameters in group 10 (TransferParamsLoad) for the external
// file `name` with `flags`, between the key values `low` and `high` (empty: no bound) by
// INDEX$. `progress` (may be null) is called with each record's key and may cancel (122).
// The status, or 127 when nothing went wrong and no record was transferred. Imports read
// the whole external file into a staging file before the data file changes; an import with
// DELETING replaces the data file only once that succeeded.
Status FileTransLow(Val name, uint16_t flags, Val low, Val high, ScanProgress progress);

}  // namespace orv

#endif  // ORVALE_TRANSFER_TRANSLOW_H
