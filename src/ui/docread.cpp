// Reading a document's header and lines, and importing lines.
#include <algorithm>
#include <string>
#include <utility>

#include "core/list.h"
#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "data/datafile.h"
#include "data/dict.h"
#include "data/fields.h"
#include "expr/execute.h"
#include "expr/fieldconv.h"
#include "expr/sysvars.h"
#include "ui/docstore.h"
#include "ui/fieldentry.h"
#include "ui/screen.h"
#include "ui/screenparams.h"

namespace orv {

namespace {

Val Param(Val name) {
  ScreenInst* inst = ScreenCurrent();
  return inst ? ScreenParamValue(ValOf(inst->def->params), name) : Val();
}

// Evaluates item n of a parameter; only failures of 128 or more count.
Status RunItem(Val param, uint16_t n) {
  Val item = TextTrim(ListField(param, ',', n), kTrimBoth);
  return item.len ? Execute(item) : kOk;
}

// The screen's field values as they were, put back (and shown again where they changed) when
// it goes: filling a line sets the lines fields to that line's values, so that an ASSIGN$ or
// LNASSIGN$ item naming another lines field reads this line's value, not the line shown.
class FieldsKept {
 public:
  explicit FieldsKept(ScreenInst* inst) : inst_(inst), values_(inst->values) {}
  ~FieldsKept() {
    // A procedure run on the way may have closed the screen.
    if (ScreenCurrent() != inst_ || inst_->values.size() != values_.size()) return;
    std::swap(inst_->values, values_);
    const ScreenDef& def = *inst_->def;
    for (uint16_t n = 1; n <= def.fields.size(); ++n) {
      const ScreenField& f = def.fields[n - 1u];
      if (f.status || f.hidden) continue;
      if (inst_->values.compare(f.value_off, f.storage, values_, f.value_off, f.storage))
        FieldShow(n);
    }
  }
  FieldsKept(const FieldsKept&) = delete;
  FieldsKept& operator=(const FieldsKept&) = delete;

