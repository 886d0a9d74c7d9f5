// The parameters of the transfer that runs, in text slot group 10, and where they come
// from: the transfer's own settings, else variables named after the external file or the
// parameter.
#ifndef ORVALE_TRANSFER_PARAMS_H
#define ORVALE_TRANSFER_PARAMS_H

#include <cstdint>

#include "core/val.h"

namespace orv {

// Items of group 10; item 0 is the transfer's name (the external file).
enum TransferParam : uint16_t {
  kParName = 0,
  kParFile,
  kParBuffSize,
  kParSet,
  kParMerge,
  kParCond,
  kParUnicKey,
  kParUnicCri,
  kParStruct,
  kParResets,
  kParInics,
  kParFins,
  kParRstCris,
  kParFlDelim,
  kParRcDelim,
  kParWrExp,
  kParTrigger,
  kParAcBound,
  kParAcConfirm,
  kParHeader,
  kParSqlTable,
  kParTarPath,
  kParLimits,
  kParIndex,
  kParCount,
};

inline constexpr Val kTransferParamNames =
    "FILE,BUFFSIZE,SET$,MERGE$,COND$,UNICKEY$,UNICCRI$,STRUCT$,RESETS$,INICS$,FINS$,RSTCRIS$,"
    "FLDELIM$,RCDELIM$,WREXP$,TRIGGER$,ACBOUND$,ACCONFIRM$,HEADER$,SQLTABLE$,TARPATH$,LIMITS$,"
    "INDEX$"_v;

// The line buffer of text transfers when BUFFSIZE is not given.
inline constexpr uint32_t kDefaultBuffSize = 16384;

// A parameter's text (a view into the slot store, valid until it changes).
Val TransferParamGet(uint16_t item);
Status TransferParamSet(uint16_t item, Val text);
// Empties group 10.
void TransferParamsClear();
// Empties group 10 when it ends, however the transfer ends.
struct TransferParamsScope {
  TransferParamsScope() = default;
  ~TransferParamsScope() { TransferParamsClear(); }
  TransferParamsScope(const TransferParamsScope&) = delete;
  TransferParamsScope& operator=(const TransferParamsScope&) = delete;
};

// The flags that variables switch on: for each flag not in `flags`, the variable named by
// the transfer's file name (without folder), "." and the flag's name, else the one named
// like the flag, holding 1.
uint16_t TransferFlagsFromVariables(Val name, uint16_t flags);
// Fills group 10 for the transfer of `name`: item 0 is the name; each empty parameter
// comes from the variable "<file name>.<PARAMETER>", else "<PARAMETER>"; without BATCHMODE
// ACBOUND$ gets its default "1{},1{}". Then SET$ is evaluated.
Status TransferParamsFill(Val name, uint16_t flags);
// Makes FILE a data-file number (a name is looked up): 163 with the detail "FILE" when
// there is none.
Status TransferParamsFile();
// TransferParamsFill, then TransferParamsFile.
Status TransferParamsLoad(Val name, uint16_t flags);
// FILE as a data-file number (0 when missing or unknown).
uint16_t TransferFile();
// A numeric parameter (UNICCRI$, INDEX$, BUFFSIZE), evaluated; `fallback` when empty.
int TransferParamInt(uint16_t item, int fallback);

}  // namespace orv

#endif  // ORVALE_TRANSFER_PARAMS_H
