// NAVIGATION mode: each line of the document is a record of the lines file, read when the
// person moves onto it and written when they leave it.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/list.h"
#include "core/scratch.h"
#include "core/slotmap.h"
#include "core/slots.h"
#include "core/status.h"
#include "core/text.h"
#include "data/commands.h"
#include "data/datafile.h"
#include "data/dict.h"
#include "data/fields.h"
#include "data/save.h"
#include "data/savegroup.h"
#include "expr/execute.h"
#include "expr/sysvars.h"
#include "ui/docstate.h"
#include "ui/docstore.h"
#include "ui/mantstate.h"
#include "ui/screenparams.h"
#include "ui/state.h"

namespace orv {

namespace {

constexpr uint16_t kNavUpdate = 0x0F00;  // SVE: the record as read is replaced
constexpr uint16_t kNavInsert = 0x0500;  // INS: a new record
constexpr uint16_t kTraceAudit = 64;

Val Param(const ScreenInst& inst, Val name) {
  return TextTrim(ScreenParamValue(ValOf(inst.def->params), name), kTrimBoth);
}

// The line number into N_LINE, when the file has one.
Status NumberLine(uint16_t file, uint16_t line) {
  int fno = DictFieldByName(file, "N_LINE"_v);
  if (fno <= 0) return kOk;
  ScratchScope scope;
  return DataFileWriteField(file, fno, ValFormat(16, "%u", unsigned(line)));
}

// A record as the audit line shows it: its key by key 1 and its data, with the outcome of
// writing (or deleting) it and the file's last status then.
struct AuditRecord {
  std::string key, data;
  Status outcome = kOk, last = kOk;
};

Status LastStatus(uint16_t file) {
  Status st = kOk;
  DataFile* f = DataFileOpened(file, &st);
  return f ? f->last_status : st;
}

AuditRecord RecordOf(uint16_t file, int which) {
  ScratchScope scope;
  Val key = DataFileKeyValue(file, 1, which);
  Val data = DataFileRecord(file, which);
  return {std::string(key.ok() ? key.sv() : std::string_view()),
          std::string(data.ok() ? data.sv() : std::string_view())};
}

// "User:.. Cmd:.. IER:.. IER():.. Key:<..> Keyr:<..> Data:<..>" in the trace log when _TRACE
// has bit 64: `record` as written (or deleted), `saved_key` its key as it was read.
void Audit(const char* command, const AuditRecord& record, const std::string& saved_key) {
  if (!(SysGet(kSysTrace) & kTraceAudit) || !g_ui.hooks.trace_line) return;
  ScratchScope scope;
  Val user = TextTrim(ListField(SlotGet(kSlotGroupSettings, kSettingDatabase), ',', 3), kTrimBoth);
  std::string line = "User:" + std::string(user.ok() ? user.sv() : std::string_view()) +
                     " Cmd:" + command + " IER:" + std::to_string(record.outcome) +
                     " IER():" + std::to_string(record.last) + " Key:<" + record.key + "> Keyr:<" +
                     saved_key + "> Data:<" + record.data + ">";
  g_ui.hooks.trace_line(ValOf(line), kTraceAudit);
}

// The line number N_LINE holds (0 for a header's blanks).
int LineNumber(uint16_t file, int fno) {
  ScratchScope scope;
  Val v = TextTrim(DataFileFieldValue(file, fno), kTrimBoth);
  return v.ok() && v.len ? std::atoi(v.str().c_str()) : 0;
}

// The document's line records numbered `from` or more, as (N_LINE, record) in line order.
Status LineRecords(uint16_t file, int fno, int key, Val document, int from,
                   std::vector<std::pair<int, int32_t>>* out) {
  std::vector<int32_t> recs;
  if (Status st = DataFileKeyRun(file, key, document, ~size_t(0), &recs)) return st;
  for (int32_t rec : recs) {
    if (Status st = DataFileReadAt(file, rec, kCurrentAndSaved)) return st;
    if (int n = LineNumber(file, fno); n >= from) out->emplace_back(n, rec);
  }
  std::sort(out->begin(), out->end());
  return kOk;
}

// Gives record `rec` the line number `n` through the save pipeline (its relation updates
// taken back under the old number and applied under the new one).
Status Renumber(uint16_t file, int fno, int32_t rec, int n, Val option) {
  if (Status st = DataFileReadAt(file, rec, kCurrentAndSaved)) return st;
  ScratchScope scope;
  if (Status st = DataFileWriteField(file, fno, ValFormat(16, "%d", n))) return st;
  Status st = DataFileSave(kSaveUpdate, file, option, Val());
  return st >= kSerious ? st : kOk;
}

// The records of the document's lines from `line` on follow the lines table: with a line
// inserted at `line` each moves one line down (from the last, so that no two ever share a
// key); with `line` deleted its record goes (taking back what it added elsewhere; `deleted`
// gets it as it was) and the following ones move one line up (from the first).
Status RenumberLines(uint16_t file, int key, Val document, Val option, uint16_t line, bool insert,
                     std::vector<AuditRecord>* deleted) {
  int fno = DictFieldByName(file, "N_LINE"_v);
  if (fno <= 0) return kOk;
  std::vector<std::pair<int, int32_t>> moving;
  if (Status st = LineRecords(file, fno, key, document, line, &moving)) return st;
  if (insert) std::reverse(moving.begin(), moving.end());
  for (auto [n, rec] : moving) {
    Status st;
    if (insert || n != line) {
      st = Renumber(file, fno, rec, insert ? n + 1 : n - 1, option);
    } else if (!(st = DataFileReadAt(file, rec, kCurrentAndSaved))) {
      AuditRecord gone = RecordOf(file, kCurrent);
      st = DataFileSave(kSaveDelete, file, option, Val());
      gone.outcome = st;
      gone.last = LastStatus(file);
      deleted->push_back(std::move(gone));
      if (st < kSerious) st = kOk;
    }
    if (st) return st;
  }
  return DataFileRefresh(file);
}

// The records of the document's lines take the numbers 1, 2, ... in their order (from the
// first, so that no two ever share a key).
Status CloseUpLines(uint16_t file, int key, Val document, Val option) {
  int fno = DictFieldByName(file, "N_LINE"_v);
  if (fno <= 0) return kOk;
  std::vector<std::pair<int, int32_t>> lines;
  if (Status st = LineRecords(file, fno, key, document, 1, &lines)) return st;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].first != int(i + 1))
      if (Status st = Renumber(file, fno, lines[i].second, int(i + 1), option)) return st;
  return DataFileRefresh(file);
}

