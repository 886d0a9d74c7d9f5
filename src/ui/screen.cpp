// The stacks of screen definitions and open screens, and the controls of a screen.
#include "ui/screen.h"

#include <algorithm>
#include <cassert>

#include "core/list.h"
#include "core/scratch.h"
#include "core/slotmap.h"
#include "core/slots.h"
#include "core/status.h"
#include "core/text.h"
#include "data/datafile.h"
#include "data/dict.h"
#include "expr/sysvars.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "ui/controls.h"
#include "ui/fieldentry.h"
#include "ui/screenbuild.h"
#include "ui/screenkey.h"
#include "ui/screenparams.h"
#include "ui/state.h"
#include "ui/windows.h"

namespace orv {

namespace {

ScreenStacks& Stacks() {
  return g_ui.screens;
}

// Keeps the record of the instance's data file in the instance, so that it is there again
// when the instance becomes current.
void KeepRecord(ScreenInst& inst) {
  // Nothing is kept for an instance without a data file or with kInstUnchecked set. The record is
  // copied only when it has exactly the length of the instance's buffer, so the buffer's size
  // never changes.
  if (!inst.file || (inst.flags & kInstUnchecked)) return;
  Val rec = DataFileRecord(inst.file, 1);
  if (rec.ok() && rec.len == inst.record.size()) inst.record.assign(rec.ptr, rec.len);
}

// Compares without regard to case, for ASCII letters only: a to z are moved to upper case by
// subtracting 32, and every other byte is compared as it is. Example: "qty" equals "QTY".
bool SameName(Val a, Val b) {
  if (a.len != b.len) return false;
  for (uint16_t i = 0; i < a.len; ++i) {
    char x = char(a.at(i)), y = char(b.at(i));
    if (x >= 'a' && x <= 'z') x = char(x - 32);
    if (y >= 'a' && y <= 'z') y = char(y - 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

ScreenInst* ScreenCurrent() {
  ScreenStacks& s = Stacks();
  // A current index of -1, or one past the end, gives null.
  if (s.current < 0 || s.current >= int(s.insts.size())) return nullptr;
  return s.insts[size_t(s.current)].get();
}

ScreenField* ScreenFieldOf(uint16_t n) {
  ScreenInst* inst = ScreenCurrent();
  // Field numbers are 1-based and field n lives at fields[n - 1]. Both 0 and a number above the
  // field count give null.
  if (!inst || n == 0 || n > inst->def->fields.size()) return nullptr;
  return &inst->def->fields[n - 1u];
}

uint16_t ScreenCount() {
  return uint16_t(Stacks().insts.size());
}

uint16_t ScreenDefCount() {
  return uint16_t(Stacks().defs.size());
}

// The assert holds only in debug builds. Callers must pass a span that lies inside params.
Val ScreenItem(const ScreenDef& def, ParamSpan span) {
  assert(span.off + span.len <= def.params.size());
  return Val(def.params.data() + span.off, span.len);
}

uint16_t ScreenFieldByName(Val name) {
  ScreenInst* inst = ScreenCurrent();
  if (!inst) return 0;
  const std::vector<ScreenField>& fields = inst->def->fields;
  for (size_t i = 0; i < fields.size(); ++i) {
    // Each FD$ name is trimmed at both ends. A blank name never matches, and the first field that
    // matches wins, as a 1-based number.
    Val var = TextTrim(ScreenItem(*inst->def, fields[i].var), kTrimBoth);
    if (var.len && SameName(var, name)) return uint16_t(i + 1);
  }
  return 0;
}

int ScreenSelect(int n) {
  ScreenStacks& s = Stacks();
  // An out-of-range n, including -1, or the current instance itself changes nothing, and the
  // current index is returned. Before switching, the instance being left keeps its record, and the
  // key map system variable then follows the new current instance.
  if (n < 0 || n >= int(s.insts.size()) || n == s.current) return s.current;
  if (ScreenInst* left = ScreenCurrent()) KeepRecord(*left);
  s.current = n;
  (void)SysSet(kSysKeyMap, s.insts[size_t(n)]->def->keymap);
  return n;
}

Status ScreenClose(int n) {
  ScreenStacks& s = Stacks();
  if (n < 0) n = s.current;
  if (n < 0 || n >= int(s.insts.size())) return kScreenStructError;
  ScreenDef* def = s.insts[size_t(n)]->def;
  s.insts.erase(s.insts.begin() + n);
  // Instances above n shift down by one, so the current index follows them. Example: with
  // instances 0, 1 and 2 and current 2, closing 1 makes current 1, which is the same instance.
  // Closing the current instance 0 while others remain makes current 0, the next instance. Current
  // becomes -1 when none remain.
  if (s.current >= n) s.current = std::max(s.current - 1, s.insts.empty() ? -1 : 0);
  if (ScreenInst* now = ScreenCurrent()) (void)SysSet(kSysKeyMap, now->def->keymap);
  assert(def->uses > 0);
  // The definition is erased once its use count reaches zero. `def` is not touched after that.
  if (--def->uses == 0) {
    auto same = [def](const std::unique_ptr<ScreenDef>& d) { return d.get() == def; };
    s.defs.erase(std::remove_if(s.defs.begin(), s.defs.end(), same), s.defs.end());
  }
  GeometrySetSize(g_ui.geometry, 0, 0, false);
  return kOk;
}

// Everything is dropped at once: no record is kept and no key map is set.
void ScreenReset() {
  ScreenStacks& s = Stacks();
  s.insts.clear();
  s.defs.clear();
  s.current = -1;
}

Status ScreenInstanceOpen(ScreenDef* def) {
  ScreenStacks& s = Stacks();
  auto inst = std::make_unique<ScreenInst>();
  inst->def = def;
  inst->file = def->file;
  // INDEX% defaults to 1, and values below 1 are raised to 1.
  inst->index = std::max<int16_t>(1, ScreenParamInt(ValOf(def->params), "INDEX%"_v, 1));
  // Both value buffers start as def->total blanks. The record copies start as blanks the length of
  // the data file's record.
  inst->values.assign(def->total, ' ');
  inst->saved.assign(def->total, ' ');
  if (def->file) {
    inst->record.assign(DictRecordLength(def->file), ' ');
    inst->saved_record = inst->record;
  }
  inst->window = WinTop();
  ++def->uses;
  // This must run before the push, because afterwards ScreenCurrent would return the new instance
  // rather than the one being left.
  if (ScreenInst* left = ScreenCurrent()) KeepRecord(*left);
  s.insts.push_back(std::move(inst));
  s.current = int(s.insts.size()) - 1;
  // The window table records the screen its top window shows.
  if (int slot = WinTableSlot(g_ui.table, WinTop()); slot >= 0)
    g_ui.table.screen[slot] = int16_t(s.current);
  (void)SysSet(kSysKeyMap, def->keymap);
  ScreenCreateLabels(*def);
  return kOk;
}

void ScreenCreateLabels(const ScreenDef& def) {
  platform::Hwnd top = WinTop();
  if (!top || !g_ui.ws) return;
  for (const ScreenLabel& l : def.labels) (void)WinCreateLabel(top, l.row, l.col, l.text);
  if (def.has_caption) {
    ScratchScope scope;
    Val text = ValOf(def.caption);
    // The caption hook, when installed, can replace the caption text before it is set on the top
    // window.
    std::string caption = g_ui.hooks.caption ? g_ui.hooks.caption(text) : def.caption;
    (void)platform::SetWindowText(*g_ui.ws, top, caption);
  }
}

Status ScreenSetWin(uint16_t flags) {
  ScreenInst* inst = ScreenCurrent();
  if (!inst) return kScreenStructError;
  ScreenDef& def = *inst->def;
  def.win_flags = flags;
  // The flags are stored even for flag 1. Flag 1 creates no controls and returns the status of
  // clearing the menu line queue.
  if (flags & 1) return SlotClear(kMenuLineQueue);
  platform::Hwnd top = WinTop();
  inst->window = top;
  if (!top || !g_ui.ws) return kOk;
  const ScreenGeometry& g = UiGeometry();
  CellSize c = UiCell();
  // When bit 16 of kSysAuxStat is set, logical ('L') fields get a check box instead of an edit.
  bool boxes = SysTestBits(kSysAuxStat, 16);
  for (uint16_t n = 1; n <= def.fields.size(); ++n) {
    ScreenField& f = def.fields[n - 1u];
    // Fields inside the lines area are skipped. So are fields whose definition gave a non-zero
    // status when it was read.
    if (def.bounds_first && n >= def.bounds_first && n <= def.bounds_last) continue;
    if (f.status) continue;
    EditSpec spec;
    spec.type = f.type;
    // A field is read-only when its edit mode is kEditReadOnly, or when it is the field numbered
    // def.begin.
    spec.read_only = f.edit == kEditReadOnly || (def.begin && n == def.begin);
    spec.hidden = f.hidden;
    spec.check_box = boxes && f.type == 'L';
    // A width of 0 or less is raised to 1 character.
    spec.width = uint16_t(std::max<int16_t>(1, f.width));
    spec.max_len = f.input;
    f.control = WinCreateEdit(top, n, CellX(g, c, f.col), CellY(g, c, f.row), spec);
    // When creating a control fails, only that field is skipped; its control stays as
    // CreateControl returned it.
    if (!f.control) continue;
    KeyFilterInstall(f.control, spec.check_box ? kFilterCheckBox : kFilterEdit);
    FieldShow(n);
  }
  return kOk;
}

}  // namespace orv
