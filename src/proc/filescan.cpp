// FILESCAN: ACUM, EXPSET and CLOSE over record scans.
#include "proc/filescan.h"

#include "core/list.h"
#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "data/datafile.h"
#include "data/dict.h"
#include "data/fields.h"
#include "expr/execute.h"
#include "expr/sysvars.h"
#include "proc/scan.h"
#include "proc/state.h"

namespace orv {

namespace {

enum : int16_t {
  kUpRelational = 1,
  kUpVirtual = 2,
  kUpAccumulating = 4,
  kUpScanVirtual = 8,
};

enum class Word { kNone, kAcum, kExpSet, kClose, kUnknown };

struct Options {
  Word word = Word::kNone;
  uint16_t file = 0;
  int index = -1;  // -1: the file's current key
  int mode = 0;
  int virt = 0;
  Val from, to;  // evaluated, on the scratch stack
};

Word WordOf(Val text) {
  uint16_t blank = TextFindChar(text, ' ', kPlain);
  Val word = blank == kNone ? text : ValHead(text, blank);
  if (word.empty() || TextFindAnyOf(word, "=:"_v, kPlain) != kNone) return Word::kNone;
  switch (ListWordIndex("ACUM,EXPSET,CLOSE"_v, TextCase(word, 1), ',')) {
    case 1:
      return Word::kAcum;
    case 2:
      return Word::kExpSet;
    case 3:
      return Word::kClose;
    default:
      return Word::kUnknown;
  }
}

// An option's value as an integer expression (0 when absent).
int IntOption(Val text, Val name) {
  Val v = TextKeyValue(text, name, kKeyUnquote);
  return v.empty() ? 0 : EvalInteger(v);
}

// Reads the options; FROM and TO are evaluated to texts, pushed on the caller's stack.
Status ReadOptions(Val text, Options* o) {
  o->word = WordOf(text);
  o->file = uint16_t(IntOption(text, "FILE"_v));
  if (TextFindKey(text, "INDEX"_v, 0).found()) o->index = IntOption(text, "INDEX"_v);
  o->mode = IntOption(text, "MODE"_v);
  o->virt = IntOption(text, "VIRTUAL"_v);
  for (auto [name, out] : {std::pair{"FROM"_v, &o->from}, std::pair{"TO"_v, &o->to}}) {
    Val expr = TextKeyValue(text, name, kKeyUnquote);
    if (expr.empty()) continue;
    Val v = EvalText(expr);
    if (Status st = ValCheck(v)) return st;
    *out = v;
  }
  return kOk;
}

// The scanned key: INDEX, else the file's current key.
int ScanKey(const Options& o, uint16_t file) {
  if (o.index >= 0) return o.index;
  Status st;
  DataFile* f = DataFileOpened(file, &st);
  return f ? f->current_key : 1;
}

// Scans `file` from FROM to TO by the options and runs `each` for every record that
// satisfies the scan condition, until it or a move gives a status; 127 when the range
// holds no record. With MODE bit 1 the records are counted first for the progress window.
template <typename Each>
Status ScanEach(const Options& o, uint16_t file, Val condition, Each each) {
  uint32_t total = 0;
  bool counted = (o.mode & 1) && DataFileCount(file, o.from, o.to, condition, &total) == kOk;
  ProgressWindow progress(counted, Val(), total);
  ScanState scan =
      RecordScanStart(file, ScanKey(o, file), o.from, o.to, condition, progress.step());
  if (!scan.step && scan.position >= kEndOfFile) return kNoData;
  Status step = scan.step;
  while (!step && scan.position < kEndOfFile) {
    ScratchScope scope;
    if ((step = each())) break;
    RecordScanNext(&scan, condition, o.to, progress.step());
    step = scan.step;
  }
  return step;
}

// The outcome in _STAT; 127 is no error.
Status Outcome(Status st) {
  // A status always fits _STAT.
  (void)SysSet(kSysStat, st);
  return st == kNoData ? kOk : st;
}

// One source record into the target: the expression list builds the target's key and
// values on a blank record; an existing record with that key gets the list again.
Status AcumRecord(uint16_t target, Val list) {
  if (Status st = DataFileBlank(target, BlankKind::kPlain)) return st;
  Status st = EvalCondition(list);
  if (st != 1) return st;
  ScratchScope scope;
  Val key = DataFileKeyValue(target, 1, kCurrent);
  if ((st = ValCheck(key))) return st;
  st = DataFileFind(target, 1, key, 0);
  if (st >= kCancelled) return st;
  if (st != kFound) return DataFileInsert(target);
  if ((st = Execute(list))) return st;
  return DataFileUpdate(target);
}

Status Acum(const Options& o, const CommandArgs& args) {
  Val scan_cond = args.Text(2), list = args.Text(3), rec_cond = args.Text(4), check = args.Text(5);
  uint16_t target = DataFileNumber(0);
  uint16_t source = DataFileNumber(o.file);
  if (o.file == 0) return ErrReport(kDataError, "FILESCAN ACUM: no FILE"_v, true);
  if (!source || !target) return DictCheckField(source ? 0 : o.file, -1);
  if (source == target)
    return ErrReport(kDataError, "FILESCAN ACUM: the source is the target file"_v, true);
  // A 16-bit bit mask is always taken.
  (void)SysSetBits(kSysUpStat, kUpAccumulating, true);
  (void)SysSet(kSysSgn, 1);
  ScanConditionKeep keep;
  Status step = ScanEach(o, source, scan_cond, [&]() -> Status {
    Status cond = EvalCondition(rec_cond);
    Status st = cond == 1 ? AcumRecord(target, list) : cond;
    // Between records the check condition lets pending messages (a cancel) through.
    if (!st && !check.empty() && EvalCondition(check) == 0 && g_proc.hooks.poll)
      st = g_proc.hooks.poll();
    return st;
  });
  if (!step) step = DataFileMove(target, kMoveFirst) == kFound ? kOk : kNoData;
  (void)SysSet(kSysSgn, 0);
  return Outcome(step);
}

Status ExpSet(const Options& o, const CommandArgs& args) {
  Val scan_cond = args.Text(2), list = args.Text(3);
  uint16_t file = DataFileNumber(o.file);
  if (!file) return DictCheckField(o.file, -1);
  DataFileSnapshot snapshot;
  if (Status st = DataFileSaveState(file, &snapshot)) return st;
  ScanConditionKeep keep;
  Status step = ScanEach(o, file, scan_cond, [&] { return Execute(list); });
  Status restored = DataFileRestoreState(file, snapshot);
  if (step < kCancelled) step = restored;
  if (step < kCancelled) {
    (void)SysSet(kSysStat, 0);
    return kOk;
  }
  return Outcome(step);
}

// Closes the current file. A virtual file's data and index are its own temporary files,
// which the data layer remembers with it and deletes as it closes it.
Status Close() {
  bool was = SysTestBits(kSysUpStat, kUpVirtual);
  (void)SysSetBits(kSysUpStat, kUpVirtual, true);
  Status st = DataFileClose(0);
  (void)SysSetBits(kSysUpStat, kUpVirtual, was);
  (void)SysSetBits(kSysUpStat, kUpAccumulating, false);
  return st;
}

// VIRTUAL of 2 or more: the current file reopened as a virtual file, its data and index in
// two new temporary files.
Status OpenVirtual() {
  bool was = SysTestBits(kSysUpStat, kUpVirtual);
  (void)SysSetBits(kSysUpStat, kUpVirtual, true);
  Status st = DataFileOpen(0, kModeExclusive);
  (void)SysSetBits(kSysUpStat, kUpVirtual, was);
  return st;
}

// Clears bit 8 of _UPSTAT however the command ends.
struct ScanVirtualBit {
  ~ScanVirtualBit() { (void)SysSetBits(kSysUpStat, kUpScanVirtual, false); }
};

}  // namespace

Status FileScanCommand(const CommandArgs& args) {
  ScratchScope scope;
  ScanVirtualBit clear_at_end;
  Options o;
  Val text = TextTrim(args.Text(1), kTrimBoth);
  if (Status st = ReadOptions(text, &o)) return st;
  if (o.virt & 1) (void)SysSetBits(kSysUpStat, kUpScanVirtual, true);
  Status opened = kOk;
  bool virtual_open = o.virt >= 2;
  if (virtual_open) opened = OpenVirtual();
  switch (o.word) {
    case Word::kAcum:
      return opened ? opened : Acum(o, args);
    case Word::kExpSet:
      return opened ? opened : ExpSet(o, args);
    case Word::kClose:
      return Close();
    case Word::kNone:
      if (virtual_open) return opened;
      [[fallthrough]];
    case Word::kUnknown:
      break;
  }
  return ErrReport(kDataError, ValConcat("FILESCAN: "_v, text), true);
}

}  // namespace orv
