// Saving and running saved transfers.
#include "transfer/saved.h"

#include <string>

#include "core/appfolders.h"
#include "core/list.h"
#include "core/scratch.h"
#include "core/sections.h"
#include "core/slotmap.h"
#include "core/slots.h"
#include "core/status.h"
#include "core/text.h"
#include "data/fileset.h"
#include "data/relup.h"
#include "data/state.h"
#include "transfer/dialogs.h"
#include "transfer/params.h"
#include "transfer/run.h"

namespace orv {

namespace {

// The section kind under which every record of the saved-transfer file is read and written.
inline constexpr int kLineKind = 1;

// A key's value in a parameter record: unquoted when quoted, else in upper case. Pushed.
Val RecordKey(Val record, Val key) {
  return TextKeyValue(record, key, kKeyUnquoteOrUpper);
}

// The saved names (FD$ of record 0), pushed; empty when there is no file or record.
Val SavedNames(Val file) {
  ScratchScope scope;
  Val record = SectionRecord(file, kLineKind, 0);
  return scope.Return(record.ok() ? RecordKey(record, "FD$"_v) : Val());
}

// Queues `text` as the lines of section `section` and then writes that section to `file`; nothing
// reaches the file unless the queueing succeeds.
Status WriteRecord(Val file, int32_t section, Val text) {
  if (Status st = SectionLinesQueue(kLineKind, text, section)) return st;
  return SectionWrite(file, kLineKind, section);
}

// "NAME=value" with the value in double quotes (single ones when it holds a double quote).
Status AppendSetting(std::string* record, Val name, Val value) {
  ScratchScope scope;
  Val quoted = TextQuote(value, '"');
  // A value that cannot be quoted is reported with the setting's name as its detail.
  if (Status st = ValCheck(quoted)) return ErrReport(st, name, true);
  *record += (record->empty() ? "" : ":") + name.str() + "=" + quoted.str();
  return kOk;
}

// The name of a new saved transfer, asked until it is new and holds no comma.
Status AskName(Val names, std::string* name) {
  for (;;) {
    std::string values;
    if (Status st =
            AskFields(TransferMessage("0097"_v), TransferMessage("0056"_v), &values, nullptr))
      return st;
    ScratchScope scope;
    Val typed = DialogValue(values, 1);
    if (typed.empty()) return kCancelled;
    // FD$ is a comma list whose positions are record numbers, so a name that is already listed or
    // that holds a comma would break that mapping.
    bool taken = ListWordIndex(names, typed, ',') != 0;
    if (!taken && TextFindChar(typed, ',', kPlain) == kNone) {
      *name = typed.str();
      return kOk;
    }
    ShowOutcome(ErrReport(kFileExists, typed, false));
  }
}

// Runs the saved transfer of `record` (the current parameter record meanwhile).
Status RunSaved(Val record) {
  ScratchScope scope;
  // These depths are taken before OPEN$ and RELOPT% add anything, so that the cleanup below can
  // put back exactly this level.
  uint16_t files = FileSetDepth();
  uint16_t relations = RelationsDepth();
  Val open = RecordKey(record, "OPEN$"_v);
  Val relopt = RecordKey(record, "RELOPT%"_v);
  Status st = kOk;
  bool trigger = false;
  // RELOPT% is loaded only after OPEN$ has been applied without a serious error, and it is loaded
  // for the current file that OPEN$ leaves.
  if (open.len && (st = FileSetApply(open)) < kSerious && relopt.len) {
    st = RelationsLoad(uint16_t(DataSys(sysvar::kCurFil)), relopt);
    trigger = true;
  }
  if (st < kSerious) {
    // Group 10 is emptied so that only the record's settings are used; parameters still empty are
    // then filled from variables by TransferRun.
    TransferParamsClear();
    for (uint16_t item = 1; item < kParCount && st < kSerious; ++item) {
      ScratchScope each;
      Val v = RecordKey(record, ListField(kTransferParamNames, ',', item));
      if (v.len) st = TransferParamSet(item, v);
    }
    // With relations loaded, "ENABLE" makes TriggerOff false, so the run keeps relational updates
    // on.
    if (trigger && st < kSerious) st = TransferParamSet(kParTrigger, "ENABLE"_v);
  }
  if (st < kSerious) {
    uint16_t flags = uint16_t(TextToInt(RecordKey(record, "TRANSPARMSMODE%"_v)));
    st = TransferRun(RecordKey(record, "TARGET$"_v), flags, false);
  }
  TransferParamsClear();
  RelationsUnload(0, relations);
  // A failure while restoring replaces the status only when the run itself did not already fail
  // seriously.
  if (Status restored = FileSetTrim(files); st < kSerious && restored >= kSerious) st = restored;
  return st;
}

}  // namespace

Val SavedTransfersFile() {
  ScratchScope scope;
  return scope.Return(FolderFile(ValConcat(ApplicationPrefix(), "trans.ppn"_v), kFolderData));
}

Status TransferSave(uint16_t flags) {
  if (!AskYes("0097"_v)) return kOk;
  ScratchScope scope;
  Val file = SavedTransfersFile();
  Val names = SavedNames(file);
  std::string name;
  if (Status st = AskName(names, &name)) return st;
  // For example, names "a,b" and the new name "c" give "a,b,c", and the new record is written as
  // section 3.
  std::string list = names.len ? names.str() + "," + name : name;
  std::string head, record;
  Status st = AppendSetting(&head, "FD$"_v, ValOf(list));
  record = "TRANSPARMSMODE%=" + std::to_string(flags);
  for (uint16_t item = 1; item < kParCount && !st; ++item) {
    ScratchScope each;
    Val value = TransferParamGet(item);
    if (value.len)
      st = AppendSetting(&record, ListField(kTransferParamNames, ',', item), ValCopy(value));
  }
  if (!st) st = WriteRecord(file, 0, ValOf(head));
  if (!st) st = WriteRecord(file, int32_t(ListCount(ValOf(list), ',')), ValOf(record));
  ShowOutcome(st);
  return st;
}

// Each round re-reads FD$, so a name added during a run is offered in the next round.
Status TransferPredefined(Val file) {
  ScratchScope scope;
  if (TextTrim(file, kTrimBoth).empty()) file = SavedTransfersFile();
  for (;;) {
    ScratchScope each;
    Val names = SavedNames(file);
    if (!names.len) {
      ShowOutcome(ErrReport(kDetailInfo, TransferMessage("0007"_v), false));
      return kOk;
    }
    // 0 means cancelled; otherwise k is the 1-based position in FD$, which is also the record's
    // section number.
    int k = ChooseItem(TransferMessage("0098"_v), names);
    if (!k) return kOk;
    Val record = SectionRecord(file, kLineKind, k);
    if (Status st = ValCheck(record))
      return ErrReport(st, ListField(names, ',', uint16_t(k)), true);
    // The record is pushed as the current parameter record for the duration of the run.
    if (Status st = SlotPush(kParamRecordGroup, record)) return st;
    Status st = RunSaved(record);
    // The record pushed above is on top again: popping it cannot fail.
    (void)SlotPop(kParamRecordGroup);
    // Only serious failures are shown, and the loop then offers the list again.
    if (st >= kSerious) ShowOutcome(st);
  }
}

}  // namespace orv
