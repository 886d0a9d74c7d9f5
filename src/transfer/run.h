// Running a transfer without dialogs: the procedure commands EXPORT and IMPORT, batch
// transfers of the FileTrans task, and the binding of the transfer layer to the layers
// below it.
#ifndef ORVALE_TRANSFER_RUN_H
#define ORVALE_TRANSFER_RUN_H

#include <cstdint>

#include "core/val.h"

namespace orv {

// Runs the transfer of the external file `name` with `flags` and BATCHMODE: the flags that
// variables switch on are added, group 10 is filled (TransferParamsLoad) and cleared at
// the end; UPDATE and EXTERNFILE transfers switch the relational updates off (bit 1 of
// _UPSTAT) unless TRIGGER$ asks for them, and the bit is as before afterwards, whatever the
// outcome. The bounds are the evaluated items of LIMITS$. INDEXCHK counts the records of
// the bounds that satisfy COND$ into _COUNT and _HCOUNT. With `progress` the progress hooks
// of the procedure layer are used. The status, 127 when no record was transferred.
Status TransferRunBatch(Val name, uint16_t flags, bool progress);

// EXPORT (direction 260) and IMPORT (261): TransferRunBatch with the direction's flags
// added to `flags`.
Status TransferCommand(uint16_t direction, Val name, uint16_t flags, bool progress);

// Offers EXPORT and IMPORT to procedures (ProcHooks::transfer); the undo empties it again.
void TransferBind();
void TransferUnbind();

}  // namespace orv

#endif  // ORVALE_TRANSFER_RUN_H
