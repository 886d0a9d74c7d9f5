// Running a transfer: the procedure commands EXPORT and IMPORT, the transfers of the
// FileTrans task and of saved transfers, and the binding of the transfer layer to the
// layers below it.
#ifndef ORVALE_TRANSFER_RUN_H
#define ORVALE_TRANSFER_RUN_H

#include <cstdint>

#include "core/val.h"

namespace orv {

// Runs the transfer of the external file `name` with `flags`. Without BATCHMODE a person
// is asked for what is missing: the external file and the append choice (EXTERNFILE
// without a name), the data file when FILE names none ("0055"), and the key bounds by
// ACBOUND$ ("0057"; the confirmed condition joins COND$); the outcome is shown at the end,
// "0101" with the number of records and the data file's name on success (122 shows
// nothing). With BATCHMODE the bounds are the evaluated items of LIMITS$ and nothing is
// shown. Either way the flags that variables switch on are added, group 10 is filled
// (TransferParamsLoad) and cleared at the end; UPDATE and EXTERNFILE transfers switch the
// relational updates off (bit 1 of _UPSTAT) unless TRIGGER$ asks for them, and the bit is
// as before afterwards, whatever the outcome. INDEXCHK counts the records of the bounds
// that satisfy COND$ into _COUNT and _HCOUNT. A progress window (through the procedure
// layer's hooks) follows the records without BATCHMODE or with `progress`; its Cancel
// stops the transfer with 122 before the data file changes. The status, 127 when no
// record was transferred.
Status TransferRun(Val name, uint16_t flags, bool progress);

// EXPORT (direction 260) and IMPORT (261): TransferRun with the direction's flags (which
// include BATCHMODE) added to `flags`.
Status TransferCommand(uint16_t direction, Val name, uint16_t flags, bool progress);

// Offers EXPORT and IMPORT to procedures (ProcHooks::transfer); the undo empties it again.
void TransferBind();
void TransferUnbind();

}  // namespace orv

#endif  // ORVALE_TRANSFER_RUN_H
