// Column lists.
#include "transfer/columns.h"

#include "core/list.h"
#include "core/scratch.h"
#include "core/slotmap.h"
#include "core/slots.h"
#include "core/status.h"
#include "core/text.h"
#include "data/dict.h"
#include "data/fields.h"
#include "expr/execute.h"

namespace orv {

namespace {

// The field an item names: NAME, or NAME{...} of any file reference; 0 when none.
int FieldOf(uint16_t file, Val item) {
  // Only the part before the first brace is looked up. An item that has a brace but does not end
  // with "}" gives 0 even when its head names a field; for example "NAME{2" gives 0.
  uint16_t brace = TextFindChar(item, '{', kPlain);
  Val name = brace == kNone ? item : ValHead(item, brace);
  if (brace != kNone && item.ptr[item.len - 1] != '}') return 0;
  int field = DictFieldByName(file, TextTrim(name, kTrimBoth));
  return field > 0 ? field : 0;
}

Column FieldColumn(uint16_t file, int field) {
  Column c;
  c.kind = Column::kField;
  c.field = field;
  // Field numbers start at 1 and the dictionary's field vector at 0. Width, type and name come
  // from the dictionary's definition.
  const FieldDef& def = DictFile(file).fields[size_t(field - 1)];
  c.width = def.length;
  c.type = def.type;
  c.text = def.name;
  return c;
}

}  // namespace

Status ColumnsParse(uint16_t file, Val structure, bool import, std::vector<Column>* out) {
  out->clear();
  ScratchScope scope;
  Val list = TextTrim(structure, kTrimBoth);
  if (list.empty()) {
    // An empty list gives one column for each field, from 1 to the field count, in dictionary
    // order.
    for (int f = 1; f <= DictFieldCount(file); ++f) out->push_back(FieldColumn(file, f));
    return kOk;
  }
  uint16_t n = ListCount(list, ',');
  for (uint16_t i = 1; i <= n; ++i) {
    ScratchScope each;
    Val item = TextTrim(ListField(list, ',', i), kTrimBoth);
    uint16_t semi = TextFindChar(item, ';', kQuoteAware);
    // The "width;target" form applies only to imports, and only when the width text before the
    // quote-aware semicolon has at most three characters. For example, "10;NAME" has its semicolon
    // at 2.
    if (import && semi != kNone && semi <= 3) {
      Val target = TextTrim(ValTail(item, semi + 1u), kTrimBoth);
      int width = EvalInteger(ValCopy(ValHead(item, semi)));
      Column c;
      if (TextFindChar(target, '=', kQuoteAware) != kNone) {
        c.kind = Column::kAssign;
        c.text = target.str();
      } else if (int field = FieldOf(file, target)) {
        c = FieldColumn(file, field);
      } else {
        return ErrReport(kSyntaxError, target, true);
      }
      // The evaluated width replaces the dictionary width even for a field target, and a width of
      // zero or below becomes 0.
      c.width = uint16_t(width > 0 ? width : 0);
      out->push_back(c);
      continue;
    }
    // A field name is a field column in both directions. For an export, any other non-empty item
    // is an expression as wide as its own text ("A+B" gives 3). For an import, an unknown or empty
    // item is a syntax error naming the item.
    if (int field = FieldOf(file, item)) {
      out->push_back(FieldColumn(file, field));
    } else if (!import && !item.empty()) {
      Column c;
      c.kind = Column::kExpr;
      c.text = item.str();
      c.width = item.len;
      out->push_back(c);
    } else {
      return ErrReport(kSyntaxError, item, true);
    }
  }
  return kOk;
}

Status ColumnStore(uint16_t file, const Column& column, Val value) {
  if (column.kind == Column::kField) {
    bool numeric = CharInSet(kNumericTypes, column.type);
    // A blank value for a numeric field is stored as "0".
    if (numeric && TextTrim(value, kTrimBoth).empty()) value = "0"_v;
    return DataFileWriteField(file, column.field, value);
  }
  // Expression columns belong to exports, so storing one on import does nothing.
  if (column.kind != Column::kAssign) return kOk;
  // The assignment reads the column's value from the top of kFileSelectGroup. The pop runs whether
  // or not Execute failed, and its own status is dropped so that the assignment's status is
  // returned.
  if (Status st = SlotPush(kFileSelectGroup, value)) return st;
  Status st = Execute(ValOf(column.text));
  // The value pushed above is on top again once the assignment ran.
  (void)SlotPop(kFileSelectGroup);
  return st;
}

}  // namespace orv
