// Batch transfers and EXPORT and IMPORT.
#include "transfer/run.h"

#include "core/list.h"
#include "core/paths.h"
#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "data/datafile.h"
#include "data/state.h"
#include "expr/execute.h"
#include "expr/sysvars.h"
#include "proc/scan.h"
#include "proc/state.h"
#include "transfer/flags.h"
#include "transfer/params.h"
#include "transfer/translow.h"

namespace orv {

namespace {

inline constexpr int16_t kUpRelational = 1;

// Relational updates off for the time of a transfer, and back as they were afterwards.
class RelationalUpdatesOff {
 public:
  explicit RelationalUpdatesOff(bool off) : was_(SysTestBits(kSysUpStat, kUpRelational)) {
    if (off) (void)SysSetBits(kSysUpStat, kUpRelational, false);
  }
  ~RelationalUpdatesOff() { (void)SysSetBits(kSysUpStat, kUpRelational, was_); }
  RelationalUpdatesOff(const RelationalUpdatesOff&) = delete;
  RelationalUpdatesOff& operator=(const RelationalUpdatesOff&) = delete;

 private:
  bool was_;
};

bool TriggerOff() {
  Val trigger = TextTrim(TransferParamGet(kParTrigger), kTrimBoth);
  return trigger.empty() || trigger.sv() == "DISABLE";
}

// The bounds of a batch transfer: the evaluated items of LIMITS$, pushed.
Status BatchBounds(Val* low, Val* high) {
  Val limits = ValCopy(TransferParamGet(kParLimits));
  *low = *high = Val();
  if (TextTrim(limits, kTrimBoth).empty()) return kOk;
  for (uint16_t i = 1; i <= 2; ++i) {
    Val item = TextTrim(ListField(limits, ',', i), kTrimBoth);
    if (item.empty()) continue;
    Val v = EvalText(item);
    if (Status st = ValCheck(v)) return st;
    *(i == 1 ? low : high) = v;
  }
  return kOk;
}

// INDEXCHK: the records of the bounds by INDEX$ that satisfy COND$, into the record counter.
Status CountRecords(Val low, Val high) {
  uint16_t file = TransferFile();
  Status st;
  DataFile* f = DataFileOpened(file, &st);
  if (!f) return st;
  int index = TransferParamInt(kParIndex, 1);
  if (index >= 1 && index <= int(f->store->key_count())) f->current_key = uint16_t(index);
  uint32_t count = 0;
  CurrentFileScope current(file);
  if ((st = DataFileCount(file, low, high, ValCopy(TransferParamGet(kParCond)), &count))) return st;
  SysRecordCounterSet(int32_t(count));
  return count ? kOk : kNoData;
}

}  // namespace

Status TransferRunBatch(Val name, uint16_t flags, bool progress) {
  ScratchScope scope;
  TransferParamsScope clear_at_end;
  flags = TransferFlagsFromVariables(name, uint16_t(flags | kTrBatchMode));
  if (Status st = TransferParamsLoad(name, flags)) return st;
  RelationalUpdatesOff relational((flags & (kTrUpdate | kTrExternFile)) && TriggerOff());
  Val low, high;
  if (Status st = BatchBounds(&low, &high)) return st;
  if (flags == (kTrImport | kTrIsSql | kTrBatchMode))
    // The table side would have to be confirmed, which a batch run never does.
    return kCancelled;
  if (flags & kTrIndexChk) return CountRecords(low, high);
  ProgressWindow window(progress, PathPart(name, kPartFile), 0);
  return FileTransLow(name, flags, low, high, window.step());
}

Status TransferCommand(uint16_t direction, Val name, uint16_t flags, bool progress) {
  // The direction's number is the set of flags it adds.
  return TransferRunBatch(name, uint16_t(flags | direction), progress);
}

void TransferBind() {
  g_proc.hooks.transfer = TransferCommand;
}

void TransferUnbind() {
  g_proc.hooks.transfer = nullptr;
}

}  // namespace orv