// A new line: a blank record of this document with the line's number; its saved half stays
// blank, so that it is inserted when it is written.
Status NewLineRecord(const ScreenInst& inst, uint16_t line) {
  if (Status st = DataFileBlank(inst.file, BlankKind::kPlain)) return st;
  if (Status st = DocHeaderToRecord(inst)) return st;
  return NumberLine(inst.file, line);
}

// Runs `work` in one save group, in turn with the other programs that change the file; a
// failure puts back the records and the record buffer.
template <typename Work>
Status InGroup(uint16_t file, Work work) {
  DataFileSnapshot record;
  if (Status st = DataFileSaveState(file, &record)) return st;
  Status st;
  {
    DataFileSync turn(file);
    if ((st = turn.status())) return st;
    SaveGroup group;
    st = group.End(work());
  }
  if (st >= kSerious) (void)DataFileRestoreState(file, record);
  return st;
}

}  // namespace

Status DocNavCloseUp(ScreenInst& inst, DocState& doc, uint16_t* line) {
  LinesTable& t = doc.lines;
  std::vector<uint16_t> blank;
  for (uint16_t n = 1; n <= t.in_use; ++n)
    if (LinesBlank(t, n)) blank.push_back(n);
  if (blank.empty() || !inst.file) return kOk;
  ScratchScope scope;
  Val document = ValCopy(DocumentKey(-1));
  if (Status st = ValCheck(document)) return st;
  int key = inst.index > 0 ? inst.index : 1;
  Val option = Param(inst, "RELOPT%"_v);
  Status st = InGroup(inst.file, [&] { return CloseUpLines(inst.file, key, document, option); });
  if (st >= kSerious) return st;
  uint16_t current = line ? *line : t.current;
  for (auto n = blank.rbegin(); n != blank.rend(); ++n) {
    LinesSetCurrent(&t, *n);
    (void)LinesShift(&t, -1);
    if (*n < current) --current;
  }
  LinesSetCurrent(&t, std::max<uint16_t>(1, std::min<uint16_t>(current, t.in_use + 1u)));
  if (line) *line = t.current;
  DocGridDraw(doc);
  return kOk;
}

