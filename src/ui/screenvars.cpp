// The screen's fields as variables of the expression language.
#include "core/scratch.h"
#include "core/status.h"
#include "expr/fixed.h"
#include "expr/numtext.h"
#include "expr/state.h"
#include "expr/tokens.h"
#include "ui/fieldentry.h"
#include "ui/screen.h"

namespace orv {

Val ScreenNameHook(Val name, int mode) {
  uint16_t n = ScreenFieldByName(name);
  if (!n) return ValError(kDataError);
  ScreenField* f = ScreenFieldOf(n);
  if (mode == kHookWrite) {
    // The value to store is on top of the scratch stack: a number for a numeric name.
    ScratchScope scope;
    Val v = ScratchTop();
    if (NameKind(name) != kKindText) v = NumberToText(NumberOf(v), g_expr.precis);
    if (Status st = FieldStore(kStoreRecord, n, v)) return ValError(st);
    return FieldValue(n);
  }
  Val v = mode == kHookSaved ? FieldSavedValue(n) : FieldValue(n);
  if (v.ok() && f->type == 'L' && (v.empty() || v.at(0) == ' ')) return "0"_v;
  return v;
}

}  // namespace orv
