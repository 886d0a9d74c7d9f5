// The document-type box: on the begin field (mode 1) a drop-down list of the DOCTYPETXT$ items
// one row below the field, in its column. The field itself stays read-only: the person picks
// its value with Up and Down (or PgUp and PgDn, or the mouse) and each pick is stored into it.
#include <algorithm>

#include "core/list.h"
#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "ui/cells.h"
#include "ui/combo.h"
#include "ui/docstate.h"
#include "ui/fieldentry.h"
#include "ui/screenparams.h"
#include "ui/state.h"

namespace orv {

namespace {

Val Types(const ScreenInst& inst) {
  return TextTrim(ScreenParamValue(ValOf(inst.def->params), "DOCTYPETXT$"_v), kTrimBoth);
}

// The item `k` (0-based) of the box into the field, as typed.
Status Store(ScreenInst& inst, const DocState& doc, int k) {
  ScratchScope scope;
  Val text = TextTrim(ListField(Types(inst), ',', uint16_t(k + 1)), kTrimBoth);
  ComboSetSel(doc.type_box, k);
  Status st = FieldStore(kStoreEdit, inst.current, text);
  if (st >= kSerious && g_ui.hooks.show_error) g_ui.hooks.show_error(st);
  return st >= kSerious ? st : kOk;
}

}  // namespace

Status DocTypeBoxOpen(ScreenInst& inst, DocState& doc) {
  if (inst.mode != 1 || doc.type_box >= 0) return kOk;
  ScratchScope scope;
  Val types = Types(inst);
  uint16_t count = types.len ? ListCount(types, ',') : 0;
  const ScreenField* f = ScreenFieldOf(inst.current);
  if (count < 2 || !f || !f->control) return kOk;
  const ScreenGeometry& g = UiGeometry();
  CellSize c = UiCell();
  doc.type_box = ComboCreate(doc.window, CellY(g, c, f->row + 1), CellX(g, c, f->col), types, true);
  if (doc.type_box < 0) return kOk;
  // The value the field holds is the item shown chosen.
  Val now = TextTrim(FieldValue(inst.current), kTrimBoth);
  for (uint16_t k = 1; k <= count; ++k) {
    ScratchScope each;
    if (ValEq(TextTrim(ListField(types, ',', k), kTrimBoth), now)) ComboSetSel(doc.type_box, k - 1);
  }
  return kOk;
}

Status DocTypeBoxStep(ScreenInst& inst, DocState& doc, int step) {
  if (doc.type_box < 0) return kOk;
  ScratchScope scope;
  int count = ListCount(Types(inst), ',');
  int now = ComboGetSel(doc.type_box);
  int k = now < 0 ? 0 : std::clamp(now + step, 0, count - 1);
  return k == now ? kOk : Store(inst, doc, k);
}

Status DocTypeBoxChosen(ScreenInst& inst, DocState& doc) {
  int k = ComboGetSel(doc.type_box);
  if (k < 0) return kOk;
  Status st = Store(inst, doc, k);
  // A pick with the mouse hands the keyboard back to the field.
  FieldFocus(inst.current);
  return st;
}

void DocTypeBoxClose(DocState& doc) {
  if (doc.type_box < 0) return;
  ComboDestroy(doc.type_box);
  doc.type_box = -1;
}

}  // namespace orv
