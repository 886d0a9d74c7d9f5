// The lines table: columns, cells, inserting, deleting and trimming lines, and moving a line
// between the table and the screen's lines fields.
#include "ui/lines.h"

#include <algorithm>
#include <new>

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
#include "ui/fieldentry.h"
#include "ui/screen.h"
#include "ui/screenparams.h"

namespace orv {

namespace {

char* Row(LinesTable* t, uint16_t line) {
  return t->rows.data() + size_t(line - 1u) * t->row_size;
}

void BlankRow(LinesTable* t, uint16_t line) {
  std::fill_n(Row(t, line), t->row_size, ' ');
}

// Every change to the lines in use goes through here, so _LLST always matches in_use.
void SetInUse(LinesTable* t, uint16_t n) {
  t->in_use = n;
  (void)SysSet(kSysLLst, n);
}

// The value of an LNASSIGN$ column: the screen field's, the data-file field's or the item's.
Val AssignValue(const LinesColumn& c) {
  // Any other kind, expression columns included, evaluates the item text anew on each call.
  switch (c.kind) {
    case LinesColumn::kScreenField:
      return FieldValue(c.field);
    case LinesColumn::kFileField:
      return DataFileReadField(c.file, c.file_field, kCurrent);
    default:
      return EvalText(ValOf(c.item));
  }
}

// Whether a lines field is named by the UPDFIELDS$ of one of the screen's fields but the
// last: a new line leaves it empty for the field that fills it.
bool FilledByAnother(const ScreenDef& def, uint16_t n) {
  // The loop stops before the last field, so the last field's UPDFIELDS$ is never read; field n's
  // own UPDFIELDS$ is skipped too.
  for (uint16_t k = 1; k + 1u <= def.fields.size(); ++k) {
    const ScreenField& f = def.fields[k - 1u];
    if (!f.updates.len || k == n) continue;
    std::vector<uint16_t> named = FieldsNamed(def, ScreenItem(def, f.updates));
    if (std::find(named.begin(), named.end(), n) != named.end()) return true;
  }
  return false;
}

}  // namespace

void LinesInit(LinesTable* t, uint16_t capacity) {
  *t = LinesTable{};
  // The reset also drops any columns and reserved rows.
  t->capacity = capacity ? capacity : kDefaultMaxLines;
}

Status LinesAddColumn(LinesTable* t, const LinesColumn& column) {
  // Once rows are reserved their layout is fixed, so no column can be added.
  if (t->reserved() || t->columns.size() >= 0xFFFF) return kDataOutBound;
  if (size_t(t->row_size) + column.width > 0xFFFF) return kDataOutBound;
  LinesColumn c = column;
  // Each column starts where the earlier ones end: widths 6 and 10 give offsets 0 and 6 and a row
  // of 16 characters.
  c.offset = t->row_size;
  t->row_size = uint16_t(t->row_size + c.width);
  t->columns.push_back(std::move(c));
  return kOk;
}

Status LinesReserve(LinesTable* t) {
  if (t->columns.empty() || !t->row_size) return kDataError;
  try {
    // All rows are allocated at once and filled with blanks: 100 lines of 16 characters take 1600
    // bytes.
    t->rows.assign(size_t(t->capacity) * t->row_size, ' ');
  } catch (const std::bad_alloc&) {
    return kMemoryAllocError;
  }
  return kOk;
}

Status LinesFromScreen(const ScreenInst& inst, LinesTable* t) {
  const ScreenDef& def = *inst.def;
  Val params = ValOf(def.params);
  // A negative MAXLIN% counts as 0, which LinesInit turns into kDefaultMaxLines.
  LinesInit(t, uint16_t(std::max<int16_t>(0, ScreenParamInt(params, "MAXLIN%"_v, 0))));
  (void)SysSet(kSysLMax, t->capacity);
  // Without a lines area the table keeps no columns and no reserved rows.
  if (!def.bounds_first) return kOk;
  for (uint16_t n = def.bounds_first; n <= def.bounds_last; ++n) {
    const ScreenField& f = def.fields[n - 1u];
    LinesColumn c;
    c.field = n;
    c.width = f.storage;
    c.type = f.type;
    c.file = f.file;
    c.file_field = f.file_field;
    c.bound = f.file && f.file == inst.file;
    if (Status st = LinesAddColumn(t, c)) return st;
  }
  ScratchScope scope;
  Val assign = ScreenParamValue(params, "LNASSIGN$"_v);
  uint16_t count = assign.len ? ListCount(assign, ',') : 0;
  for (uint16_t i = 1; i <= count; ++i) {
    ScratchScope each;
    Val item = TextTrim(ListField(assign, ',', i), kTrimBoth);
    LinesColumn c;
    c.item = item.str();
    uint16_t file = 0, field = 0;
    // A screen field's name is tried first; only after that is an item with a brace read as a
    // data-file reference, and any item that is neither becomes an expression.
    if (uint16_t n = item.len ? ScreenFieldByName(item) : 0) {
      const ScreenField& f = def.fields[n - 1u];
      c.kind = LinesColumn::kScreenField;
      c.field = n;
      c.width = f.storage;
      c.type = f.type;
      c.file = f.file;
      c.file_field = f.file_field;
      c.bound = f.file && f.file == inst.file;
    } else if (item.sv().find('{') != std::string_view::npos &&
               !ParseFieldRef(item, &file, &field)) {
      const FieldDef* d = nullptr;
      if (Status st = DictField(file, field, &d)) return st;
      c.kind = LinesColumn::kFileField;
      c.width = d->length;
      c.file = uint8_t(file);
      c.file_field = field;
      c.bound = file == inst.file;
    } else {
      c.kind = LinesColumn::kExpression;
      Val v = EvalText(item);
      // The expression is evaluated here only to size its column; a status below kSerious does not
      // stop the build.
      if (Status st = ValCheck(v); st >= kSerious) return st;
      // A value that is empty now still needs room later: at least one character.
      c.width = uint16_t(std::max<uint16_t>(1, v.ok() ? v.len : 0));
    }
    if (Status st = LinesAddColumn(t, c)) return st;
  }
  // Rows are reserved only once every column is in place.
  return LinesReserve(t);
}

Val LinesCell(const LinesTable& t, int line, uint16_t column) {
  int n = line == -1 ? t.current : line;
  if (n <= 0 || n > t.in_use || !column || column > t.columns.size()) return ""_v;
  const LinesColumn& c = t.columns[column - 1u];
  // The view points into the stored row, so it reads whatever the row holds when it is used.
  return Val(t.rows.data() + size_t(n - 1) * t.row_size + c.offset, c.width);
}

Status LinesSetCell(LinesTable* t, int line, uint16_t column, Val text) {
  int n = line == -1 ? t->current : line;
  // Unlike LinesCell, this accepts a line past the lines in use as long as it is within the
  // capacity.
  if (!t->reserved() || n <= 0 || n > t->capacity || !column || column > t->columns.size())
    return kDataOutBound;
  if (Status st = ValCheck(text)) return st;
  while (t->in_use < n) {
    BlankRow(t, uint16_t(t->in_use + 1));
    SetInUse(t, uint16_t(t->in_use + 1));
  }
  const LinesColumn& c = t->columns[column - 1u];
  ScratchScope scope;
  Val fit = FitToWidth('A', text, c.width);
  if (Status st = ValCheck(fit)) return st;
  std::copy_n(fit.begin(), c.width, Row(t, uint16_t(n)) + c.offset);
  return kOk;
}

Status LinesShift(LinesTable* t, int n) {
  int after = t->in_use + n;
  // Only single-line shifts are allowed; deleting from an empty table makes after -1 and fails.
  if (!t->reserved() || (n != 1 && n != -1) || after < 0) return kDataError;
  if (after > t->capacity) {
    ScratchScope scope;
    return ErrReport(kDataOutBound, ValFormat(32, "MAXLIN%% %u", unsigned(t->capacity)), false);
  }
  uint16_t cur = std::max<uint16_t>(1, t->current);
  if (n > 0) {
    // Rows from the current one move down by one; the current row becomes blank.
    if (cur > t->in_use + 1u) cur = uint16_t(t->in_use + 1u);
    // Rows are copied from the bottom up, so each moves before the row above overwrites it: with 3
    // in use and current 2, row 3 goes to 4, row 2 to 3, and row 2 is blanked. A current line past
    // the end appends.
    for (uint16_t line = t->in_use; line >= cur; --line)
      std::copy_n(Row(t, line), t->row_size, Row(t, uint16_t(line + 1)));
    BlankRow(t, cur);
  } else {
    // Deleting needs a current line in use; the rows below move up by one and the freed last row
    // is blanked.
    if (cur > t->in_use) return kDataError;
    for (uint16_t line = cur; line < t->in_use; ++line)
      std::copy_n(Row(t, uint16_t(line + 1)), t->row_size, Row(t, line));
    BlankRow(t, t->in_use);
  }
  SetInUse(t, uint16_t(after));
  t->flags |= kLinesShifted | kLinesChanged;
  return kOk;
}

bool LinesBlank(const LinesTable& t, uint16_t n) {
  if (!n || n > t.in_use) return true;
  const char* row = t.rows.data() + size_t(n - 1u) * t.row_size;
  return std::all_of(row, row + t.row_size, [](char ch) { return ch == ' ' || ch == '\t'; });
}

void LinesTrim(LinesTable* t) {
  while (t->in_use && LinesBlank(*t, t->in_use)) SetInUse(t, uint16_t(t->in_use - 1));
  LinesSetCurrent(t, std::min(t->current, t->in_use));
}

void LinesClear(LinesTable* t) {
  // The rows keep their bytes, but with nothing in use every cell reads empty, and a later write
  // blanks each line it adds.
  SetInUse(t, 0);
  LinesSetCurrent(t, 0);
  t->flags = 0;
}

Val LinesStatus(const LinesTable& t) {
  ScratchScope scope;
  Val text = ValFormat(32, " %u / %u", unsigned(t.current), unsigned(t.in_use));
  // With 3 of 12, " 3 / 12" is 7 characters and is kept; 10 of 12 gives 8, so "10/12" is shown
  // instead.
  if (text.len > 7) text = ValFormat(32, "%u/%u", unsigned(t.current), unsigned(t.in_use));
  return scope.Return(text);
}

void LinesSetCurrent(LinesTable* t, uint16_t line) {
  t->current = line;
  (void)SysSet(kSysLNum, line);
}

namespace {

Status ShiftParam(LinesTable* t, Val param, int n) {
  ScratchScope scope;
  Val condition = ListField(param, ',', 1);
  // Only a condition of exactly 1 goes on; 0 or a status is returned without any shift.
  Status c = EvalCondition(condition);
  if (c != 1) return c;
  // Item 2 runs after the shift, so it sees the new _LLST, and it does not run when the shift
  // fails.
  if (Status st = LinesShift(t, n)) return st;
  return Execute(ListField(param, ',', 2));
}

}  // namespace

Status LinesInsertParam(LinesTable* t, Val param) {
  return ShiftParam(t, param, +1);
}

Status LinesDeleteParam(LinesTable* t, Val param) {
  // Without a current line in use nothing is deleted and the condition is never evaluated.
  if (!t->current || t->current > t->in_use) return kOk;
  return ShiftParam(t, param, -1);
}

Status LineToFields(LinesTable* t) {
  ScreenInst* inst = ScreenCurrent();
  if (!inst) return kScreenStructError;
  const ScreenDef& def = *inst->def;
  // A current line past the lines in use is a new line: its fields get starting values instead of
  // a stored row.
  bool fresh = t->current > t->in_use;
  for (const LinesColumn& c : t->columns) {
    ScratchScope scope;
    Val value;
    // An existing line reads the column's cell, its 1-based number taken from the column's place
    // in the vector; a new line starts lines fields empty or from ASSIGN$, and other columns from
    // AssignValue.
    if (!fresh)
      value = LinesCell(*t, -1, uint16_t(&c - t->columns.data() + 1));
    else if (c.kind == LinesColumn::kLinesField)
      // A field without ASSIGN$ starts empty: it keeps nothing of the line shown before.
      value = FilledByAnother(def, c.field) || !def.fields[c.field - 1u].assign.len
                  ? ""_v
                  : FieldSource(kSourceAssign, c.field);
    else
      value = AssignValue(c);
    // Any non-zero status stops the move here, whereas FieldsToLine stops only at kSerious.
    if (Status st = ValCheck(value)) return st;
    if (c.kind == LinesColumn::kLinesField) {
      const ScreenField& f = def.fields[c.field - 1u];
      // A 'P' field is shown as 'A'; when the display conversion gives no valid value, the raw
      // value is stored instead.
      Val shown = FieldToDisplay(f.type == 'P' ? 'A' : f.type, value, f.input);
      if (Status st = FieldStore(kStoreEdit, c.field, shown.ok() ? shown : value)) return st;
    } else if (c.kind != LinesColumn::kExpression && c.bound) {
      if (Status st = DataFileWriteField(c.file, c.file_field, value)) return st;
    }
  }
  return kOk;
}

Status FieldsToLine(LinesTable* t) {
  if (!t->current) return kDataOutBound;
  for (uint16_t i = 1; i <= t->columns.size(); ++i) {
    const LinesColumn& c = t->columns[i - 1u];
    ScratchScope scope;
    // Lines fields take what the screen field holds now, and the other columns are recomputed.
    Val value = c.kind == LinesColumn::kLinesField ? FieldValue(c.field) : AssignValue(c);
    if (Status st = ValCheck(value); st >= kSerious) return st;
    // An invalid value with a status below kSerious is stored as an empty cell; when the current
    // line is past the lines in use, the write appends it with blank lines before it.
    if (Status st = LinesSetCell(t, -1, i, value.ok() ? value : ""_v)) return st;
  }
  return kOk;
}

}  // namespace orv