Status DocNavWriteNew(ScreenInst& inst, DocState& doc, uint16_t from) {
  LinesTable& t = doc.lines;
  Status st = kOk;
  uint16_t line = from;
  for (; line <= t.in_use; ++line) {
    LinesSetCurrent(&t, line);
    if ((st = NewLineRecord(inst, line))) break;
    doc.grid_flags &= uint8_t(~kGridExisting);
    doc.line_changed = true;
    if ((st = DocNavWrite(inst, doc))) break;
  }
  // The lines from the one not written on have no records: they go.
  while (t.in_use >= line && t.in_use >= from) {
    LinesSetCurrent(&t, t.in_use);
    (void)LinesShift(&t, -1);
  }
  LinesSetCurrent(&t, uint16_t(t.in_use + 1u));
  doc.line_changed = false;
  return st;
}

Status DocNavShift(ScreenInst& inst, DocState& doc, bool insert) {
  LinesTable& t = doc.lines;
  uint16_t file = inst.file;
  if (!file) return kOk;
  if (inst.flags & kDocReadOnly) {
    (void)MantTell("0023"_v, 7, false);
    return kOk;
  }
  // INS leaves the current line first: it is written as it stands.
  if (insert && doc.line_controls)
    if (Status st = DocNavWrite(inst, doc)) return st >= kCancelled ? st : kOk;
  ScratchScope scope;
  Val document = ValCopy(DocumentKey(-1));
  if (Status st = ValCheck(document)) return st;
  Val param = ScreenParamValue(ValOf(inst.def->params), insert ? "LNINS$"_v : "LNDEL$"_v);
  LinesTable was = t;
  uint16_t line = std::max<uint16_t>(1, t.current);
  int key = inst.index > 0 ? inst.index : 1;
  Val option = Param(inst, "RELOPT%"_v);
  // The lines table and the records change together, or neither does.
  std::vector<AuditRecord> deleted;
  Status st = InGroup(file, [&] {
    Status r = insert ? LinesInsertParam(&t, param) : LinesDeleteParam(&t, param);
    if (r < kSerious && t.in_use != was.in_use)
      r = RenumberLines(file, key, document, option, line, insert, &deleted);
    return r;
  });
  if (st < kSerious) {
    // The person's deletion is audited once it stands. The renumbering of the lines after it
    // is not: it follows from the deletion (or insertion) and would drown the log in moves.
    for (const AuditRecord& r : deleted) {
      (void)SysSet(kSysIer, r.outcome);
      Audit("DEL", r, r.key);
    }
    return kOk;
  }
  t = was;
  (void)SysSet(kSysLLst, t.in_use);
  LinesSetCurrent(&t, was.current);
  return st;
}

