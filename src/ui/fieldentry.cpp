// Moving between the fields of the current screen, checking and storing their values.
#include "ui/fieldentry.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "core/list.h"
#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "data/fields.h"
#include "expr/execute.h"
#include "expr/fieldconv.h"
#include "expr/sysvars.h"
#include "platform/focus.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "ui/screen.h"
#include "ui/screenaction.h"
#include "ui/state.h"

namespace orv {

using namespace platform;

namespace {

// The type the conversions know the field by: a password is a text.
char ConvType(const ScreenField& f) {
  return f.type == 'P' ? 'A' : f.type;
}

// A field whose definition failed yields an error value carrying its status. Otherwise the result
// points `storage` bytes into `buffer` at value_off and is not a copy, so it stays valid only
// while the buffer is not resized.
Val Slice(const std::string& buffer, const ScreenField& f) {
  if (f.status) return ValError(f.status);
  assert(size_t(f.value_off) + f.storage <= buffer.size());
  return Val(buffer.data() + f.value_off, f.storage);
}

// PERFORM$ of the changed field, then (with kStoreUpdates) its UPDFIELDS$ fields refreshed and,
// following their own UPDFIELDS$ in turn, the fields that depend on them, each at most once.
Status ChangeActions(uint16_t flags, uint16_t n) {
  // The instance is kept so that, after PERFORM$, the code can tell whether the same screen is
  // still current.
  ScreenInst* inst = ScreenCurrent();
  const ScreenDef& def = *inst->def;
  const ScreenField& f = def.fields[n - 1u];
  if ((flags & kStorePerform) && f.perform.len) {
    ScratchScope scope;
    Status st = Execute(ScreenItem(def, f.perform));
    // Only a serious status from PERFORM$ stops here; lesser statuses go on to the UPDFIELDS$
    // refresh.
    if (st >= kSerious) return st;
    // What PERFORM$ ran may have closed or changed the screen: its fields are not refreshed.
    if (ScreenCurrent() != inst) return kOk;
  }
  if (!(flags & kStoreUpdates) || !f.updates.len) return kOk;
  // Indexed by field number, so slot 0 is unused. Marking the changed field first stops a chain
  // that leads back to it from refreshing it again.
  std::vector<bool> seen(def.fields.size() + 1, false);
  seen[n] = true;
  std::vector<uint16_t> queue = FieldsNamed(def, ScreenItem(def, f.updates));
  // A breadth-first walk. The queue grows while it is read, so an index is used instead of
  // iterators, which push_back would invalidate. Example: field 3 updates "5;7" and field 5
  // updates "7;3". The queue is 5,7; refreshing 5 pushes 7 again (not yet seen), and that
  // duplicate is skipped at the seen check; 3 is already seen.
  for (size_t i = 0; i < queue.size(); ++i) {
    uint16_t m = queue[i];
    if (seen[m]) continue;
    seen[m] = true;
    // Each dependent is refreshed from its ASSIGN$ and written to the record, but without
    // kStorePerform or kStoreUpdates. Its own PERFORM$ never runs, and its UPDFIELDS$ is followed
    // by this walk instead.
    if (Status st = FieldsRefresh(kSourceAssign | kStoreRecord, {m})) return st;
    const ScreenField& dep = def.fields[m - 1u];
    for (uint16_t next : FieldsNamed(def, ScreenItem(def, dep.updates)))
      if (!seen[next]) queue.push_back(next);
  }
  return kOk;
}

// Message 0017 "Parametros incorrectos para campo de pantalla%s" with the field's number.
Val RefreshFailure(uint16_t n) {
  // Without a message hook, or when the message failed or holds no "%s", the detail is only the
  // number, e.g. "12".
  Val number = ValFormat(8, "%u", unsigned(n));
  Val text = g_ui.hooks.message ? g_ui.hooks.message("0017"_v) : Val();
  if (!text.ok() || TextFindText(text, "%s"_v, kPlain) == kNone) return number;
  return TextReplace(text, "%s"_v, number, kPlain);
}

// Keeps the editable, shown, well-defined fields whose edit mode lies in lo..hi, ordered by edit
// mode. The stable sort keeps fields with equal modes in field-number order: fields 1..3 with
// modes 2,1,2 give 2,1,3.
std::vector<uint16_t> TabOrder(const ScreenDef& def, uint16_t lo, uint16_t hi) {
  std::vector<uint16_t> order;
  for (uint16_t n = 1; n <= def.fields.size(); ++n) {
    const ScreenField& f = def.fields[n - 1u];
    // A hidden field has no control: it never takes the focus, however many fields there are.
    if (f.edit == kEditReadOnly || f.hidden || f.status) continue;
    if (f.edit >= lo && f.edit <= hi) order.push_back(n);
  }
  std::stable_sort(order.begin(), order.end(), [&def](uint16_t a, uint16_t b) {
    return def.fields[a - 1u].edit < def.fields[b - 1u].edit;
  });
  return order;
}

}  // namespace

Val FieldValue(uint16_t n) {
  ScreenInst* inst = ScreenCurrent();
  ScreenField* f = ScreenFieldOf(n);
  if (!f) return ValError(kScreenStructError);
  return Slice(inst->values, *f);
}

Val FieldSavedValue(uint16_t n) {
  ScreenInst* inst = ScreenCurrent();
  ScreenField* f = ScreenFieldOf(n);
  if (!f) return ValError(kScreenStructError);
  return Slice(inst->saved, *f);
}

void FieldShow(uint16_t n) {
  ScreenField* f = ScreenFieldOf(n);
  // Nothing is shown for an unknown field, one without a control, one whose definition failed, or
  // when there is no window system.
  if (!f || !f->control || !g_ui.ws || f->status) return;
  ScratchScope scope;
  Val stored = FieldValue(n);
  // A checkbox on a logical field is checked only when the stored value starts with '1'. Its text
  // is the display form of "1" when checked and empty otherwise.
  if (GetStyle(*g_ui.ws, f->control) & BS_CHECKBOX && f->type == 'L') {
    bool on = stored.len && stored.at(0) == '1';
    SendMessage(*g_ui.ws, f->control, BM_SETCHECK, on ? 1 : 0);
    (void)SetWindowText(*g_ui.ws, f->control, on ? FieldToDisplay('L', "1"_v, 1).sv() : "");
    return;
  }
  Val shown = FieldToDisplay(ConvType(*f), stored, f->input);
  // Display texts lose their trailing blanks, except for type 'F', which keeps them.
  if (f->type != 'F') shown = TextTrim(shown, kTrimEnd);
  (void)SetWindowText(*g_ui.ws, f->control, shown.sv());
}

std::vector<uint16_t> FieldsNamed(const ScreenDef& def, Val item) {
  std::vector<uint16_t> out;
  ScratchScope scope;
  // Blanks become ';' so that both separate entries; the empty entries left by doubled separators
  // are skipped below.
  Val list = TextReplace(item, " "_v, ";"_v, kPlain);
  uint16_t count = ListCount(list, ';');
  for (uint16_t i = 1; i <= count; ++i) {
    Val name = TextTrim(ListField(list, ';', i), kTrimBoth);
    if (!name.len) continue;
    uint16_t n = 0;
    if (TextAllIn(name, "0123456789"_v))
      n = uint16_t(TextToInt(name));
    else
      n = ScreenFieldByName(name);
    // Entries outside 1..field count are dropped and duplicates are kept. With 10 fields, "3
    // NAME;;12" gives 3 and NAME's number, and 12 is dropped.
    if (n >= 1 && n <= def.fields.size()) out.push_back(n);
  }
  return out;
}

Val FieldSource(uint16_t flags, uint16_t n) {
  ScreenInst* inst = ScreenCurrent();
  ScreenField* f = ScreenFieldOf(n);
  if (!f) return ValError(kScreenStructError);
  if (f->status) return ValError(f->status);
  ScratchScope scope;
  const ScreenDef& def = *inst->def;
  Val v;
  bool from_file = false;
  // The first matching case wins. Example: kSourceAssign|kStoreRecord on a field with no ASSIGN$
  // that is bound to another file falls through to a read from that file.
  if (flags == 0) {
    v = FieldValue(n);
  } else if (flags & kSourceSaved) {
    v = FieldSavedValue(n);
  } else if ((flags & kSourceFile) && f->file && f->file == inst->file) {
    from_file = true;
  } else if ((flags & kSourceAssign) && f->assign.len) {
    v = EvalText(ScreenItem(def, f->assign));
  } else if (!(flags & kStoreRaw) && f->file && f->file != inst->file) {
    from_file = true;
  } else {
    v = FieldValue(n);
  }
  if (from_file)
    v = FitToWidth(ConvType(*f), DataFileReadField(f->file, f->file_field, 1), f->storage);
  // Any failure is reported with the field's number as detail, and the error value carries the
  // status ErrReport returns.
  if (!v.ok()) return ValError(ErrReport(ValCheck(v), RefreshFailure(n), false));
  return scope.Return(v);
}

Status FieldStore(uint16_t flags, uint16_t n, Val text) {
  ScreenInst* inst = ScreenCurrent();
  ScreenField* f = ScreenFieldOf(n);
  if (!f) return kScreenStructError;
  if (f->status) return f->status;
  if (Status st = ValCheck(text)) return st;
  ScratchScope scope;
  Val stored;
  // Raw storing needs both the caller's flag and the field's own kFldRaw.
  if ((flags & kStoreRaw) && (f->flags & kFldRaw)) {
    stored = FitToWidth('A', text, f->storage);
  } else {
    // A text already in its stored form (a refresh) reads the same through the conversion.
    stored = DisplayToField(ConvType(*f), text, f->storage);
  }
  if (Status st = ValCheck(stored)) return st;
  // The value is cut or padded to exactly `storage` bytes, so the comparison is exact and the copy
  // never runs past the field's slot.
  if (stored.len != f->storage) stored = FitToWidth('A', stored, f->storage);
  Val current = FieldValue(n);
  bool changed = (flags & kStoreForce) || !ValEq(stored, current);
  if (changed) std::copy(stored.begin(), stored.end(), inst->values.begin() + f->value_off);
  // The control is redrawn even when nothing changed, so it always shows the stored form of what
  // was typed.
  if (!f->hidden) FieldShow(n);
  if (!changed) return kOk;
  if ((flags & kStoreRecord) && (f->flags & kFldOwnFile))
    if (Status st = DataFileWriteField(f->file, f->file_field, stored); st >= kSerious) return st;
  // The change actions run only when the caller asks for one of them and the field has one of
  // them.
  if ((flags & (kStorePerform | kStoreUpdates)) && (f->flags & (kFldPerform | kFldUpdates)))
    return ChangeActions(flags, n);
  return kOk;
}

Status FieldsRefresh(uint16_t flags, const std::vector<uint16_t>& fields) {
  for (uint16_t n : fields) {
    ScratchScope scope;
    Val v = FieldSource(flags, n);
    if (Status st = ValCheck(v)) return st;
    // A value from the buffers or a data file is already in its stored form.
    bool stored_form = !(flags & kSourceAssign) || !ScreenFieldOf(n)->assign.len;
    Val text =
        stored_form ? FieldToDisplay(ConvType(*ScreenFieldOf(n)), v, ScreenFieldOf(n)->input) : v;
    if (Status st = FieldStore(flags, n, text)) return st;
  }
  return kOk;
}

Status FieldsRefreshRange(uint16_t flags, uint16_t first, int last) {
  ScreenInst* inst = ScreenCurrent();
  if (!inst) return kScreenStructError;
  // A negative `last` means the last field. A `last` past the count is bounded by the loop, and
  // field 0 is skipped there.
  uint16_t hi = last < 0 ? uint16_t(inst->def->fields.size()) : uint16_t(last);
  // Every field of the range is refreshed, read-only and hidden ones too, in tab order.
  const ScreenDef& def = *inst->def;
  std::vector<uint16_t> order;
  for (uint16_t n = first; n <= hi && n <= def.fields.size(); ++n)
    if (n >= 1 && !def.fields[n - 1u].status) order.push_back(n);
  std::stable_sort(order.begin(), order.end(), [&def](uint16_t a, uint16_t b) {
    return def.fields[a - 1u].edit < def.fields[b - 1u].edit;
  });
  return FieldsRefresh(flags, order);
}

int FieldStep(uint16_t from, int direction) {
  ScreenInst* inst = ScreenCurrent();
  if (!inst) return -1;
  const ScreenDef& def = *inst->def;
  // The step counts as inside the lines area only when `from` lies within
  // bounds_first..bounds_last.
  bool inside = def.bounds_first && from >= def.bounds_first && from <= def.bounds_last;
  uint16_t lo = 1, hi = uint16_t(def.fields.size());
  if (inside) {
    // The tab orders of the area's editable fields: its first or last field may be
    // read-only (edit mode 0), which is no bound.
    lo = 0x7FFF;
    // Starting with lo high and hi low means an area with no shown editable field ends with lo >
    // hi, which returns -1.
    hi = 1;
    for (uint16_t n = def.bounds_first; n <= def.bounds_last; ++n) {
      int16_t e = def.fields[n - 1u].edit;
      if (e <= 0 || def.fields[n - 1u].hidden) continue;
      lo = std::min<uint16_t>(lo, uint16_t(e));
      hi = std::max<uint16_t>(hi, uint16_t(e));
    }
    if (lo > hi) return -1;
  } else {
    // Outside the area, every editable field of the screen takes part, those of the lines area
    // included.
    hi = 0x7FFF;
  }
  std::vector<uint16_t> order = TabOrder(def, lo, hi);
  if (order.empty()) return -1;
  if (from == 0) return order.front();
  auto at = std::find(order.begin(), order.end(), from);
  // A `from` that takes no focus (read-only, hidden, failed) gives -1.
  if (at == order.end()) return -1;
  long i = (at - order.begin()) + direction;
  if (i >= 0 && i < long(order.size())) return order[size_t(i)];
  // Outside the area, stepping past either end gives -1. Inside it wraps: with an area order of
  // 4,5,6, a step of +1 from 6 gives i = 3 and returns 4.
  if (!inside) return -1;
  (void)SysSetBits(kSysScrStat, kScrWrapped, true);
  return i < 0 ? order.back() : order.front();
}

std::vector<uint16_t> FieldTabOrder(const ScreenDef& def) {
  return TabOrder(def, 1, 0x7FFF);
}

Status FieldGoto(uint16_t n) {
  ScreenInst* inst = ScreenCurrent();
  if (!inst || !ScreenFieldOf(n)) return kScreenStructError;
  // Only a move to a higher-numbered field, with some field current, runs the current field's
  // check. Backward moves and the first move go unchecked, and on a refusal the focus stays where
  // it was.
  if (inst->current && n > inst->current) {
    if (Status st = FieldCheck(inst->current)) {
      (void)ScreenAction(kActRefused);
      return st;
    }
  }
  FieldFocus(n);
  return kOk;
}

void FieldFocus(uint16_t n) {
  ScreenInst* inst = ScreenCurrent();
  ScreenField* f = ScreenFieldOf(n);
  if (!inst || !f) return;
  inst->current = n;
  (void)SysSet(kSysCurEdFld, int16_t(n));
  if (f->control && g_ui.ws) {
    // The focus is set only when it differs. The selection 0..-1 then selects the whole text.
    if (GetFocus(*g_ui.ws) != f->control) SetFocus(*g_ui.ws, f->control);
    SendMessage(*g_ui.ws, f->control, EM_SETSEL, 0, -1);
  }
}

Status FieldCheck(uint16_t n) {
  ScreenInst* inst = ScreenCurrent();
  ScreenField* f = ScreenFieldOf(n);
  if (!f) return kScreenStructError;
  if (!f->alarm.len) return kOk;
  ScratchScope scope;
  Val item = TextTrim(ScreenItem(*inst->def, f->alarm), kTrimBoth);
  // A leading quoted text is the message shown when the condition refuses the value.
  Val message;
  // When the opening quote has no closing one, the whole item, quote included, is evaluated as the
  // condition. Example: "Must be positive" X#>0 gives that message and the condition X#>0.
  if (item.len && IsQuoteChar(char(item.at(0)))) {
    uint16_t close = TextFindCharFrom(item, 1, char(item.at(0)), kPlain);
    if (close != kNone) {
      message = Val(item.ptr + 1, uint16_t(close - 1));
      item = TextTrim(ValTail(item, close + 1u), kTrimBoth);
    }
  }
  Status st = EvalCondition(item);
  // 1 passes and 0 is a refusal, whose detail is empty without a message. Any other status from
  // the evaluation is returned as it is.
  if (st == 1) return kOk;
  // The refusal names itself and then the condition's message: "Datos incorrectos: ...".
  if (st == 0)
    return ErrReport(kBadData, message.len ? ValJoin(StatusName(kBadData), ": "_v, message) : Val(),
                     false);
  return st;
}

}  // namespace orv
