// The FileTrans, Reorg and Copy tasks.
#include "transfer/tasks.h"

#include <string>

#include "core/appfolders.h"
#include "core/file_dialog.h"
#include "core/folders.h"
#include "core/hostpath.h"
#include "core/list.h"
#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "data/datafile.h"
#include "data/dict.h"
#include "data/reorg.h"
#include "expr/execute.h"
#include "expr/sysvars.h"
#include "platform/chooser.h"
#include "proc/scan.h"
#include "proc/state.h"
#include "transfer/copy.h"
#include "transfer/dialogs.h"
#include "transfer/flags.h"
#include "transfer/params.h"
#include "transfer/run.h"
#include "transfer/saved.h"
#include "ui/state.h"
#include "ui/windows.h"

namespace orv {

namespace {

inline constexpr int16_t kAuxCheckBoxes = 16;

// The data file a text names: a number, or a data file's name; 0 when none.
uint16_t FileNamed(Val text) {
  Val t = TextTrim(text, kTrimBoth);
  if (t.empty()) return 0;
  if (TextAllIn(t, "0123456789"_v)) {
    int n = TextToInt(t);
    return n >= 1 && n <= DictFileCount() ? uint16_t(n) : 0;
  }
  return DictFileByName(t);
}

// The data file of a task's first or second parameter, chosen in "0085" when not named.
Status TaskFile(Val text, uint16_t* file) {
  Val named = TextTrim(text, kTrimBoth);
  *file = named.empty() ? ChooseDataFile() : FileNamed(named);
  if (*file) return kOk;
  return named.empty() ? kCancelled : ErrReport(kDataError, named, true);
}

// A step of a copy or reorganisation in the progress window.
Status CopyStep(uint64_t, uint64_t) {
  return g_proc.hooks.progress_step();
}

// A reorganisation that has begun is finished, so that the file is never left as a work
// copy: its progress window only shows how far it is.
Status ReorgStep(uint64_t, uint64_t) {
  (void)g_proc.hooks.progress_step();
  return kOk;
}

// The columns of an export or import: one check box per field, all ticked; the ticked
// ones become STRUCT$ (empty when all are).
Status AskColumns(uint16_t file) {
  ScratchScope scope;
  const FileDef& def = DictFile(file);
  std::string list;
  for (const FieldDef& f : def.fields) list += (list.empty() ? "'" : ",'") + f.name + ":':'L1'::1";
  std::string values;
  {
    // Logical fields as check boxes for this dialog (setting a bit of a system integer
    // cannot fail).
    bool boxes = SysTestBits(kSysAuxStat, kAuxCheckBoxes);
    (void)SysSetBits(kSysAuxStat, kAuxCheckBoxes, true);
    Status st = AskFields(TransferMessage("0096"_v), ValOf(list), &values, nullptr);
    (void)SysSetBits(kSysAuxStat, kAuxCheckBoxes, boxes);
    if (st) return st;
  }
  std::string chosen;
  size_t ticked = 0;
  for (uint16_t i = 1; i <= def.fields.size(); ++i) {
    if (!DialogTicked(values, i)) continue;
    chosen += (chosen.empty() ? "" : ",") + def.fields[i - 1u].name;
    ++ticked;
  }
  if (!ticked) return kCancelled;
  return TransferParamSet(kParStruct, ticked == def.fields.size() ? Val() : ValOf(chosen));
}

// The update expression of a rewrite, starting from the task's proposal: WREXP$.
Status AskUpdate(Val proposal) {
  ScratchScope scope;
  std::string list = TransferMessage("0100"_v).str();
  Val start = TextTrim(proposal, kTrimBoth);
  if (start.len) {
    Val v = EvalText(start);
    Val quoted = TextQuote(v.ok() ? v : start, '\'');
    if (quoted.ok()) list += "::" + quoted.str();
  }
  std::string values;
  if (Status st = AskFields(TransferMessage("0099"_v), ValOf(list), &values, nullptr)) return st;
  return TransferParamSet(kParWrExp, DialogValue(values, 1));
}

// The relational update type of UPDATE and EXTERNFILE transfers: TRIGGER$ when not 0.
Status AskTrigger() {
  std::string values;
  if (Status st = AskFields(TransferMessage("0087"_v), TransferMessage("0094"_v), &values, nullptr))
    return st;
  ScratchScope scope;
  Val type = TextTrim(DialogValue(values, 1), kTrimBoth);
  return TextToInt(type) ? TransferParamSet(kParTrigger, type) : kOk;
}

// The questions of FileTrans before the transfer runs.
Status AskOptions(uint16_t file, uint16_t flags, Val proposal) {
  if (flags & kTrExternFile)
    if (Status st = AskColumns(file)) return st;
  if (!(flags & (kTrUpdate | kTrExternFile | kTrDeleting | kTrIndexChk)))
    if (Status st = AskUpdate(proposal)) return st;
  if (flags & (kTrUpdate | kTrExternFile))
    if (Status st = AskTrigger()) return st;
  // Not saving is no reason not to run.
  (void)TransferSave(flags);
  return kOk;
}

// The folder of a backup, chosen starting from the application's backup folder.
Status AskBackupFolder(std::string* folder) {
  if (!g_ui.ws) return kCancelled;
  ScratchScope scope;
  Val start = FolderOfKind(kFolderBackRel);
  if (Status st = FolderCreatePath(start)) return st;
  std::string host;
  if (Status st = HostPath(start, &host)) return st;
  Val title = ValConcat(TransferMessage("0049"_v), " Copy"_v);
  return platform::ChooseFolder(*g_ui.ws, WinTop(), title.sv(), host, folder);
}

Status Copy(int mode, Val where) {
  std::string asked;
  if (mode == 0) {
    if (where.empty()) {
      if (Status st = AskBackupFolder(&asked)) return st;
      where = ValOf(asked);
    }
    ProgressWindow window(true, where, 0);
    return BackupDataFiles(where, window.step() ? CopyStep : nullptr);
  }
  if (where.empty()) {
    where = FileDialog(false, Val(), "*.*"_v, Val());
    if (!where.ok() || where.empty()) return kCancelled;
  }
  return RestoreDataFile(where);
}

}  // namespace

Status FileTransTask(uint32_t, Val params) {
  ScratchScope scope;
  TransferParamsClear();
  uint16_t flags = uint16_t(EvalInteger(ValCopy(TextTrim(ListField(params, ',', 1), kTrimBoth))));
  if (flags == 0) return TransferPredefined(TextTrim(ListField(params, ',', 2), kTrimBoth));
  bool batch = (flags & kTrBatchMode) != 0;
  if (batch && (flags & kTrExternFile))
    return ErrReport(kDataError, "FileTrans: an external file is chosen in its dialogs"_v, true);
  Val named = TextTrim(ListField(params, ',', 2), kTrimBoth);
  if (batch && named.empty()) return ErrReport(kDataError, "FILE"_v, true);
  uint16_t file = 0;
  if (Status st = TaskFile(named, &file)) return st;
  if (Status st = TransferParamSet(kParFile, ValFormat(8, "%u", unsigned(file)))) return st;
  Val index_text = TextTrim(ListField(params, ',', 3), kTrimBoth);
  int index = index_text.empty() ? (batch ? 1 : ChooseIndex(file)) : EvalInteger(index_text);
  if (index < 1 || index > DictKeyCount(file))
    return index_text.empty() ? kCancelled : ErrReport(kDataError, index_text, true);
  if (Status st = TransferParamSet(kParIndex, ValFormat(8, "%d", index))) return st;
  if (!batch) {
    if (Status st = TransferParamSet(kParAcBound, ValFormat(16, "%d{},%d{}", index, index)))
      return st;
    if (Status st = AskOptions(file, flags, ListField(params, ',', 6))) return st;
  }
  Status st = TransferRun(Val(), flags, false);
  // "No hay datos" was shown as information: the task did what it was asked.
  return st == kNoData && !batch ? Status(kOk) : st;
}

Status ReorgTask(uint32_t, Val params) {
  uint16_t n = 0;
  if (Status st = TaskFile(ListField(params, ',', 1), &n)) return st;
  Status st;
  bool was_open = DataFileOpened(n, &st) != nullptr;
  uint8_t mode = was_open ? DataFileOpened(n, &st)->mode : 0;
  if (was_open && (st = DataFileClose(n))) return st;
  {
    ScratchScope scope;
    ProgressWindow window(true, ValOf(DictFile(n).name), 0);
    st = DataFileReorg(n, window.step() ? ReorgStep : nullptr);
  }
  if (was_open) {
    Status reopened = DataFileOpen(n, mode);
    if (!st) st = reopened;
  }
  if (!st) ShowOutcome(kOk);
  return st;
}

Status CopyTask(uint32_t, Val params) {
  ScratchScope scope;
  int mode = TextToInt(ListField(params, ',', 1));
  if (mode == 2) return ErrReport(kFeatureRemoved, "Copy 2"_v, true);
  if (mode != 0 && mode != 1) return kOk;
  Val folder = ValCopy(FolderCurrent());
  Status st = Copy(mode, TextUnquote(TextTrim(ListField(params, ',', 2), kTrimBoth)));
  // Back to the folder the task started in, which exists.
  (void)FolderChange(folder);
  if (!st) ShowOutcome(kOk);
  return st;
}

}  // namespace orv
