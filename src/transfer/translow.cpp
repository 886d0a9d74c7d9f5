// The record loop of transfers.
#include "transfer/translow.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/files.h"
#include "core/list.h"
#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "data/commands.h"
#include "data/dict.h"
#include "data/fields.h"
#include "data/save.h"
#include "data/state.h"
#include "expr/eval.h"
#include "expr/execute.h"
#include "expr/sysvars.h"
#include "proc/scan.h"
#include "transfer/columns.h"
#include "transfer/dialogs.h"
#include "transfer/extfile.h"
#include "transfer/fileopen.h"
#include "transfer/flags.h"
#include "transfer/formats.h"
#include "transfer/params.h"
#include "transfer/staging.h"
#include "transfer/table.h"

namespace orv {

namespace {

inline constexpr char kEsc = 27;
inline constexpr char kCtrlZ = 26;
inline constexpr int16_t kUpTransferring = 16;

struct Transfer {
  uint16_t file = 0;
  uint16_t flags = 0;
  int index = 1;
  int unic = 1;
  std::vector<Column> columns;
  bool has_struct = false;
  char delimiter = ',';
  uint32_t record_len = 0;
  uint32_t line_limit = kDefaultBuffSize;
  Val low, high;
  ScanProgress progress = nullptr;
  uint64_t moved = 0;
  TableSide table;
};

// Bit 16 of _UPSTAT while the records are gone through.
class TransferringBit {
 public:
  TransferringBit() { (void)SysSetBits(kSysUpStat, kUpTransferring, true); }
  ~TransferringBit() { End(); }
  TransferringBit(const TransferringBit&) = delete;
  TransferringBit& operator=(const TransferringBit&) = delete;
  void End() { (void)SysSetBits(kSysUpStat, kUpTransferring, false); }
};

void CountRecord() {
  SysRecordCounterSet(SysRecordCounter() + 1);
}

// Whether `key` lies outside the bounds, each compared over its own length.
bool OutOfBounds(Val key, Val low, Val high) {
  Val k = TextTrim(key, kTrimEnd);
  auto cmp = [&](Val bound) {
    Val head = ValHead(k, bound.len);
    int c = std::memcmp(head.ptr, bound.ptr, std::min(head.len, bound.len));
    return c != 0 ? c : int(head.len) - int(bound.len);
  };
  return (!low.empty() && cmp(low) < 0) || (!high.empty() && cmp(high) > 0);
}

// The outcome of a filter error: stop with it, or (in batch mode, unless it is 147) pass
// over the record.
Status FilterError(const Transfer& t, Status st) {
  if (t.flags & kTrBatchMode) return st == kSyntaxError ? st : kOk;
  return st >= kLoopFailure ? st : kOk;
}

// The filter of step b: 1 when the record passes, 0 when it is passed over, or a status
// that stops the transfer.
Status Filter(Transfer& t) {
  Val rec = DataFileRecord(t.file, kCurrent);
  if (!rec.ok() || rec.empty() || rec.ptr[0] == kEsc) return 0;
  if (t.flags & kTrUsrUpdate) return FilterError(t, kFeatureRemoved);
  ScratchScope scope;
  Val cond = TransferParamGet(kParCond);
  if (!cond.empty()) {
    Status st = EvalCondition(ValCopy(cond));
    if (st >= kCancelled) return FilterError(t, st);
    if (!st) return 0;
  }
  Val key = DataFileKeyValue(t.file, t.index, kCurrent);
  if (!key.ok()) return FilterError(t, ValCheck(key));
  if (OutOfBounds(key, t.low, t.high)) return 0;
  if (t.progress && t.progress(key) == kCancelled) return kCancelled;
  return 1;
}

// ACCONFIRM$ asks for the record in the confirmation dialog "0051", also in batch mode (a
// cancel stops the transfer); WREXP$ runs over the record.
Status BeforeWrite() {
  ScratchScope scope;
  Val confirm = ValCopy(TransferParamGet(kParAcConfirm));
  if (!TextTrim(confirm, kTrimBoth).empty())
    if (Status st = AskFields(TransferMessage("0051"_v), confirm, nullptr, nullptr)) return st;
  Status st = Execute(ValCopy(TransferParamGet(kParWrExp)));
  return st >= kCancelled ? st : kOk;
}

// TRIGGER$ after each record written; its words for the relational updates are not
// conditions.
Status AfterWrite() {
  ScratchScope scope;
  Val trigger = TextTrim(TransferParamGet(kParTrigger), kTrimBoth);
  Status st = kOk;
  if (!trigger.empty() && trigger.sv() != "DISABLE" && trigger.sv() != "ENABLE" &&
      !TextAllIn(trigger, "0123456789"_v))
    st = EvalCondition(ValCopy(trigger));
  CountRecord();
  return st >= kCancelled ? st : kOk;
}

// The relation option of UPDATE transfers: TRIGGER$ when it is a number.
Val RelationOption() {
  Val trigger = TextTrim(TransferParamGet(kParTrigger), kTrimBoth);
  return TextAllIn(trigger, "0123456789"_v) ? trigger : Val();
}

char DelimiterOf() {
  ScratchScope scope;
  Val text = TransferParamGet(kParFlDelim);
  if (text.empty()) return ',';
  Val v = EvalText(ValCopy(text));
  if (!v.ok() || v.empty()) v = text;
  return v.ptr[0];
}

Status Prepare(Transfer& t, uint16_t flags, Val low, Val high, ScanProgress progress) {
  t.file = TransferFile();
  if (!t.file) return ErrReport(kDataError, "FILE"_v, true);
  t.flags = flags;
  t.index = TransferParamInt(kParIndex, 1);
  if (t.index < 1 || t.index > DictKeyCount(t.file)) t.index = DictKeyCount(t.file) ? 1 : 0;
  t.unic = std::max(1, TransferParamInt(kParUnicCri, 1));
  if (t.unic > DictKeyCount(t.file)) t.unic = 1;
  t.low = low;
  t.high = high;
  t.progress = progress;
  int buffsize = TransferParamInt(kParBuffSize, 0);
  t.record_len = buffsize > 0 ? uint32_t(buffsize) : DictRecordLength(t.file);
  if (buffsize > 0) t.line_limit = uint32_t(buffsize);
  t.delimiter = DelimiterOf();
  Val structure = TransferParamGet(kParStruct);
  t.has_struct = !TextTrim(structure, kTrimBoth).empty();
  ScratchScope scope;
  return ColumnsParse(t.file, ValCopy(structure), flags & kTrImport, &t.columns);
}

// Export and the transfers inside the data file: the records of the bounds in the order of
// INDEX$.
Status RecordLoop(Transfer& t, ExternalFile* ext) {
  uint16_t f = t.flags;
  bool to_file = (f & kTrExternFile) && !(f & kTrImport);
  std::string line;
  ScanState scan = RecordScanStart(t.file, t.index, t.low, Val(), Val(), nullptr);
  while (scan.step == kOk && scan.position < kEndOfFile) {
    Status pass = Filter(t);
    if (pass > 1) return pass;
    bool deleted = false;
    if (pass == 1) {
      if (Status st = BeforeWrite()) return st;
      Status st = kOk;
      if ((f & kTrIsSql) && (f & kTrExternFile)) {
        st = TableWrite(t.file, t.table, t.columns, f, t.delimiter, ext);
      } else if (to_file) {
        st = FormatRecord(t.file, t.columns, f, t.delimiter, t.record_len, &line);
        if (!st && (f & kTrStream)) line += "\r\n";
        // An export writes, with DELETING as without it. An indexed external side has its
        // file only when STRUCT$ was given; what else it would do with the record is not
        // provided.
        if (!st && !ext->is_open()) st = ErrReport(kFeatureRemoved, "EXTERN_INDEXED"_v, true);
        if (!st) st = ext->Write(line);
      } else if ((f & kTrImport) && (f & kTrDeleting)) {
        // The relational updates the record applied are taken back as it is deleted.
        st = DataFileSave(kSaveDelete, t.file, RelationOption(), Val());
        deleted = true;
      } else if (f & kTrImport) {
        if (f & kTrUpdate)
          st = DataFileSave(DataFileChanged(t.file) ? kSaveUpdate : kSaveApply, t.file,
                            RelationOption(), Val());
        else
          st = DataFileUpdate(t.file);
      } else if (f & kTrDeleting) {
        st = DataFileSave(kSaveDelete | kSaveNoRelations, t.file, Val(), Val());
        deleted = true;
      } else {
        st = ErrReport(kDataError, "FileTransLow: no such transfer"_v, true);
      }
      if (st >= kSerious || st == kCancelled) return st;
      if ((st = AfterWrite())) return st;
      ++t.moved;
    }
    if (deleted)
      scan = RecordScanStart(t.file, t.index, t.low, Val(), Val(), nullptr);
    else
      RecordScanNext(&scan, Val(), Val(), nullptr);
    if (scan.position < kEndOfFile && !t.high.empty()) {
      ScratchScope scope;
      if (OutOfBounds(DataFileKeyValue(t.file, t.index, kCurrent), Val(), t.high)) break;
    }
  }
  return scan.step;
}

// The first phase of an import: every record of the external file that passes the filter
// goes to the staging file. A key seen earlier in the same import counts as present.
Status ImportLoop(Transfer& t, ExternalFile& ext, StagingFile& staged) {
  bool overwrite = (t.flags & kTrOverwrite) != 0;
  bool replacing = (t.flags & kTrDeleting) != 0;
  bool stream = (t.flags & kTrStream) != 0;
  bool quoted = stream && (t.flags & kTrDelimited);
  // A listing starts with its header: HEADER$'s lines, else the names and the rule.
  uint32_t header = 0;
  if (stream && (t.flags & kTrHumanRead) && !quoted) {
    std::string text = TransferParamGet(kParHeader).str();
    header = text.empty() ? 2 : 1 + uint32_t(std::count(text.begin(), text.end(), '\n'));
  }
  std::unordered_set<std::string> seen;
  std::vector<int32_t> found;
  std::string line;
  for (;;) {
    bool got = false;
    Status st = stream ? ext.ReadLine(quoted ? t.delimiter : '\0', t.line_limit, &line, &got)
                       : ext.ReadBlock(t.record_len, &line, &got);
    if (st) return st;
    if (!got || line.empty() || line[0] == kEsc || line[0] == kCtrlZ) return kOk;
    if (header) {
      --header;
      continue;
    }
    if ((st = ParseRecord(t.file, t.columns, t.has_struct, t.flags, t.delimiter, line))) {
      if ((st = FilterError(t, st))) return st;
      continue;
    }
    Status pass = Filter(t);
    if (pass > 1) return pass;
    if (pass == 0) continue;
    ScratchScope scope;
    Val key = DataFileKeyValue(t.file, t.unic, kCurrent);
    if ((st = ValCheck(key))) return st;
    std::string k = key.str();
    bool present = seen.count(k) > 0;
    if (!present && !replacing) {
      found.clear();
      if ((st = DataFileKeyRun(t.file, t.unic, key, 1, &found))) return st;
      present = !found.empty();
    }
    if (present != overwrite) continue;
    if ((st = BeforeWrite())) return st;
    if ((st = staged.Append(DataFileRecord(t.file, kCurrent).ptr))) return st;
    seen.insert(std::move(k));
    if ((st = AfterWrite())) return st;
    ++t.moved;
  }
}

Status WriteHeader(const Transfer& t, ExternalFile& ext) {
  std::string header = TransferParamGet(kParHeader).str();
  if (header.empty() && (t.flags & kTrStream) && (t.flags & kTrHumanRead) &&
      !(t.flags & kTrDelimited))
    header = ListingHeader(t.columns);
  if (header.empty()) return kOk;
  if (t.flags & kTrStream) header += "\r\n";
  return ext.Write(header);
}

}  // namespace

Status FileTransLow(Val name, uint16_t flags, Val low, Val high, ScanProgress progress) {
  DataLog("FileTransLow Begin"_v);
  TransferringBit bit;
  Transfer t;
  if (Status st = Prepare(t, flags, low, high, progress)) return st;
  bool external = (flags & kTrExternFile) != 0;
  bool importing = external && (flags & kTrImport);
  bool replacing = importing && (flags & kTrDeleting);
  if (importing && (flags & kTrIsSql)) return ErrReport(kFeatureRemoved, "IS_SQL import"_v, true);
  bool table = external && (flags & kTrIsSql);
  if (table) {
    ScratchScope scope;
    if (Status st = TableOpen(t.file, name, flags, &t.columns, &t.table)) return st;
  }
  ExternalFile ext(g_files.fs);
  bool ext_open =
      external && (!table || t.table.external) && (!(flags & kTrExternIndexed) || t.has_struct);
  if (ext_open) {
    ScratchScope scope;
    Val folder = ValCopy(TransferParamGet(kParTarPath));
    if (Status st = ext.Open(name, folder, importing, flags & kTrAppend)) return st;
  }
  // An import that replaces the file holds it exclusively; others use it as it is open.
  DataFileHold hold;
  if (Status st = hold.Open(t.file, replacing ? kModeExclusive : 0, !replacing)) return st;
  CurrentFileScope current(t.file);
  StagingFile staged(g_files.fs);
  Status st = kOk;
  if (importing) {
    st = staged.Create(t.file, DictRecordLength(t.file));
    if (!st) st = ImportLoop(t, ext, staged);
  } else {
    if (ext_open) st = WriteHeader(t, ext);
    if (!st) st = RecordLoop(t, &ext);
  }
  DataLog("FileTransLow Update"_v);
  bit.End();
  if (importing && (st == kOk)) {
    st = replacing ? ReplaceByStaged(t.file, staged) : StoreStaged(t.file, staged, flags, t.unic);
  } else if (!importing && st == kOk && (flags & (kTrImport | kTrDeleting))) {
    st = DataFileRefresh(t.file);
  }
  Status closed = ext.Close();
  if (!st) st = closed;
  DataLog("FileTransLow Ends"_v);
  return !st && t.moved == 0 ? kNoData : st;
}

}  // namespace orv
