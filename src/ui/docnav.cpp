// NAVIGATION mode: each line of the document is a record of the lines file, read when the
// person moves onto it and written when they leave it.
#include <string>

#include "core/list.h"
#include "core/scratch.h"
#include "core/slotmap.h"
#include "core/slots.h"
#include "core/status.h"
#include "core/text.h"
#include "data/datafile.h"
#include "data/dict.h"
#include "data/fields.h"
#include "data/save.h"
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
// Item 11 of the settings: the database connection "host,database,user,password".
constexpr uint16_t kSettingConnection = 11;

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

// "User:.. Cmd:.. IER:.. IER():.. Key:<..> Keyr:<..> Data:<..>" in the trace log.
void Audit(uint16_t file, bool existing, const std::string& saved_key) {
  if (!g_ui.hooks.trace_line) return;
  ScratchScope scope;
  Val user = TextTrim(ListField(SlotGet(0, kSettingConnection), ',', 3), kTrimBoth);
  Status last = kOk;
  if (DataFile* f = DataFileOpened(file, &last)) last = f->last_status;
  Val key = DataFileKeyValue(file, 1, kCurrent);
  std::string line = "User:" + std::string(user.ok() ? user.sv() : std::string_view()) +
                     " Cmd:" + (existing ? "SVE" : "INS") +
                     " IER:" + std::to_string(SysGet(kSysIer)) + " IER():" + std::to_string(last) +
                     " Key:<" + std::string(key.ok() ? key.sv() : std::string_view()) + "> Keyr:<" +
                     saved_key + "> Data:<" + std::string(DataFileRecord(file, kCurrent).sv()) +
                     ">";
  g_ui.hooks.trace_line(ValOf(line), kTraceAudit);
}

}  // namespace

Status DocNavWrite(ScreenInst& inst, DocState& doc) {
  LinesTable& t = doc.lines;
  uint16_t file = inst.file;
  // A line passed unchanged, or a new one left empty, is not written.
  if (!file || !doc.line_changed || !t.current || t.current > t.in_use || LinesBlank(t, t.current))
    return kOk;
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
  Val saved = DataFileKeyValue(file, 1, kSaved);
  std::string saved_key(saved.ok() ? saved.sv() : std::string_view());
  bool existing = TextTrim(DataFileRecord(file, kSaved), kTrimBoth).len;
  Status st = MaintenanceSave(existing ? kNavUpdate : kNavInsert, file, Param(inst, "RELOPT%"_v),
                              Val(), Val());
  if (st < kSerious) (void)SysSet(kSysIer, st);
  if (SysGet(kSysTrace) & kTraceAudit) Audit(file, existing, saved_key);
  // An outcome (a duplicate key, a record another program changed) is shown here.
  if (st && st < kCancelled) (void)MantTell("0023"_v, st, false);
  if (st) return st;
  doc.line_changed = false;
  doc.grid_flags |= kGridExisting;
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
  Status st = doc.lines.current <= doc.lines.in_use ? DataFileFind(file, index, key, 0) : kNotFound;
  if (st >= kSerious) return st;
  if (st == kOk) {
    doc.grid_flags |= kGridExisting;
    (void)SysSet(kSysIer, kOk);
    return kOk;
  }
  // A new line: a blank record of this document with the line's number; its saved half
  // stays blank, so that it is inserted when it is written.
  doc.grid_flags &= uint8_t(~kGridExisting);
  if ((st = DataFileBlank(file, BlankKind::kPlain))) return st;
  if ((st = DocHeaderToRecord(inst))) return st;
  if ((st = NumberLine(file, doc.lines.current))) return st;
  (void)SysSet(kSysIer, kEndOfFile);
  return kOk;
}

}  // namespace orv
