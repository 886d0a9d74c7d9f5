// The current document's cells as indexed names of the expression language.
#include <algorithm>

#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "expr/state.h"
#include "ui/docstate.h"

namespace orv {

namespace {

constexpr Val kGridPrefix = "_GRID"_v;

// The column "_GRIDn" names (its sigil aside), 0 for another name.
uint16_t GridColumn(Val name) {
  if (name.len <= kGridPrefix.len ||
      !ValEq(TextCase(ValHead(name, kGridPrefix.len), 1), kGridPrefix))
    return 0;
  Val rest(name.ptr + kGridPrefix.len, uint16_t(name.len - kGridPrefix.len));
  if (rest.len && (rest.at(rest.len - 1) == '$' || rest.at(rest.len - 1) == '#'))
    rest = ValHead(rest, rest.len - 1u);
  // Only one to four digits pass, so the number always fits in 16 bits; for example "_GRID12$"
  // gives 12, while "_GRID0" gives 0, the same as any other name.
  if (!rest.len || rest.len > 4 || !TextAllIn(rest, "0123456789"_v)) return 0;
  return uint16_t(TextToInt(rest));
}

}  // namespace

// Reads only. A name that is not a grid column maps to the first non-expression column bound to
// the screen field with that name.
Val DocLinesHook(Val name, int16_t line, int mode) {
  ScreenInst* inst = ScreenCurrent();
  DocState* doc = DocStateOf(inst);
  if (!doc || mode != kHookRead) return ValError(kDataError);
  uint16_t column = GridColumn(name);
  if (!column) {
    uint16_t n = ScreenFieldByName(name);
    // The loop stops at the first match and stores a 1-based column number.
    for (size_t i = 0; n && i < doc->lines.columns.size() && !column; ++i)
      if (doc->lines.columns[i].kind != LinesColumn::kExpression &&
          doc->lines.columns[i].field == n)
        column = uint16_t(i + 1);
  }
  // An out-of-range column, such as _GRID9 in a five-column table, is a data error.
  if (!column || column > doc->lines.columns.size()) return ValError(kDataError);
  ScratchScope scope;
  return scope.Return(TextTrim(LinesCell(doc->lines, line, column), kTrimBoth));
}

}  // namespace orv
