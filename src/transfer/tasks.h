// The FileTrans, Reorg and Copy tasks with their dialogs.
//
// "FileTrans FLAGS[,FILE[,INDEX[,,,PROPOSAL]]]": FLAGS is an expression giving the transfer
// flags (0: the saved transfers). The data file and the index are asked for when not given
// ("0085" and a list of the file's keys); then, without BATCHMODE, the columns of an
// external file ("0096"), the update expression of a rewrite ("0099", PROPOSAL evaluated
// as its start), the relational update type of UPDATE and EXTERNFILE transfers ("0087"),
// and whether to save the configuration ("0097"). The transfer then runs with its own
// questions (TransferRun).
// "Reorg [FILE]" reorganises a data file, chosen in "0085" when not named.
// "Copy 0[,FOLDER]" backs up every data file into a folder (chosen from the backup folder
// when not named); "Copy 1[,PATH]" restores the data file PATH names (chosen in the open
// dialog when not named); "Copy 2" gives 148.
// Each shows its success (FileTrans also "No hay datos", after which it ends with 0) and
// returns any other status for its caller to show; a question left unanswered ends the task
// with 122.
#ifndef ORVALE_TRANSFER_TASKS_H
#define ORVALE_TRANSFER_TASKS_H

#include <cstdint>

#include "core/val.h"

namespace orv {

Status FileTransTask(uint32_t code, Val params);
Status ReorgTask(uint32_t code, Val params);
Status CopyTask(uint32_t code, Val params);

}  // namespace orv

#endif  // ORVALE_TRANSFER_TASKS_H
