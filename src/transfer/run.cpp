// Running transfers, with their questions or in batch.
#include "transfer/run.h"

#include <string>
#include <vector>

#include "core/file_dialog.h"
#include "core/folders.h"
#include "core/list.h"
#include "core/paths.h"
#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "data/datafile.h"
#include "data/dict.h"
#include "data/state.h"
#include "expr/execute.h"
#include "expr/fieldconv.h"
#include "expr/sysvars.h"
#include "proc/scan.h"
#include "proc/state.h"
#include "transfer/dialogs.h"
#include "transfer/fileopen.h"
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

// The external file of a transfer that names none: chosen in the open (import) or save
// dialog, then confirmed with the append choice in "0088". The current folder is as before
// afterwards.
Status AskExternalFile(uint16_t* flags, std::string* name) {
  ScratchScope scope;
  Val folder = ValCopy(FolderCurrent());
  Val chosen = FileDialog(!(*flags & kTrImport), Val(), "*.*"_v, Val());
  // The folder the run was in exists: going back cannot fail in a way that matters here.
  (void)FolderChange(folder);
  if (!chosen.ok() || chosen.empty()) return kCancelled;
  std::string values;
  Val list = TransferMessageFormat("0095"_v, chosen);
  if (Status st = AskFields(TransferMessage("0088"_v), list, &values, nullptr)) return st;
  Val typed = DialogValue(values, 1);
  if (typed.empty()) return kCancelled;
  if (DialogTicked(values, 2)) *flags |= kTrAppend;
  *name = typed.str();
  return kOk;
}

// A data file for a transfer whose FILE names none, typed in "0055".
Status AskDataFile() {
  std::string values;
  if (Status st = AskFields(TransferMessage("0055"_v), TransferMessage("0056"_v), &values, nullptr))
    return st;
  ScratchScope scope;
  return TransferParamSet(kParFile, DialogValue(values, 1));
}

// A key bound item of ACBOUND$: "n{}", the first field of key n. Null when `item` is none.
const FieldDef* KeyBoundField(uint16_t file, Val item) {
  std::vector<uint16_t> fields;
  if (item.len < 3 || !item.sv().ends_with("{}") ||
      !TextAllIn(ValHead(item, uint16_t(item.len - 2)), "0123456789"_v) ||
      DictKeyFields(file, TextToInt(item), &fields) != kOk || fields.empty())
    return nullptr;
  return &DictFile(file).fields[fields[0] - 1u];
}

