// The FILESCAN command: accumulating a source data file into the current file (ACUM),
// evaluating expressions over a range of records (EXPSET), and closing a virtual file
// (CLOSE).
#ifndef ORVALE_PROC_FILESCAN_H
#define ORVALE_PROC_FILESCAN_H

#include "core/val.h"
#include "proc/chain.h"

namespace orv {

// Arguments: the option text (a command word, then FILE, INDEX, MODE, FROM, TO and VIRTUAL
// as NAME=value or NAME:value), the scan condition, the expression list, the record
// condition and the check condition. The outcome goes to _STAT; 127 (nothing found) is no
// error. ACUM refuses a source that is its own target (163): it would scan the records it
// inserts.
Status FileScanCommand(const CommandArgs& args);

}  // namespace orv

#endif  // ORVALE_PROC_FILESCAN_H