 private:
  ScreenInst* inst_;
  std::string values_;
};

// A lines field's value for the line in the record buffer, stored into the field as well.
// The field's own data-file field gives it; an imported line's field left empty that has
// ASSIGN$ is computed as a new line's is (the line's own fields before it already set, and
// their PERFORM$ run, so that a lookup finds this line's item).
Val LineFieldValue(const ScreenInst& inst, uint16_t n, bool imported) {
  const ScreenField& f = inst.def->fields[n - 1u];
  bool own = f.file && f.file == inst.file;
  bool computed = f.assign.len && !own;
  if (own && imported && f.assign.len) {
    ScratchScope scope;
    computed = !TextTrim(DataFileReadField(f.file, f.file_field, kCurrent), kTrimBoth).len;
  }
  ScratchScope scope;
  Val v = FieldSource(computed ? kSourceAssign : kSourceFile | kSourceAssign, n);
  if (!v.ok()) return v;
  Val text = computed ? v : FieldToDisplay(f.type == 'P' ? 'A' : f.type, v, f.input);
  if (Status st = ValCheck(text)) return ValError(st);
  uint16_t flags = imported ? kStorePerform | kStoreForce : 0;
  if (Status st = FieldStore(flags, n, text); st >= kSerious) return ValError(st);
  return scope.Return(v);
}

uint16_t LineFieldLength(uint16_t n) {
  int fno = DictFieldByName(n, "N_LINE"_v);
  return fno < 0 ? 0 : DictFile(n).fields[size_t(fno - 1)].length;
}

}  // namespace

Status DocumentReadHeader(uint16_t file, int key, Val document) {
  uint16_t n = DataFileNumber(file);
  if (!n) return kDataOutBound;
  ScratchScope scope;
  Val to = ValConcat(document, ValRepeat(" "_v, LineFieldLength(n)));
  Val readcabs = Param("READCABS$"_v);
  Val first = TextTrim(ListField(readcabs, ',', 1), kTrimBoth);
  Status st;
  if (first.len) {
    st = ResultSetSearch(n, key, document, to, -1, kSearchFrom, Val());
    if (st < kSerious && !st) {
      uint32_t count = ResultSetCount(n);
      for (uint32_t i = 0; i < count && st < kSerious; ++i) {
        st = ResultSetRead(n, i ? kSaved : kCurrentAndSaved, i);
        if (st) break;
        // Each further header record is read into the saved half, where the item finds it.
        if (i && (st = Execute(first))) break;
      }
      ResultSetRelease(n);
      if (st < kSerious) st = DataFileKeep(n, KeepDirection::kSave);
    }
  } else {
    st = DataFileFind(n, key, to, kFindBlank);
  }
  if (st <= kEndOfFile)
    if (Status e = RunItem(readcabs, 2); e >= kSerious) return e;
  return st;
}

Status DocumentFillLine(LinesTable* t, bool imported) {
  ScreenInst* inst = ScreenCurrent();
  if (!inst) return kScreenStructError;
  (void)SysSet(kSysLNum, t->current);
  ScratchScope scope;
  Val readlins = Param("READLINS$"_v);
  if (Status st = RunItem(readlins, 1)) return st;
  for (uint16_t i = 1; i <= t->columns.size(); ++i) {
    const LinesColumn& c = t->columns[i - 1u];
    ScratchScope each;
    Val v;
    if (c.kind == LinesColumn::kLinesField) {
      v = LineFieldValue(*inst, c.field, imported);
    } else if (c.kind == LinesColumn::kScreenField) {
      v = FieldValue(c.field);
    } else if (c.kind == LinesColumn::kFileField) {
      v = DataFileReadField(c.file, c.file_field, kCurrent);
    } else {
      v = EvalText(ValOf(c.item));
    }
    if (Status st = ValCheck(v)) return st;
    if (Status st = LinesSetCell(t, -1, i, v)) return st;
  }
  return RunItem(readlins, 2);
}

Status DocumentReadLines(LinesTable* t) {
  ScreenInst* inst = ScreenCurrent();
  if (!inst || !t->reserved()) return kScreenStructError;
  uint16_t n = inst->file;
  uint16_t remembered = std::max<uint16_t>(1, t->current);
  LinesSetCurrent(t, remembered);
  ScratchScope scope;
  Val from = DocumentKey(1);
  Val to = DocumentKey(-1);
  if (Status st = ValCheck(from) ? ValCheck(from) : ValCheck(to)) return st;
  int32_t room = int32_t(t->capacity) - t->current + 1;
  Status st =
      ResultSetSearch(n, inst->index > 0 ? inst->index : 1, from, to, room, kSearchFrom, Val());
  if (st >= kEndOfFile) return st;
  uint32_t count = ResultSetCount(n);
  {
    FieldsKept kept(inst);
    for (uint32_t i = 0; i < count && !st; ++i) {
      if ((st = ResultSetRead(n, kCurrent, i))) break;
      if (t->current > t->capacity) break;
      if ((st = LinesShift(t, +1))) break;
      if ((st = DocumentFillLine(t, false))) break;
      LinesSetCurrent(t, uint16_t(t->current + 1));
    }
  }
  // The set goes whatever happened: the next read of this file takes a new one.
  ResultSetRelease(n);
  LinesSetCurrent(t, remembered);
  t->flags &= uint8_t(~kLinesChanged);
  if (st < kSerious) (void)SysSet(kSysIer, st);
  return st;
}

Status DocumentImportLines(LinesTable* t, Val set, Val rd_cond, Val wr_exp, Val eot_exp,
                           Status (*step)()) {
  ScreenInst* inst = ScreenCurrent();
  if (!inst || !t->reserved()) return kScreenStructError;
  DataFileSnapshot before;
  bool kept = inst->file && !DataFileSaveState(inst->file, &before);
  Status st = EvalCondition(set);
  if (st != 1) return st >= kSerious ? st : kOk;
  st = kOk;
  if (!t->current) LinesSetCurrent(t, uint16_t(t->in_use + 1));
  FieldsKept values(inst);
  do {
    // Each line starts without the fields of the line before it (or of the line shown).
    Status cleared = kOk;
    for (const LinesColumn& c : t->columns)
      if (c.bound && (cleared = DataFileWriteField(inst->file, c.file_field, ""_v))) break;
    if (cleared) {
      st = cleared;
      break;
    }
    Status take = EvalCondition(rd_cond);
    if (take >= kSerious) {
      st = take;
      break;
    }
    if (take == 1) {
      st = Execute(wr_exp);
      if (st < kSerious && t->current <= t->capacity) {
        st = LinesShift(t, +1);
        if (!st) st = DocumentFillLine(t, true);
        if (!st) LinesSetCurrent(t, uint16_t(t->current + 1));
      }
    }
    if (st <= kCancelled - 1 && step) st = step();
    if (st > kCancelled - 1) break;
    Status end = EvalCondition(eot_exp);
    if (end >= kSerious) {
      st = end;
      break;
    }
    if (end == 1) break;
  } while (true);
  if (kept) (void)DataFileRestoreState(inst->file, before);
  return st >= kSerious ? st : kOk;
}

}  // namespace orv