Status DocNavWrite(ScreenInst& inst, DocState& doc) {
  LinesTable& t = doc.lines;
  uint16_t file = inst.file;
  // A line passed unchanged, or a new one left empty, is not written; nor is one of a document
  // not read, whose records it would join.
  if (!file || !(inst.flags & kDocOpen) || !doc.line_changed || !t.current ||
      t.current > t.in_use || LinesBlank(t, t.current))
    return kOk;
  if (inst.flags & kDocReadOnly) {
    // A document open for reading keeps its records: the change is refused and undone.
    (void)MantTell("0023"_v, 7, false);
    char* row = t.rows.data() + size_t(t.current - 1u) * t.row_size;
    if (doc.nav_row.size() == t.row_size)
      std::copy(doc.nav_row.begin(), doc.nav_row.end(), row);
    else
      std::fill_n(row, t.row_size, ' ');
    DocGridRow(doc, t.current);
    doc.line_changed = false;
    return kOk;
  }
  ScratchScope scope;
  (void)SysSet(kSysLNum, t.current);
  if (Status st = DocHeaderToRecord(inst)) return st;
  if (Status st = NumberLine(file, t.current)) return st;
  for (uint16_t i = 1; i <= t.columns.size(); ++i) {
    const LinesColumn& c = t.columns[i - 1u];
    if (!c.bound) continue;
    if (Status st = DataFileWriteField(file, c.file_field, LinesCell(t, t.current, i))) return st;
  }
  Val writelins = Param(inst, "WRITELINS$"_v);
  Val before = TextTrim(ListField(writelins, ',', 1), kTrimBoth);
  Val condition = TextTrim(ListField(writelins, ',', 2), kTrimBoth);
  if (before.len)
    if (Status st = Execute(before)) return st;
  if (condition.len) {
    Status holds = EvalCondition(condition);
    if (holds >= kSerious) return holds;
    // The line stays as typed, so that the person can put it right.
    if (holds != 1) return ErrReport(kBadData, condition, false);
  }
  if (!DataFileChanged(file)) return kOk;
  std::string saved_key = RecordOf(file, kSaved).key;
  bool existing = TextTrim(DataFileRecord(file, kSaved), kTrimBoth).len;
  Status st = MaintenanceSave(existing ? kNavUpdate : kNavInsert, file, Param(inst, "RELOPT%"_v),
                              Val(), Val());
  if (st < kSerious) (void)SysSet(kSysIer, st);
  AuditRecord written = RecordOf(file, kCurrent);
  written.outcome = Status(SysGet(kSysIer));
  written.last = LastStatus(file);
  Audit(existing ? "SVE" : "INS", written, saved_key);
  // An outcome (a duplicate key, a record another program changed) is shown here.
  if (st && st < kCancelled) (void)MantTell("0023"_v, st, false);
  if (st) return st;
  doc.line_changed = false;
  doc.grid_flags |= kGridExisting;
  // The header went with the line: as it stands it is on disk.
  doc.header = DocHeaderImage(inst);
  return kOk;
}

Status DocNavRead(ScreenInst& inst, DocState& doc) {
  uint16_t file = inst.file;
  if (!file || !doc.lines.current) return kOk;
  doc.line_changed = false;
  ScratchScope scope;
  Val key = ValCopy(DocumentKey(doc.lines.current));
  if (Status st = ValCheck(key)) return st;
  int index = inst.index > 0 ? inst.index : 1;
  bool shown = doc.lines.current <= doc.lines.in_use;
  Status st = shown ? DataFileFind(file, index, key, 0) : kNotFound;
  if (st >= kSerious) return st;
  if (st && shown && !LinesBlank(doc.lines, doc.lines.current)) {
    // A line read from the records has none by its number: they are numbered out of step
    // with the lines (a gap left by a program stopped midway, or by another program), and
    // take the numbers of the lines again.
    Val document = ValCopy(DocumentKey(-1));
    if ((st = ValCheck(document))) return st;
    Val option = Param(inst, "RELOPT%"_v);
    st = InGroup(file, [&] { return CloseUpLines(file, index, document, option); });
    if (st >= kSerious) return st;
    if ((st = DataFileFind(file, index, key, 0)) >= kSerious) return st;
  }
  if (st == kOk) {
    doc.grid_flags |= kGridExisting;
    (void)SysSet(kSysIer, kOk);
    return kOk;
  }
  doc.grid_flags &= uint8_t(~kGridExisting);
  if ((st = NewLineRecord(inst, doc.lines.current))) return st;
  (void)SysSet(kSysIer, kEndOfFile);
  return kOk;
}

}  // namespace orv