// The bounds of a transfer with a person, in the limits dialog "0057" over ACBOUND$. The
// usual ACBOUND$, two key items "n{}", asks the first field of key n "(Desde)" and
// "(Hasta)": the typed values, in their stored form, are the low and high key (pushed; an
// empty one is no bound; they stay on the scratch stack). Any other field list is an Accept list
// whose confirmed condition joins COND$.
Status AskBounds(uint16_t file, Val* low, Val* high) {
  Val acbound = ValCopy(TextTrim(TransferParamGet(kParAcBound), kTrimBoth));
  if (acbound.empty()) return kOk;
  const FieldDef* key = nullptr;
  if (ListCount(acbound, ',') == 2) {
    key = KeyBoundField(file, TextTrim(ListField(acbound, ',', 1), kTrimBoth));
    if (key != KeyBoundField(file, TextTrim(ListField(acbound, ',', 2), kTrimBoth))) key = nullptr;
  }
  std::string list = acbound.str();
  if (key) {
    Val words = TransferMessage("0080"_v);
    std::string spec = "':'" + std::string(1, key->type) + std::to_string(key->length) + "'";
    list = "'" + key->name + " " + TextTrim(ListField(words, ',', 4), kTrimBoth).str() + ":" +
           spec + ",'" + key->name + " " + TextTrim(ListField(words, ',', 5), kTrimBoth).str() +
           ":" + spec;
  }
  std::string values, condition;
  if (Status st = AskFields(TransferMessage("0057"_v), ValOf(list), &values, &condition)) return st;
  if (key) {
    Val* bounds[] = {low, high};
    for (uint16_t i = 0; i < 2; ++i) {
      Val typed = DialogValue(values, uint16_t(i + 1));
      if (typed.empty()) continue;
      *bounds[i] = TextTrim(DisplayToField(key->type, typed, key->length), kTrimEnd);
      if (Status st = ValCheck(*bounds[i])) return st;
    }
    return kOk;
  }
  if (condition.empty()) return kOk;
  Val cond = TextTrim(TransferParamGet(kParCond), kTrimBoth);
  std::string joined = cond.empty() ? condition : "(" + cond.str() + ")&&(" + condition + ")";
  return TransferParamSet(kParCond, ValOf(joined));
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

// The records of the bounds by `key` that satisfy COND$.
Status CountMatching(int key, Val low, Val high, uint32_t* count) {
  uint16_t file = TransferFile();
  DataFileHold hold;
  if (Status st = hold.Open(file, 0, true)) return st;
  Status st;
  DataFile* f = DataFileOpened(file, &st);
  if (!f) return st;
  if (key >= 1 && key <= int(f->store->key_count())) f->current_key = uint16_t(key);
  CurrentFileScope current(file);
  return DataFileCount(file, low, high, ValCopy(TransferParamGet(kParCond)), count);
}

// INDEXCHK: the records of the bounds by INDEX$ that satisfy COND$, into the record counter.
Status CountRecords(Val low, Val high) {
  uint32_t count = 0;
  if (Status st = CountMatching(TransferParamInt(kParIndex, 1), low, high, &count)) return st;
  SysRecordCounterSet(int32_t(count));
  return count ? kOk : kNoData;
}

// IMPORT and IS_SQL alone hand the matching records to a table side, after a confirmation
// that a batch run never gives.
Status TableImport(bool batch) {
  uint32_t count = 0;
  if (batch) return kCancelled;
  if (Status st = CountMatching(1, Val(), Val(), &count)) return st;
  ScratchScope scope;
  std::string ask = std::to_string(count) + " records. Proceed?";
  if (!count || !AskYes(ValOf(ask))) return kCancelled;
  return ErrReport(kNone, "IS_SQL"_v, true);
}

// The end of a transfer with a person: "0101" with the count and the data file's name
// on success, any other outcome but a cancel in the error box.
void ShowEnd(Status st, uint32_t count, uint16_t file) {
  if (st == kCancelled) return;
  if (st != kOk && st != kDetailInfo) {
    ShowOutcome(st);
    return;
  }
  ScratchScope scope;
  Val name = file ? ValOf(DictFile(file).name) : Val();
  Val text = TransferMessageFormat("0101"_v, ValOf(std::to_string(count)), name);
  ShowOutcome(ErrReport(kDetailInfo, text, true));
}

Status Run(Val name, uint16_t flags, bool progress, uint32_t* count) {
  bool batch = (flags & kTrBatchMode) != 0;
  std::string asked;
  if (!batch && (flags & kTrExternFile) && name.empty()) {
    if (Status st = AskExternalFile(&flags, &asked)) return st;
    name = ValOf(asked);
  }
  flags = TransferFlagsFromVariables(name, flags);
  if (Status st = TransferParamsFill(name, flags)) return st;
  if (!batch && !TransferFile())
    if (Status st = AskDataFile()) return st;
  if (Status st = TransferParamsFile()) return st;
  uint16_t file = TransferFile();
  RelationalUpdatesOff relational((flags & (kTrUpdate | kTrExternFile)) && TriggerOff());
  Val low, high;
  if (Status st = batch ? BatchBounds(&low, &high) : AskBounds(file, &low, &high)) return st;
  if ((flags & ~kTrBatchMode) == (kTrImport | kTrIsSql)) return TableImport(batch);
  if (flags & kTrIndexChk) {
    Status st = CountRecords(low, high);
    *count = uint32_t(SysRecordCounter());
    return st;
  }
  ScratchScope scope;
  Val what = name.empty() ? ValOf(DictFile(file).name) : PathPart(name, kPartFile);
  ProgressWindow window(progress || !batch, what, 0);
  uint32_t before = uint32_t(SysRecordCounter());
  Status st = FileTransLow(name, flags, low, high, window.step());
  *count = uint32_t(SysRecordCounter()) - before;
  return st;
}

}  // namespace

Status TransferRun(Val name, uint16_t flags, bool progress) {
  ScratchScope scope;
  uint32_t count = 0;
  Status st;
  uint16_t file = 0;
  {
    TransferParamsScope clear_at_end;
    st = Run(name, flags, progress, &count);
    file = TransferFile();
  }
  if (!(flags & kTrBatchMode)) ShowEnd(st, count, file);
  return st;
}

Status TransferCommand(uint16_t direction, Val name, uint16_t flags, bool progress) {
  // The direction's number is the set of flags it adds.
  return TransferRun(name, uint16_t(flags | direction), progress);
}

void TransferBind() {
  g_proc.hooks.transfer = TransferCommand;
}

void TransferUnbind() {
  g_proc.hooks.transfer = nullptr;
}

}  // namespace orv
