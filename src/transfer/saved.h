// Saved transfers: a configured transfer kept under a name in the application's
// `<prefix>trans.ppn` (a parameter file in the definition folder) and run again from there.
// Record 0 holds FD$, the quoted comma list of the names; the transfer at position k of the
// list is record k: TRANSPARMSMODE% (the flags) and one NAME="value" line for each
// parameter that was set. TARGET$ (the external file), OPEN$ (an open-files list) and
// RELOPT% (the relation option of the current file) may be added by hand.
#ifndef ORVALE_TRANSFER_SAVED_H
#define ORVALE_TRANSFER_SAVED_H

#include <cstdint>

#include "core/val.h"

namespace orv {

// The saved-transfer file of the application, pushed.
Val SavedTransfersFile();
// Asks "0097" whether to save the transfer configured in group 10 with `flags`; on yes
// asks its name ("0056") until it is new and holds no comma (165 is shown for a name
// already saved), appends the name to FD$ and writes the transfer's record. The outcome is
// shown; 122 when the name was not given.
Status TransferSave(uint16_t flags);
// Offers the names of the saved transfers of `file` (empty: SavedTransfersFile) in
// "0098" and runs the chosen one, again until the person cancels; "0007" is shown when
// none is saved. With OPEN$ the files are opened for the run (and put back after it), and
// with RELOPT% as well the current file's relation updates are loaded and TRIGGER$ is
// "ENABLE". 0, or the status of a transfer that failed.
Status TransferPredefined(Val file);

}  // namespace orv

#endif  // ORVALE_TRANSFER_SAVED_H
