// The document commands: phases, loading, saving, deleting and clearing a document, moving
// between lines, importing lines and finding documents.
#include <algorithm>
#include <string>
#include <vector>

#include "core/list.h"
#include "core/scratch.h"
#include "core/slotmap.h"
#include "core/slots.h"
#include "core/status.h"
#include "core/text.h"
#include "data/datafile.h"
#include "data/dict.h"
#include "data/documents.h"
#include "data/fields.h"
#include "data/state.h"
#include "expr/execute.h"
#include "expr/state.h"
#include "expr/sysvars.h"
#include "expr/varstore.h"
#include "platform/focus.h"
#include "platform/messages.h"
#include "proc/state.h"
#include "ui/accept.h"
#include "ui/acceptrun.h"
#include "ui/docstate.h"
#include "ui/docstore.h"
#include "ui/fieldentry.h"
#include "ui/keys.h"
#include "ui/mantstate.h"
#include "ui/popup.h"
#include "ui/progress.h"
#include "ui/screenparams.h"
#include "ui/state.h"

namespace orv {

namespace {

constexpr Val kPhases = "INIT,LOAD,CHECK,SAVE,DELETE"_v;
constexpr uint16_t kRefreshShown = 230;  // the file, ASSIGN$, the change actions, forced
constexpr uint16_t kVoidReadOnly = 0x400;
// _DOCST bits.
constexpr int16_t kDocStHeader = 1, kDocStLoaded = 2;
constexpr uint16_t kFastFindFlags = 2;  // the window flags of a fast find's AcceptRun

Val Param(const ScreenInst& inst, Val name) {
  return TextTrim(ScreenParamValue(ValOf(inst.def->params), name), kTrimBoth);
}

void ShowError(Status st) {
  if (g_ui.hooks.show_error) g_ui.hooks.show_error(st);
}

// Shows a record outcome (1 to 121); the status again. A serious error is not shown here: it
// goes back to whoever dispatched the action (the key dispatch, the grid, the task), which
// shows it once, with its detail.
Status Outcome(Status st) {
  if (st >= 1 && st <= 121) (void)MantTell("0023"_v, uint16_t(st), false);
  return st;
}

// Mode 2 with the focus on the first key field.
void SearchMode(ScreenInst& inst) {
  inst.mode = 2;
  std::vector<uint16_t> keys = MantKeyFields(inst, 0);
  if (!keys.empty()) FieldFocus(keys.front());
}

// A new line whose editable lines fields hold nothing (or only zeros) is no line.
bool FieldsEmpty(const ScreenInst& inst) {
  const ScreenDef& def = *inst.def;
  for (uint16_t n = def.bounds_first; n && n <= def.bounds_last; ++n) {
    const ScreenField& f = def.fields[n - 1u];
    if (f.status || f.edit == kEditReadOnly || f.hidden) continue;
    ScratchScope scope;
    Val v = TextTrim(FieldValue(n), kTrimBoth);
    if (v.ok() && v.len && !TextAllIn(v, "0.,-"_v)) return false;
  }
  return true;
}

// The saved document printed with DOC$ and DOCSETS$ on DEVICE$ through the report layer, from
// its first record.
Status Print(const ScreenInst& inst, Val key) {
  ScratchScope scope;
  Val document = Param(inst, "DOC$"_v);
  if (!document.len || !key.ok() || !g_ui.hooks.print_document) return kOk;
  // The report runs over the current data file: the document's, not the last one a lookup
  // of the screen made current.
  CurrentFileScope current(inst.file);
  // From the first line: a header record has no line to print.
  Val first = DocumentKey(1);
  Status st =
      DataFileFind(inst.file, inst.index > 0 ? inst.index : 1, first.ok() ? first : key, kFindNext);
  if (st >= kSerious) return st;
  // The last key: the document's key with the highest line number.
  Val last = DocumentKey(9999);
  return g_ui.hooks.print_document(document, Param(inst, "DEVICE$"_v), Param(inst, "DOCSETS$"_v),
                                   last.ok() ? last : key);
}

uint16_t FirstLinesField(const ScreenInst& inst) {
  int n = inst.def->bounds_first ? FieldStep(uint16_t(inst.def->bounds_first - 1u), 1) : -1;
  return n > 0 ? uint16_t(n) : inst.def->bounds_first;
}

// Whether the header or the lines changed since the document was read.
bool DocChanged(const ScreenInst& inst) {
  const DocState* doc = DocStateOf(&inst);
  // In NAVIGATION mode the lines are on disk already.
  bool lines =
      doc && doc->doc_mode != kDocNavigation && doc->lines.flags & (kLinesShifted | kLinesChanged);
  return doc && (lines || doc->header != DocHeaderImage(inst));
}

}  // namespace

std::string DocHeaderImage(const ScreenInst& inst) {
  std::string out;
  uint16_t last = inst.def->bounds_first ? uint16_t(inst.def->bounds_first - 1u)
                                         : uint16_t(inst.def->fields.size());
  for (uint16_t n = 1; n <= last; ++n) {
    const ScreenField& f = inst.def->fields[n - 1u];
    if (!f.status) out.append(inst.values, f.value_off, f.storage);
  }
  return out;
}

// The header fields into the record, for those of the screen's file.
Status DocHeaderToRecord(const ScreenInst& inst) {
  uint16_t last = inst.def->bounds_first ? uint16_t(inst.def->bounds_first - 1u)
                                         : uint16_t(inst.def->fields.size());
  for (uint16_t n = 1; n <= last; ++n) {
    const ScreenField& f = inst.def->fields[n - 1u];
    if (f.status || !(f.flags & kFldOwnFile) || f.file != inst.file) continue;
    ScratchScope scope;
    if (Status st = DataFileWriteField(inst.file, f.file_field, FieldValue(n)); st >= kSerious)
      return st;
  }
  return kOk;
}

Status DocPhase(ScreenInst& inst, uint16_t phase) {
  ScratchScope scope;
  Val name = ListField(kPhases, ',', phase);
  if (Status st = VarAssign("PHASE$"_v, name); st >= kSerious) return st;
  Val procedure = Param(inst, "PRCNAME$"_v);
  if (!procedure.len || !g_expr.hooks.run_procedure) return kOk;
  Status cond = EvalCondition(Param(inst, "USR_COND$"_v));
  if (cond != 1) return cond >= kSerious ? cond : kOk;
  std::string result;
  return g_expr.hooks.run_procedure(Val(), procedure, &result);
}

Status DocLineStore(ScreenInst& inst) {
  DocState* doc = DocStateOf(&inst);
  if (!doc || !doc->line_controls || !doc->lines.current) return kOk;
  LinesTable& t = doc->lines;
  if (t.current > t.in_use && FieldsEmpty(inst)) return kOk;
  ScratchScope scope;
  std::string before = t.current <= t.in_use
                           ? std::string(t.rows, size_t(t.current - 1u) * t.row_size, t.row_size)
                           : std::string();
  if (Status st = FieldsToLine(&t)) return st;
  if (before != std::string(t.rows, size_t(t.current - 1u) * t.row_size, t.row_size)) {
    t.flags |= kLinesShifted;
    doc->line_changed = true;
    DocGridRow(*doc, t.current);
  }
  return kOk;
}

Status DocFieldUpdate(ScreenInst& inst) {
  ScratchScope scope;
  Val list = Param(inst, "FLDUPDATE$"_v);
  uint16_t count = list.len ? ListCount(list, ',') : 0;
  for (uint16_t i = 1; i <= count; ++i) {
    ScratchScope each;
    Val item = TextTrim(ListField(list, ',', i), kTrimBoth);
    if (!item.len) continue;
    Status st;
    if (uint16_t n = ScreenFieldByName(item))
      st = FieldsRefresh(kSourceAssign | kStoreForce, {n});
    else
      st = Execute(item);
    if (st >= kSerious) return st;
  }
  return kOk;
}

Status DocSummary(ScreenInst& inst) {
  ScratchScope scope;
  if (Status st = Execute(Param(inst, "FTCLC$"_v))) return st;
  if (inst.def->bounds_last)
    if (Status st = FieldsRefreshRange(0x74, uint16_t(inst.def->bounds_last + 1), -1);
        st >= kSerious)
      return st;
  Val alarm = TextTrim(ListField(Param(inst, "ALARMLINS$"_v), ',', 2), kTrimBoth);
  if (!alarm.len) return kOk;
  Status ok = EvalCondition(alarm);
  if (ok >= kSerious) return Outcome(ok);
  if (ok != 1) {
    (void)ErrReport(kBadData, alarm, false);
    ShowError(kBadData);
    return kBadData;
  }
  return kOk;
}

Status DocLineMove(ScreenInst& inst, uint16_t action) {
  DocState* doc = DocStateOf(&inst);
  if (!doc) return ErrReport(kScreenStructError, "MovsLinsControlLine"_v, false);
  LinesTable& t = doc->lines;
  if (!t.reserved()) return kOk;
  uint16_t kind = action & 0xFF;
  bool navigation = doc->doc_mode == kDocNavigation;
  if (kind == kActDown || kind == kActUp || action == 36) {
    if (ScreenField* f = ScreenFieldOf(inst.current); f && f->control) {
      if (Status st = DocLineStore(inst); st >= kSerious) return Outcome(st);
      // A line refused stays current with what was typed; the refusal is shown.
      if (navigation)
        if (Status st = DocNavWrite(inst, *doc)) return st >= kCancelled ? st : kOk;
    }
  }
  if (action == 36) {
    if (navigation)
      if (Status st = DocNavCloseUp(inst, *doc, nullptr)) return Outcome(st);
    (void)DocLineControls(inst, false);
    (void)SysSetBits(kSysScrStat, kScrInLines, false);
    DocGridDraw(*doc);
    return DocFieldUpdate(inst);
  }
  uint16_t line = std::max<uint16_t>(1, t.current);
  if (kind == kActDown) {
    // A new line left blank stays the last; no line goes past MAXLIN%.
    bool blank_new = line > t.in_use;
    if (!blank_new && line < t.capacity) ++line;
  } else if (kind == kActUp) {
    // In NAVIGATION mode the first record has none before it.
    if (navigation && line <= 1) return kNoData;
    if (line > 1) --line;
  }
  if (navigation && (kind == kActDown || kind == kActUp))
    if (Status st = DocNavCloseUp(inst, *doc, &line)) return Outcome(st);
  line = std::min<uint16_t>(line, uint16_t(std::min<int>(t.in_use + 1, t.capacity)));
  LinesSetCurrent(&t, line);
  if (navigation)
    if (Status st = DocNavRead(inst, *doc); st >= kSerious) return Outcome(st);
  if (Status st = LineToFields(&t); st >= kSerious) return Outcome(st);
  // The line as its fields hold it, so that passing it unchanged writes nothing.
  if (navigation) {
    doc->nav_row.clear();
    if (t.current <= t.in_use) {
      if (Status st = FieldsToLine(&t); st >= kSerious) return Outcome(st);
      doc->nav_row.assign(t.rows, size_t(t.current - 1u) * t.row_size, t.row_size);
    }
    doc->line_changed = false;
  }
  if (Status st = DocLineControls(inst, true); st >= kSerious) return st;
  ScreenField* f = ScreenFieldOf(inst.current);
  bool in_area = inst.current >= inst.def->bounds_first && inst.current <= inst.def->bounds_last;
  FieldFocus(in_area && f && f->control ? inst.current : FirstLinesField(inst));
  inst.mode = 4;
  return DocFieldUpdate(inst);
}

namespace {

// A blank document from field `kept` on: the record blank but for the fields up to `kept`,
// kept on the screen and in the record, as the next key may take them; the totals start from
// nothing and the screen's SET runs as on a new document.
Status BlankDocument(ScreenInst& inst, uint16_t kept) {
  if (Status st = Execute("_#('CLS')"_v); st >= kSerious) return Outcome(st);
  if (inst.file) (void)DataFileBlank(inst.file, BlankKind::kPlain);
  Status st = kept ? FieldsRefreshRange(kStoreForce | kStoreRecord, 1, kept) : kOk;
  if (st < kSerious)
    st = FieldsRefreshRange(kSourceFile | kSourceAssign | kStoreForce, uint16_t(kept + 1), -1);
  if (st >= kSerious) return Outcome(st);
  ScratchScope scope;
  Val on_read = ListField(ValOf(inst.def->set), ',', 2);
  if (on_read.len)
    if ((st = Execute(on_read))) return Outcome(st);
  return kOk;
}

// Reads the document whose key is typed; 0 when it is on the screen, loaded (or new).
Status LoadTyped(ScreenInst& inst, DocState* doc, Val key) {
  // A procedure that refuses stops the load; its error goes back to be shown.
  Status st = DocPhase(inst, kPhaseLoad);
  if (st >= kCancelled) return st;
  (void)DocLineControls(inst, false);
  LinesClear(&doc->lines);
  st = DocumentReadHeader(inst.file, inst.index > 0 ? inst.index : 1, key);
  if (st >= kSerious) return Outcome(st);
  uint16_t before_lines = inst.def->bounds_first ? uint16_t(inst.def->bounds_first - 1u)
                                                 : uint16_t(inst.def->fields.size());
  if (st == kOk) {
    (void)SysSetBits(kSysDocSt, kDocStHeader, true);
    if (Status r = FieldsRefreshRange(kRefreshShown & ~kStoreRecord, 1, before_lines);
        r >= kSerious)
      return Outcome(r);
  } else {
    if (Status r = FieldsRefreshRange(kSourceAssign, inst.current, before_lines); r >= kSerious)
      return Outcome(r);
  }
  Status header = st;
  st = DocumentReadLines(&doc->lines);
  if (st >= kSerious) return Outcome(st);
  // Lines without a header record carry the header's fields themselves (the record buffer
  // holds the last line read): the header is shown from them, so that a save keeps them.
  if (header && doc->lines.in_use)
    if (Status r = FieldsRefreshRange(kRefreshShown & ~kStoreRecord, 1, before_lines);
        r >= kSerious)
      return Outcome(r);
  if (inst.def->bounds_last)
    if (Status r = FieldsRefreshRange(kSourceFile | kSourceAssign,
                                      uint16_t(inst.def->bounds_last + 1), -1);
        r >= kSerious)
      return Outcome(r);
  (void)SysSetBits(kSysDocSt, kDocStLoaded, true);
  inst.flags |= kDocLoaded;
  if (ScreenParamInt(ValOf(inst.def->params), "VOIDMODE%"_v, 0) & kVoidReadOnly)
    inst.flags |= kDocReadOnly;
  doc->header = DocHeaderImage(inst);
  doc->is_new = header && !doc->lines.in_use;
  doc->lines.flags = 0;
  LinesSetCurrent(&doc->lines, 1);
  DocGridDraw(*doc);
  MantModeFromField(inst);
  // What is typed next replaces the value shown.
  FieldFocus(inst.current);
  return kOk;
}

// A document not read is not open: no line of it is kept, so that nothing typed next can be
// saved over its records, and the key stays typed in search mode for the person to retry. The
// header fields after the key go blank as on a cleared document: none of a document not loaded
// stays on the screen.
Status LoadFailed(ScreenInst& inst, DocState& doc) {
  (void)DocLineControls(inst, false);
  LinesClear(&doc.lines);
  (void)SysSetBits(kSysScrStat, kScrInLines, false);
  (void)SysSet(kSysDocSt, 0);
  inst.flags &= uint8_t(~(kDocOpen | kDocReadOnly));
  doc.grid_flags = 0;
  doc.is_new = false;
  std::vector<uint16_t> keys = MantKeyFields(inst, 0);
  uint16_t kept = inst.def->begin;
  for (uint16_t k : keys) kept = std::max(kept, k);
  Status st = BlankDocument(inst, kept);
  doc.header = DocHeaderImage(inst);
  DocGridDraw(doc);
  SearchMode(inst);
  return st;
}

}  // namespace

Status DocLoad(ScreenInst& inst) {
  DocState* doc = DocStateOf(&inst);
  if (!doc || !inst.file) return kOk;
  ScratchScope scope;
  Val key = DocumentKey(-1);
  if (Status st = ValCheck(key)) return Outcome(st);
  if (!TextTrim(key, kTrimBoth).len) {
    SearchMode(inst);
    return kEndOfFile;
  }
  Status st = LoadTyped(inst, doc, key);
  if (!st) return kOk;
  if (Status blank = LoadFailed(inst, *doc); st < kSerious && blank >= kSerious) st = blank;
  // A refusal of the procedure is its own to show; a serious error goes back to be shown.
  return st >= kSerious ? st : kOk;
}

Status DocStoreShown(ScreenInst& inst) {
  if (ScreenField* f = ScreenFieldOf(inst.current); f && f->control && g_ui.ws && f->type != 'L') {
    ScratchScope scope;
    std::string shown = platform::GetWindowText(*g_ui.ws, f->control);
    if (Status st = FieldStore(kStoreEdit, inst.current, ValOf(shown)); st >= kSerious) return st;
  }
  return kOk;
}

Status DocConfirmLoss(ScreenInst& inst) {
  // What the current field shows counts, stored or not.
  if (Status st = DocStoreShown(inst); st >= kSerious) return st;
  (void)DocLineStore(inst);
  if (!DocChanged(inst)) return kOk;
  return MantTell("0018"_v, 0, true) ? kOk : Status(1);
}

Status DocSave(ScreenInst& inst) {
  DocState* doc = DocStateOf(&inst);
  if (!doc || !(inst.flags & kDocOpen)) return kNoData;
  if (Status st = DocLineStore(inst); st >= kSerious) return Outcome(st);
  // The lines are written as the person leaves them: the one being edited is written now.
  if (doc->doc_mode == kDocNavigation) {
    if (!doc->line_controls) return kOk;
    uint16_t line = doc->lines.current, in_use = doc->lines.in_use;
    if (Status st = DocNavWrite(inst, *doc)) return st >= kCancelled ? st : kOk;
    if (Status st = DocNavCloseUp(inst, *doc, &line)) return Outcome(st);
    // A blank line gone (or a change refused), the line current is shown.
    bool reload = doc->lines.in_use != in_use || (inst.flags & kDocReadOnly);
    return reload ? DocLineMove(inst, 37) : kOk;
  }
  if ((inst.flags & kDocReadOnly) && DocChanged(inst)) {
    (void)MantTell("0023"_v, 7, false);
    return kOk;
  }
  if (Status st = DocSummary(inst)) return st >= kSerious ? st : kOk;
  if (inst.flags & kDocReadOnly) return kOk;
  if (Status st = DocPhase(inst, kPhaseCheck); st >= kCancelled) return st >= kSerious ? st : kOk;
  if (Status st = DocHeaderToRecord(inst)) return Outcome(st);
  ScratchScope scope;
  Val key = ValCopy(DocumentKey(-1));
  Status st = DocumentWrite(&doc->lines);
  // A failed write keeps the document on the screen: nothing the user typed is lost. An error
  // goes back to the key dispatch, which shows it (once, with its detail).
  if (st) {
    (void)Outcome(st);
    DocGridDraw(*doc);
    return st >= kSerious ? st : kOk;
  }
  // The document is saved: a failing SAVE phase or print is shown and the screen clears.
  if (Status ph = DocPhase(inst, kPhaseSave); ph >= kSerious) ShowError(ph);
  if (inst.flags & kDocPrint)
    if (Status pr = Outcome(Print(inst, key)); pr >= kSerious) ShowError(pr);
  return DocClear(inst);
}

Status DocDelete(ScreenInst& inst) {
  if (inst.mode < 3 || !(inst.flags & kDocOpen)) return kNoData;
  if (!MantTell("0025"_v, 0, true)) return kOk;
  if (Status st = DocPhase(inst, kPhaseDelete); st >= kCancelled) return st >= kSerious ? st : kOk;
  ScratchScope scope;
  Val key = DocumentKey(-1);
  if (Status st = ValCheck(key)) return Outcome(st);
  if (Status st = DocumentDelete(inst.file, key, Param(inst, "RELOPT%"_v))) return Outcome(st);
  return DocClear(inst);
}

Status DocClear(ScreenInst& inst) {
  DocState* doc = DocStateOf(&inst);
  if (!doc) return kOk;
  ResultSetRelease(inst.file);
  inst.flags &= uint8_t(kDocPrint | 0x02 | kInstUnchecked);
  doc->grid_flags = 0;
  (void)SysSet(kSysDocSt, 0);
  (void)DocLineControls(inst, false);
  LinesClear(&doc->lines);
  (void)SysSetBits(kSysScrStat, kScrInLines, false);
  // The fields up to the begin field (the document type and what comes before it) are kept
  // for the next document.
  if (Status st = BlankDocument(inst, inst.def->begin)) return st;
  doc->header = DocHeaderImage(inst);
  DocGridDraw(*doc);
  SearchMode(inst);
  return kOk;
}

Status DocImport(ScreenInst& inst) {
  DocState* doc = DocStateOf(&inst);
  if (!doc) return kOk;
  ScratchScope scope;
  Val load = Param(inst, "LOAD_IMPORT$"_v);
  if (!load.len) return kOk;
  // The chosen item of LOAD_IMPORT$ names the parameter file (the first without a menu).
  uint16_t pick = 1;
  if (Val menu = Param(inst, "MNU_IMPORT$"_v); menu.len) {
    int k = PopupMenu(doc->window, menu, PopupAtField);
    if (k <= 0) return kOk;
    pick = uint16_t(k);
  }
  Val task = TextTrim(ListField(load, ',', pick), kTrimBoth);
  if (!task.len) return kOk;
  Val file = TextTrim(ListField(ListRest(task, ' '), ',', 1), kTrimBoth);
  if (!file.len) file = task;
  // NAME.PPN, record 1, as the tasks name their parameter files.
  bool pushed = false;
  if (Status st = ScreenRecordOpen(file, 1, &pushed)) return Outcome(st);
  if (!pushed) {
    (void)ErrReport(kFileNotFound, ValConcat(file, ".PPN"_v), false);
    return Outcome(kFileNotFound);
  }
  Val params = ValCopy(SlotLast(kParamRecordGroup));
  ScreenRecordClose(pushed);
  auto item = [&](const char* name) {
    return TextTrim(ScreenParamValue(params, ValOf(name)), kTrimBoth);
  };
  if (doc->line_controls)
    if (Status st = DocLineStore(inst); st >= kSerious) return Outcome(st);
  // The import's own values first; leaving them imports nothing.
  if (Val bound = item("ACBOUND$"); bound.len) {
    AcceptRequest ask;
    ask.title = g_ui.hooks.message ? g_ui.hooks.message("0058"_v) : Val();
    ask.list = bound;
    ask.flags = kAcceptSizeFromFields;
    Status st = AcceptCommand(ask);
    if (st == kCancelled) return kOk;
    if (st) return Outcome(st);
  }
  uint16_t before = doc->lines.in_use;
  LinesSetCurrent(&doc->lines, uint16_t(doc->lines.in_use + 1));
  bool opened = !ProgressIsOpen() && !ProgressOpen(0, 0);
  Status st = DocumentImportLines(&doc->lines, item("SET$"), item("RD_COND$"), item("WR_EXP$"),
                                  item("EOT_EXP$"), [] { return ProgressStep(0); });
  if (opened) ProgressClose();
  // The lines imported before a failure stay: the failure is shown and they are kept.
  if (st >= kSerious) ShowError(st);
  // Line by line, the lines imported are records at once.
  if (doc->doc_mode == kDocNavigation && doc->lines.in_use != before)
    if (Status w = DocNavWriteNew(inst, *doc, uint16_t(before + 1u)); w >= kCancelled) ShowError(w);
  if (doc->lines.in_use != before) DocGridDraw(*doc);
  return DocLineMove(inst, 37);
}

namespace {

// The FASTFIND$ task's parameters (the task's name before them is optional).
Val FastFindParams(const ScreenInst& inst) {
  Val task = Param(inst, "FASTFIND$"_v);
  Val params = TextTrim(ListRest(task, ' '), kTrimBoth);
  return params.len ? params : task;
}

// Item n of the remembered value list, unquoted.
Val Remembered(Val list, uint16_t n) {
  return TextUnquote(TextTrim(ListField(list, ',', n), kTrimBoth));
}

// A from or to key typed as a number reaches the records of a numeric field at the key's
// start, which holds it right-aligned.
Val KeyText(uint16_t file, int key, Val text) {
  uint16_t n = DataFileNumber(file);
  const KeyDef* kd = nullptr;
  if (!n || !text.len || DictKey(n, key, &kd) || kd->parts.empty()) return text;
  const KeyPart& first = kd->parts.front();
  for (const FieldDef& f : DictFile(n).fields)
    if (f.offset == first.offset && f.length <= first.length) {
      Val out;
      if (!CharInSet(kNumericTypes, f.type) || text.len >= f.length ||
          !TextAllIn(text, "0123456789"_v) || g_data.hooks.format('N', f.length, text, &out))
        return text;
      return out;
    }
  return text;
}

}  // namespace

bool DocFindRemembered(const ScreenInst& inst) {
  ScratchScope scope;
  Val params = FastFindParams(inst);
  if (!params.len) return false;
  Val identity = AcceptRunIdentity(params, kFastFindFlags);
  // An Accept without fields has no identity to continue from.
  return identity.ok() && identity.len &&
         SlotGet(kSlotAcceptIdentity.group, kSlotAcceptIdentity.item).sv() == identity.sv();
}

Status DocFastFind(ScreenInst& inst) {
  ScratchScope scope;
  Val params = FastFindParams(inst);
  if (!params.len) {
    (void)MantTell("0010"_v, 0, false);
    return kOk;
  }
  // The Accept remembers the search (key index, from key, to key, condition) as its values.
  Status st = AcceptRun(params, kFastFindFlags, kAcceptKindFastFind);
  if (st == kCancelled) return kOk;
  if (st) return Outcome(st);
  return DocFindNext(inst, 5);
}

Status DocFindNext(ScreenInst& inst, uint16_t) {
  ScratchScope scope;
  if (!DocStateOf(&inst) || !inst.file || !DocFindRemembered(inst)) return kOk;
  Val list = ValCopy(SlotGet(kSlotAcceptValues.group, kSlotAcceptValues.item));
  int key = std::max<int>(1, int(TextToInt(Remembered(list, 1))));
  Status st;
  {
    // The condition's fields without a file are the document's.
    CurrentFileScope current(inst.file);
    st = ResultSetSearch(inst.file, key, KeyText(inst.file, key, Remembered(list, 2)),
                         KeyText(inst.file, key, Remembered(list, 3)), 1, kSearchAfter,
                         Remembered(list, 4));
    if (st == kOk) st = ResultSetRead(inst.file, kCurrentAndSaved, 0);
    ResultSetRelease(inst.file);
  }
  if (st) return Outcome(st);
  // The next press starts after this document.
  Val found = DocumentKeyOf(inst.file, key, Val(), -1);
  if (!found.ok()) found = DataFileKeyValue(inst.file, key, kCurrent);
  if (Status e = ValCheck(found)) return Outcome(e);
  Val quoted = TextQuote(found, '\'');
  if (Status e = ValCheck(quoted)) return Outcome(e);
  if (Status e = SlotSet(kSlotAcceptValues.group, kSlotAcceptValues.item,
                         ListSetField(list, quoted, ',', 2)))
    return Outcome(e);
  // Shown as if typed: the key fields, then the document loads.
  // Fields 1 to BEGINFLD%, the begin field (the document type) included: it is the found
  // document's.
  if (uint16_t last = inst.def->begin)
    if (Status r = FieldsRefreshRange(0x76, 1, last); r >= kSerious) return Outcome(r);
  std::vector<uint16_t> keys = MantKeyFields(inst, 0);
  if (Status r = FieldsRefresh(0x76, keys); r >= kSerious) return Outcome(r);
  return DocLoad(inst);
}

}  // namespace orv
