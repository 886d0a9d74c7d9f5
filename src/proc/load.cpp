// The procedure table.
#include "proc/load.h"

#include "core/appfolders.h"
#include "core/files.h"
#include "core/scratch.h"
#include "core/slots.h"
#include "core/status.h"
#include "expr/state.h"
#include "proc/compile.h"
#include "proc/run.h"
#include "proc/state.h"

namespace orv {

namespace {

// Records the status in the compiler area before reporting it, and names the file as the caller
// gave it rather than the resolved path.
Status NotFound(Val file) {
  ErrRecord(ErrMode::kFirst, kAreaExecCompiler, kFileNotFound, 0);
  return ErrReport(kFileNotFound, file, false);
}

Status CompileFile(Val path, Procedure* proc) {
  uint16_t f = FileOpen(path, kOpenReadOnly | kOpenQuiet);
  if (f >= kOpenFiles) return kFileNotFound;
  FileCloser closer(f);
  ProcCompiler compiler(proc);
  uint32_t lines = 0;
  Status st = FileEachLine(f, [&](Val line) {
    ++lines;
    return compiler.Line(line);
  });
  if (st == kStringTooLong || st == kOutOfMemory) {
    ErrRecord(ErrMode::kFirst, kAreaExecCompiler, st, 0);
    ScratchScope scope;
    return ErrReport(st, ValFormat(64, "line %u of the file is too long", lines + 1), true);
  }
  if (st) return st;
  // A file with no lines at all is reported as not found, like a missing one.
  if (lines == 0) return kFileNotFound;
  return compiler.Finish();
}

}  // namespace

Status ProcLoad(Val file, uint16_t* number) {
  ScratchScope scope;
  Val path = FindInFolders(SlotGet(kSlotGroupSettings, kSettingDefaultFolder), file);
  if (Status st = ValCheck(path)) return st;
  // An empty path means no folder held the file.
  if (path.empty()) return NotFound(file);
  auto proc = std::make_unique<Procedure>();
  proc->name = file.str();
  Status st = CompileFile(path, proc.get());
  // On any failure the unique_ptr frees the half-compiled procedure and the table stays unchanged.
  if (st == kFileNotFound) return NotFound(file);
  if (st) return ErrReport(st, ValConcat("File: "_v, file), true);
  return ProcAdd(std::move(proc), number);
}

Status ProcAdd(std::unique_ptr<Procedure> proc, uint16_t* number) {
  // The cap of 121 keeps every number, an index from 0 to 120, below the statuses that start at
  // 122.
  if (g_proc.table.size() >= kMaxProcedures) {
    ErrRecord(ErrMode::kFirst, kAreaExecCompiler, kInternal, 0);
    return ErrReport(kInternal, "procedure table full"_v, true);
  }
  g_proc.table.push_back(std::move(proc));
  *number = uint16_t(g_proc.table.size() - 1);
  return kOk;
}

Status ProcUnload(uint16_t number) {
  // A number of kCancelled or more is a status and is handed back unchanged. Erasing shifts every
  // later procedure's number down by one.
  if (number >= kCancelled) return number;
  if (number >= g_proc.table.size()) return kInternal;
  g_proc.table.erase(g_proc.table.begin() + number);
  return kOk;
}

uint16_t ProcNumber(const Procedure* proc) {
  for (size_t i = 0; i < g_proc.table.size(); ++i)
    if (g_proc.table[i].get() == proc) return uint16_t(i);
  return kNone;
}

Procedure* ProcFind(Val label) {
  // Searches from the newest, so an empty label picks the most recently loaded procedure; an empty
  // table gives nullptr.
  for (size_t i = g_proc.table.size(); i-- > 0;) {
    Procedure* p = g_proc.table[i].get();
    if (label.empty() || p->Label(label) >= 0) return p;
  }
  return nullptr;
}

}  // namespace orv
