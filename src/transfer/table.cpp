// Table transfers.
#include "transfer/table.h"

#include "core/paths.h"
#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "data/datafile.h"
#include "data/dict.h"
#include "data/fields.h"
#include "expr/eval.h"
#include "expr/fixed.h"
#include "expr/numtext.h"
#include "expr/state.h"
#include "transfer/flags.h"
#include "transfer/params.h"

namespace orv {

namespace {

// A column's value as text, pushed: the field's stored text or the expression's value.
Val ColumnText(uint16_t file, const Column& c) {
  // A field column reads the stored text of the current record; any other column is evaluated as
  // an expression.
  if (c.kind == Column::kField) return DataFileReadField(file, c.field, kCurrent);
  Status st = Evaluate(ValOf(c.text));
  if (st >= kCancelled) return ValError(st);
  // A numeric result becomes text at the precision in g_expr; any other result is already text on
  // top of the scratch.
  return st == kResultNumber ? NumberToText(NumberOf(ScratchTop()), g_expr.precis) : ScratchTop();
}

}  // namespace

Status TableOpen(uint16_t file, Val name, uint16_t flags, std::vector<Column>* columns,
                 TableSide* side) {
  // SQLTABLE$ is tested before it may be set here, so a name stored by this call does not count as
  // a table side of its own.
  side->external = !TransferParamGet(kParSqlTable).empty();
  if (!side->external)
    if (Status st = TransferParamSet(kParSqlTable, name)) return st;
  if (flags & kTrStream) return kOk;
  ScratchScope scope;
  side->other = DictFileByName(PathPart(name, kPartName));
  if (!side->other) return ErrReport(kDataError, name, true);
  Status st;
  if (!DataFileOpened(side->other, &st))
    if ((st = DataFileOpen(side->other, 0))) return st;
  // With STRUCT$ given, or the target being the transferring file itself, the columns built from
  // STRUCT$ before this call are kept.
  if (!TextTrim(TransferParamGet(kParStruct), kTrimBoth).empty() || side->other == file) return kOk;
  columns->clear();
  for (int f = 1; f <= DictFieldCount(side->other); ++f) {
    const FieldDef& def = DictFile(side->other).fields[size_t(f - 1)];
    int own = DictFieldByName(file, ValOf(def.name));
    Column c;
    c.kind = own > 0 ? Column::kField : Column::kExpr;
    c.field = own;
    // A matched column takes its type from the current file's field, so values are read as that
    // file stores them.
    c.type = own > 0 ? DictFile(file).fields[size_t(own - 1)].type : def.type;
    // A field without a counterpart keeps the blank it gets in the new record.
    c.text = own > 0 ? def.name : std::string();
    columns->push_back(c);
  }
  return kOk;
}

Status TableWrite(uint16_t file, const TableSide& side, const std::vector<Column>& columns,
                  uint16_t flags, char delimiter, ExternalFile* ext) {
  if (flags & kTrStream) {
    if (!side.external) return ErrReport(kFeatureRemoved, "IS_SQL: no table side"_v, true);
    std::string line;
    for (size_t i = 0; i < columns.size(); ++i) {
      ScratchScope scope;
      Val v = ColumnText(file, columns[i]);
      if (Status st = ValCheck(v)) return st;
      if (i > 0) line.push_back(delimiter);
      line += "'" + TextTrim(v, kTrimBoth).str() + "'";
    }
    // Each record becomes one line ending in CR LF.
    return ext->Write(line + "\r\n");
  }
  // The values are taken before the other file's buffer is blanked: a column may read it.
  std::vector<std::string> values;
  for (const Column& c : columns) {
    ScratchScope scope;
    Val v = ColumnText(file, c);
    if (Status st = ValCheck(v)) return st;
    values.push_back(v.str());
  }
  // Blanking comes only after every value was read, and any column left unwritten below keeps that
  // blank.
  if (Status st = DataFileBlank(side.other, BlankKind::kPlain)) return st;
  int fields = DictFieldCount(side.other);
  // Fields are paired with values by position up to the shorter list: with 5 fields and 3 columns,
  // fields 4 and 5 stay blank.
  for (int f = 1; f <= fields && size_t(f) <= values.size(); ++f) {
    ScratchScope scope;
    if (Status st = DataFileWriteField(side.other, f, ValOf(values[size_t(f - 1)]))) return st;
  }
  Status st = DataFileInsert(side.other);
  // An insert status below kSerious counts as success, so such a record does not stop the export.
  return st >= kSerious ? st : kOk;
}

}  // namespace orv
