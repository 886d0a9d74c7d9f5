// The report definition: the dialogs that ask for a report's title, data file, limit fields,
// columns and template file, and the writing of the report (report/reportdef.h).
#include "shell/reportdefine.h"

#include <string>
#include <vector>

#include "core/appfolders.h"
#include "core/file_dialog.h"
#include "core/files.h"
#include "core/folders.h"
#include "core/list.h"
#include "core/paths.h"
#include "core/scratch.h"
#include "core/slotmap.h"
#include "core/slots.h"
#include "core/status.h"
#include "core/text.h"
#include "data/dict.h"
#include "expr/fieldconv.h"
#include "expr/sysvars.h"
#include "report/reportdef.h"
#include "shell/catalog.h"
#include "shell/msgbox.h"
#include "shell/state.h"
#include "ui/accept.h"
#include "ui/limits.h"

namespace orv {
namespace {

// The limit fields offered: the first eight fields of the file.
constexpr size_t kLimitFieldsOffered = 8;
// _AUXSTAT bit under which logical fields show as check boxes.
constexpr int16_t kAuxCheckBoxes = 16;

// The confirmed values of the last Accept, one text per field.
std::vector<std::string> AcceptValues(size_t fields) {
  ScratchScope scope;
  Val list = SlotGet(kSlotAcceptValues.group, kSlotAcceptValues.item);
  std::vector<std::string> out;
  // One field: its value is the whole list inside the quotes, whatever it holds.
  if (fields == 1) {
    out.push_back(list.len >= 2 ? std::string(list.sv().substr(1, list.len - 2u)) : "");
    return out;
  }
  for (size_t i = 1; i <= fields; ++i)
    out.push_back(TextUnquote(ListField(list, ',', uint16_t(i))).str());
  return out;
}

Status Ask(Val title, const std::string& list) {
  AcceptRequest r;
  r.title = title;
  r.list = ValOf(list);
  r.flags = kAcceptSizeFromFields;
  return AcceptCommand(r);
}

// 1. The title: an empty one ends the definition.
Status AskTitle(std::string* title) {
  ScratchScope scope;
  Val item = ListField(MessageText("0113"_v), ',', 1);
  if (Status st = Ask(ListField(MessageText("0022"_v), ',', 2), item.str())) return st;
  std::string t = AcceptValues(1).front();
  while (!t.empty() && t.back() == ' ') t.pop_back();
  *title = t;
  return title->empty() ? kCancelled : kOk;
}

// 2. The data file, chosen among the dictionary's.
Status AskFile(uint16_t* file) {
  std::vector<std::string> names;
  for (uint16_t n = 1; n <= DictFileCount(); ++n) names.push_back(DictFile(n).name);
  ScratchScope scope;
  size_t chosen = 0;
  if (names.empty() || Ui().Choose(MessageText("0085"_v).sv(), names, &chosen) != kOk)
    return kCancelled;
  *file = uint16_t(chosen + 1);
  return kOk;
}

// The key whose first part starts at the field: its number, 0 when none.
uint16_t KeyStartingAt(uint16_t file, const FieldDef& field) {
  const FileDef& f = DictFile(file);
  for (size_t k = 0; k < f.keys.size(); ++k)
    if (!f.keys[k].parts.empty() && f.keys[k].parts[0].offset == field.offset)
      return uint16_t(k + 1);
  return 0;
}

// 3. The limit fields: the ACBOUND$ list and the key of the first one.
Status AskLimits(uint16_t file, ReportDefinition* def) {
  const FileDef& f = DictFile(file);
  std::vector<LimitField> fields;
  for (size_t i = 0; i < f.fields.size() && i < kLimitFieldsOffered; ++i)
    fields.push_back(LimitField{f.fields[i].name, f.fields[i].type, f.fields[i].length});
  ScratchScope scope;
  int first = -1;
  if (Status st = LimitFieldsAsk(MessageText("0086"_v), MessageText("0080"_v), fields,
                                 &def->acbound, &first))
    return st;
  if (def->acbound.empty()) return kCancelled;
  def->index = KeyStartingAt(file, f.fields[size_t(first)]);
  return kOk;
}

// 4. The columns: a check box per field, all checked at first.
Status AskColumns(uint16_t file, std::string* columns) {
  const FileDef& f = DictFile(file);
  ScratchScope scope;
  // A check box starts with the word for yes, as a person would type it.
  std::string yes = TextTrim(FieldToDisplay('L', "1"_v, 1), kTrimBoth).str();
  std::string list;
  for (size_t i = 0; i < f.fields.size(); ++i)
    list += (i ? ",'" : "'") + f.fields[i].name + ":':'L1'::'" + yes + "'";
  bool boxes = SysTestBits(kSysAuxStat, kAuxCheckBoxes);
  if (Status st = SysSetBits(kSysAuxStat, kAuxCheckBoxes, true)) return st;
  Status st = Ask(MessageText("0096"_v), list);
  (void)SysSetBits(kSysAuxStat, kAuxCheckBoxes, boxes);  // as it was before the dialog
  if (st) return st;
  std::vector<std::string> checked = AcceptValues(f.fields.size());
  columns->clear();
  for (size_t i = 0; i < f.fields.size(); ++i) {
    if (checked[i] != "1") continue;
    if (!columns->empty()) *columns += ",";
    *columns += f.fields[i].name + "{" + std::to_string(file) + "}";
  }
  return columns->empty() ? kCancelled : kOk;
}

// A name without a folder goes to the data folder.
std::string InDataFolder(Val name) {
  ScratchScope scope;
  if (PathPart(name, kPartFolder).len) return name.str();
  return FolderFile(name, kFolderData).str();
}

// 5. The template file, in the save dialog of print templates (the run's dialog host).
Status AskTemplate(std::string* path) {
  ScratchScope scope;
  Val chosen = FileTypeDialog(true, 3 | kDialogRestoreFolder);
  if (!chosen.len) return kCancelled;
  *path = InDataFolder(chosen);
  return kOk;
}

// The application's report menu: where it is, else a new one in the data folder.
std::string MenuFile() {
  ScratchScope scope;
  Val name = ValConcat(ApplicationPrefix(), "report.ppn"_v);
  Val found = FindInFolders(FolderOfKind(kFolderData), name);
  return found.len ? found.str() : FolderFile(name, kFolderData).str();
}

Status Define() {
  ReportDefinition def;
  if (Status st = AskTitle(&def.title)) return st;
  if (Status st = AskFile(&def.file)) return st;
  if (Status st = AskLimits(def.file, &def)) return st;
  if (Status st = AskColumns(def.file, &def.columns)) return st;
  if (Status st = AskTemplate(&def.template_file)) return st;
  uint16_t number = 0;
  ScratchScope scope;
  return ReportDefineWrite(ValOf(MenuFile()), def, &number);
}

}  // namespace

Status ReportDefine() {
  Status st = Define();
  // Cancelling a dialog ends the definition without a word; an error is the task's, shown
  // by whoever ran it.
  if (st == kCancelled) return kOk;
  if (st < kSerious) MessageError(st);
  return st;
}

}  // namespace orv
