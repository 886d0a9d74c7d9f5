// The commands of a maintenance window, search by key, the next index, fast find, the
// confirmation before losing changes and scanned codes.
#include <algorithm>
#include <string>
#include <vector>

#include "core/list.h"
#include "core/scratch.h"
#include "core/slotmap.h"
#include "core/slots.h"
#include "core/status.h"
#include "core/text.h"
#include "data/commands.h"
#include "data/datafile.h"
#include "data/dict.h"
#include "data/fields.h"
#include "data/save.h"
#include "expr/execute.h"
#include "expr/fieldconv.h"
#include "expr/sysvars.h"
#include "platform/focus.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "ui/accept.h"
#include "ui/fieldentry.h"
#include "ui/keys.h"
#include "ui/mant.h"
#include "ui/mantstate.h"
#include "ui/screenaction.h"
#include "ui/screenparams.h"
#include "ui/state.h"

namespace orv {

namespace {

constexpr uint16_t kWords[kMantCommandCount] = {0x0F01, 0x0F24, 0x0F16, 0x0000, 0x0F12, 0x0F20,
                                                0x0040, 0x0F00, 0x0D00, 0x0642, 0x0042, 0x00FF,
                                                0x0046, 0x00FF, 0x00FF, 0x00FF, 0x00FF, 0x00FF};
enum : uint16_t { kCmdNew = 1, kCmdSave = 8, kCmdDelete = 10 };
constexpr uint16_t kWordNew = 0x0F01;
constexpr uint16_t kMoves = 0x30;      // TOP, PRV, NXT, BOT
constexpr uint16_t kRefreshAll = 230;  // the file, ASSIGN$ and the change actions, forced
constexpr int16_t kKeyPgUp = 23, kKeyPgDn = 29;

DataFile* FileOf(const ScreenInst& inst) {
  Status st;
  return inst.file ? DataFileOpened(inst.file, &st) : nullptr;
}

Status LastStatus(const ScreenInst& inst) {
  DataFile* f = FileOf(inst);
  return f ? f->last_status : kEndOfFile;
}

Val Param(const ScreenInst& inst, Val name) {
  return TextTrim(ScreenParamValue(ValOf(inst.def->params), name), kTrimBoth);
}

void ShowError(Status st) {
  if (g_ui.hooks.show_error) g_ui.hooks.show_error(st);
}

// Gives field n the focus as the engine's own move: no ALARM$ check of the field left.
void Focus(ScreenInst& inst, uint16_t n) {
  if (!n) return;
  inst.current = n;
  (void)SysSet(kSysCurEdFld, int16_t(n));
  ScreenField* f = ScreenFieldOf(n);
  if (f && f->control && g_ui.ws) {
    platform::SetFocus(*g_ui.ws, f->control);
    platform::SendMessage(*g_ui.ws, f->control, platform::EM_SETSEL, 0, -1);
  }
}

// The editable fields of a mode, in tab order.
std::vector<uint16_t> ModeFields(const ScreenInst& inst, uint8_t mode) {
  std::vector<uint16_t> keys = MantKeyFields(inst, 0), first = MantKeyFields(inst, 1), out;
  auto in = [](const std::vector<uint16_t>& v, uint16_t n) {
    return std::find(v.begin(), v.end(), n) != v.end();
  };
  for (uint16_t f : FieldTabOrder(*inst.def))
    if (mode == 2 ? in(keys, f) : mode == 3 ? !in(keys, f) && !in(first, f) : true)
      out.push_back(f);
  return out;
}

// Whether the buffer's key differs from the saved record's key (key 1 or the current index).
bool KeyChanged(const ScreenInst& inst) {
  ScratchScope scope;
  for (int key : {1, int(inst.index)}) {
    Val now = DataFileKeyValue(inst.file, key, kCurrent);
    Val saved = DataFileKeyValue(inst.file, key, kSaved);
    if (now.ok() && saved.ok() && !ValEq(now, saved)) return true;
  }
  return false;
}

// Puts the saved record's key fields back into the buffer and the screen.
Status RestoreKey(ScreenInst& inst) {
  for (uint16_t n : MantKeyFields(inst, 1)) {
    ScratchScope scope;
    const ScreenField& f = *ScreenFieldOf(n);
    if (Status st = DataFileWriteField(inst.file, f.file_field,
                                       DataFileReadField(inst.file, f.file_field, kSaved)))
      return st;
  }
  std::vector<uint16_t> keys = MantKeyFields(inst, 1), index = MantKeyFields(inst, 0);
  keys.insert(keys.end(), index.begin(), index.end());
  return FieldsRefresh(kSourceFile, keys);
}

// The screen's values into the record buffer, for the fields of the screen's file.
Status ValuesToRecord(ScreenInst& inst) {
  for (uint16_t n = 1; n <= inst.def->fields.size(); ++n) {
    const ScreenField& f = inst.def->fields[n - 1u];
    if (f.status || !(f.flags & kFldOwnFile) || f.file != inst.file) continue;
    if (f.edit == kEditReadOnly || f.hidden) continue;
    ScratchScope scope;
    // Only a value that differs from the record's is written: a field whose stored form is
    // not the file's (a number's decimals, 4.2 read as 4.20) would otherwise count as a change.
    Val value = FieldValue(n);
    char type = f.type == 'P' ? 'A' : f.type;
    Val raw = DataFileReadField(inst.file, f.file_field, kCurrent);
    bool decimals = type >= '1' && type <= '9' && raw.ok() && TextTrim(raw, kTrimBoth).len;
    Val record = decimals ? DisplayToField(type, raw, f.storage) : FitToWidth(type, raw, f.storage);
    if (record.ok() && ValEq(record, value)) continue;
    if (Status st = DataFileWriteField(inst.file, f.file_field, value); st >= kSerious) return st;
  }
  return kOk;
}

// The record operation of a word: the save pipeline, then the move of its low byte.
Status Operate(ScreenInst& inst, uint16_t word) {
  ScratchScope scope;
  Status st = kOk;
  if (word >= 0x0100) st = MaintenanceSave(word, inst.file, Val(), Val(), Param(inst, "SAVED$"_v));
  uint16_t move = word & 0xFF;
  if (!st && move && move != 0xFF && move != 0x40) st = DataFileMove(inst.file, move);
  if (!st && (word & 1)) {
    Val on_read = ListField(ValOf(inst.def->set), ',', 2);
    if (on_read.len) {
      Val v = EvalText(on_read);
      if (Status e = ValCheck(v); e >= kSerious) return e;
    }
  }
  return st;
}

// Runs the command's word after the steps common to commands and Esc (4 to 7): the key check
// (a discarded key change leaves *word 0), the values into the buffer, the operation, its
// outcome shown and the fields refreshed.
Status Apply(ScreenInst& inst, uint16_t* word_io, bool check_key) {
  uint16_t& word = *word_io;
  if (check_key && inst.file && LastStatus(inst) < kEndOfFile && KeyChanged(inst)) {
    (void)MantTell("0024"_v, 0, false);
    if (Status st = RestoreKey(inst)) return st;
    word = 0;
  }
  if (inst.file)
    if (Status st = ValuesToRecord(inst)) return st;
  Status st = inst.file && word ? Operate(inst, word) : kOk;
  if (st >= 1 && st <= 121) (void)MantTell("0023"_v, uint16_t(st), false);
  if (st >= kSerious) {
    ShowError(st);
    return st;
  }
  uint16_t flags = !st && (word & kMoves) ? kRefreshAll
                   : (word & 1)           ? uint16_t(kSourceFile | kSourceAssign)
                                          : uint16_t(kSourceFile);
  if (Status r = FieldsRefreshRange(flags, 1, -1); r >= kSerious) return r;
  return st;
}

// PgUp or PgDn on a field whose change refreshes others (UPDFIELDS$) runs its change actions
// instead of the command, with bit 64 of _SCRSTAT set meanwhile: true when it did.
bool PageKeyOnUpdates(ScreenInst& inst, Status* st) {
  int16_t key = SysGet(kSysLastKey);
  const ScreenField* f = ScreenFieldOf(inst.current);
  if ((key != kKeyPgUp && key != kKeyPgDn) || !f || !f->updates.len) return false;
  int16_t scr = SysGet(kSysScrStat);
  (void)SysSet(kSysScrStat, int16_t(scr | kScrPageKey));
  ScratchScope scope;
  Val value = ValCopy(FieldValue(inst.current));
  *st = FieldStore(kStorePerform | kStoreUpdates | kStoreForce, inst.current, value);
  (void)SysSet(kSysScrStat, int16_t(SysGet(kSysScrStat) & ~kScrPageKey));
  return true;
}

}  // namespace

uint16_t MantCommandWord(uint16_t k) {
  return k >= 1 && k <= kMantCommandCount ? kWords[k - 1u] : 0x00FF;
}

std::vector<uint16_t> MantKeyFields(const ScreenInst& inst, int key) {
  std::vector<uint16_t> dict, out;
  if (!inst.file || DictKeyFields(inst.file, key ? key : inst.index, &dict)) return out;
  for (uint16_t d : dict)
    for (uint16_t n = 1; n <= inst.def->fields.size(); ++n) {
      const ScreenField& f = inst.def->fields[n - 1u];
      if (!f.status && f.file == inst.file && f.file_field == d) out.push_back(n);
    }
  return out;
}

void MantSetMode(ScreenInst& inst, uint8_t mode) {
  if (mode == inst.mode) return;
  inst.mode = mode;
  std::vector<uint16_t> fields = ModeFields(inst, mode);
  // A new record starts with the first field in tab order.
  bool keep = mode != 8 && std::find(fields.begin(), fields.end(), inst.current) != fields.end();
  if (fields.empty() || keep) return;
  Focus(inst, fields.front());
}

void MantModeFromField(ScreenInst& inst) {
  const ScreenDef& def = *inst.def;
  uint8_t keep = inst.mode & 8;
  uint16_t n = inst.current;
  std::vector<uint16_t> keys = MantKeyFields(inst, 0);
  uint8_t mode = 3;
  if (def.begin && n < def.begin)
    mode = 0;
  else if (def.begin && n == def.begin)
    mode = 1;
  else if (def.bounds_first && n > def.bounds_last)
    mode = 5;
  else if (def.bounds_first && n >= def.bounds_first)
    mode = 4;
  else if (std::find(keys.begin(), keys.end(), n) != keys.end())
    mode = 2;
  inst.mode = uint8_t(mode | keep);
}

Status MantCommand(ScreenInst& inst, uint16_t k) {
  uint16_t word = MantCommandWord(k);
  Status last = LastStatus(inst);
  bool as_new = k == kCmdSave && last != kOk;
  if (as_new) word = kWordNew;
  word &= uint16_t(~uint16_t(ScreenParamInt(ValOf(inst.def->params), "VOIDMODE%"_v, 0)));
  if (Status st; PageKeyOnUpdates(inst, &st)) return st >= kSerious ? st : kOk;
  if (k == kCmdDelete) {
    if (!MantTell("0025"_v, 0, true)) {
      MantSetMode(inst, 2);
      return kOk;
    }
    // Without a record read there is nothing to delete: the buffer may hold another record's
    // place after a search that found no exact key.
    if (last != kOk) {
      (void)MantTell("0023"_v, kBadKey, false);
      MantSetMode(inst, 2);
      return kOk;
    }
  } else if (last != kOk && (word & kSaveUpdate) == kSaveUpdate) {
    // No record was read: nothing can be taken back or updated. A save, or a move away from
    // a changed record, inserts it with the key typed; an unchanged one is not saved on a move.
    (void)ValuesToRecord(inst);
    bool insert = k == kCmdSave || DataFileChanged(inst.file);
    word = insert ? uint16_t(word & ~0x0200) : uint16_t(word & 0xFF);
  }
  Status st = Apply(inst, &word, k != kCmdDelete);
  if (st >= kSerious) return st;
  if (!st && (word & kMoves))
    MantSetMode(inst, 3);
  else
    MantSetMode(inst, k == kCmdNew || as_new ? 8 : 2);
  return kOk;
}

Status MantSearch(ScreenInst& inst) {
  ScratchScope scope;
  std::vector<uint16_t> keys = MantKeyFields(inst, 0);
  Val ik = Param(inst, ValFormat(16, "IK$(%d)", int(inst.index)));
  Val key = ""_v;
  if (ik.len) {
    key = EvalText(ik);
    if (Status st = ValCheck(key)) return st;
  } else {
    for (uint16_t n : keys) key = ValConcat(key, FieldValue(n));
    if (inst.index > 1 && keys.size() == 1) key = TextTrim(key, kTrimBoth);
  }
  if (!TextTrim(key, kTrimBoth).len) {
    MantNextIndex(inst);
    MantSetMode(inst, 2);
    return kOk;
  }
  Status outcome = DataFileFind(inst.file, inst.index, key, 0);
  if (outcome && outcome < kSerious) (void)DataFileFind(inst.file, inst.index, key, kFindNext);
  (void)SysSet(kSysIer, outcome);
  if (outcome >= kSerious) return outcome;
  if (outcome) {
    (void)MantTell("0023"_v, uint16_t(outcome), false);
    // The file stays positioned for browsing, but the buffer becomes a blank record carrying
    // the typed key, so that a save inserts it instead of changing the record found after it.
    (void)DataFileFind(inst.file, inst.index, key, kFindBlank);
    (void)DataFileKeep(inst.file, KeepDirection::kSave);
    if (DataFile* f = FileOf(inst)) f->last_status = kNotFound;
    if (Status st = FieldsRefreshRange(kSourceFile | kSourceAssign, 1, -1); st >= kSerious)
      return st;
    inst.mode = 0;
    MantSetMode(inst, 2);
    return kOk;
  }
  // The found record is shown, not written: its fields keep the file's own form.
  if (Status st = FieldsRefreshRange(kStoreEdit & ~kStoreRecord, 1, -1); st >= kSerious) return st;
  MantModeFromField(inst);
  return kOk;
}

void MantNextIndex(ScreenInst& inst) {
  uint16_t count = DictKeyCount(inst.file);
  if (!count) return;
  inst.index = int16_t(inst.index >= count ? 1 : inst.index + 1);
  DataFile* f = FileOf(inst);
  if (f && f->last_status == kOk) {
    ScratchScope scope;
    Val key = DataFileKeyValue(inst.file, inst.index, kSaved);
    if (key.ok()) (void)DataFileFind(inst.file, inst.index, key, 0);
  } else if (f) {
    f->current_key = uint16_t(inst.index);
  }
  std::vector<uint16_t> keys = MantKeyFields(inst, 0);
  if (!keys.empty()) Focus(inst, keys.front());
}

Status MantFastFind(ScreenInst& inst) {
  if (!inst.file) return kOk;
  ScratchScope scope;
  // One selection item per field of the file. Each has a screen-field target, which takes no
  // value: what is typed becomes the condition and never reaches the record being shown (nor
  // a variable named like the field).
  std::string list;
  uint16_t count = DictFieldCount(inst.file);
  for (uint16_t i = 1; i <= count; ++i) {
    const FieldDef* d = nullptr;
    if (DictField(inst.file, i, &d) || !d) continue;
    std::string name = DictFieldName(inst.file, i).str();
    if (!list.empty()) list += ',';
    list += "'" + name + ":':'" + d->type + std::to_string(d->length) + "':" + name + "{}==::_FF" +
            std::to_string(i) + "$";
  }
  AcceptRequest ask;
  ask.title = g_ui.hooks.message ? g_ui.hooks.message("0096"_v) : Val();
  ask.list = ValOf(list);
  Status st = AcceptCommand(ask);
  if (st == kCancelled) return kOk;
  if (st) return st;
  Val condition = SlotGet(kSlotAcceptCondition.group, kSlotAcceptCondition.item);
  if (!condition.ok() || !condition.len) return kOk;
  condition = ValCopy(condition);
  (void)SlotSet(kSlotScanCondition.group, kSlotScanCondition.item, condition);
  Status found = DataFileScan(inst.file, kMoveNext, condition, Val(), nullptr);
  if (found >= kSerious) return found;
  if (found) {
    (void)DataFileMove(inst.file, kMoveFirst);
    (void)MantTell("0023"_v, uint16_t(found), false);
    return FieldsRefreshRange(kSourceFile, 1, -1);
  }
  if (Status r = FieldsRefreshRange(kRefreshAll, 1, -1); r >= kSerious) return r;
  MantSetMode(inst, 3);
  return kOk;
}

Status MantConfirmLoss(ScreenInst& inst) {
  if (inst.mode < 3) return kOk;
  // Esc does not store the field being typed: what it shows counts as a change all the same.
  if (ScreenField* f = ScreenFieldOf(inst.current);
      f && f->control && g_ui.ws &&
      !(f->type == 'L' && platform::GetStyle(*g_ui.ws, f->control) & platform::BS_CHECKBOX)) {
    ScratchScope scope;
    std::string shown = platform::GetWindowText(*g_ui.ws, f->control);
    if (Status st = FieldStore(kStoreEdit, inst.current, ValOf(shown)); st >= kSerious) return st;
  }
  if (inst.file) (void)ValuesToRecord(inst);
  bool changed = (inst.file && DataFileChanged(inst.file)) || (inst.def->open_status & 0x8000);
  if (!changed) return kOk;
  if (!MantTell("0018"_v, 0, true)) return 1;
  // The record goes back to what was read, on the screen too, so that no later move saves the
  // edits the user chose to lose.
  if (inst.file) (void)DataFileKeep(inst.file, KeepDirection::kRestore);
  if (Status st = FieldsRefreshRange(kSourceFile, 1, -1); st >= kSerious) return st;
  return kOk;
}

}  // namespace orv
