// The procedure language's state: the table of loaded procedures, the command-handler chain,
// the hooks through which the window layer takes part in runs, and the bounds of a run.
//
// Everything lives in the one ProcState below; ProcReset unloads every procedure and
// ProcUnbind empties what other layers bound, so tests start each case from a fresh state.
#ifndef ORVALE_PROC_STATE_H
#define ORVALE_PROC_STATE_H

#include <cstdint>
#include <memory>
#include <vector>

#include "core/val.h"
#include "proc/chain.h"
#include "proc/procedure.h"

namespace orv {

// Loaded procedures beyond which loading gives 141: a procedure's number must stay below
// the statuses, which start at 122.
inline constexpr uint16_t kMaxProcedures = 121;
// Runs nested through CALL and EXEC$ beyond which a run gives 133 (PRCSTACKERROR).
inline constexpr uint16_t kMaxRunDepth = 64;
// GOSUB levels of one run beyond which GOSUB gives 133.
inline constexpr uint16_t kMaxGosubDepth = 64;

// The window layer's and the shell's part in a run. Each hook may be empty.
struct ProcHooks {
  // Between statements: processes pending window messages; 122 when the user asked to
  // cancel through the progress window, else 0.
  Status (*poll)() = nullptr;
  // Notes the windows open when a run starts, and closes the ones the run opened since
  // (the progress window and the procedure windows) when it ends.
  uint32_t (*windows_note)() = nullptr;
  Status (*windows_restore)(uint32_t note) = nullptr;
  // WAIT KEY: waits for one key and returns its key code (0xFFFF when no key can come).
  // Empty: the command is not available (163).
  uint16_t (*wait_key)() = nullptr;
  // The window commands of slot 2 (ACCEPT, BOUNDS, COLOR, LOCATE, MESSAGE, PRINT, READ,
  // WINMENU, WINOPEN, WINCLOSE, WINSELECT, WINPROG) once their arguments are checked.
  // Empty: they are not available (163).
  Status (*window_command)(uint16_t op, const CommandArgs& args) = nullptr;
  // SYSTEM with a viewer number: shows `argument` with the viewer of `kind` and does not
  // wait. Empty: the command is not available (163).
  Status (*open_with)(uint16_t kind, Val argument) = nullptr;
  // DEVICE: opens the device string (an empty one asks the user) as the current device; 122
  // when the user chose none, 168 when seven are open. DLOCATE, DPRINT (`raw`: the bytes as
  // they are) and ENDDEVICE act on the current device; 168 when there is none. Empty: the
  // device commands are not available (163).
  Status (*device_open)(Val text) = nullptr;
  Status (*device_move)(uint16_t line, uint16_t column) = nullptr;
  Status (*device_print)(Val text, bool raw) = nullptr;
  Status (*device_end)() = nullptr;
  // REPORT: `what` is "device,template" (or "device<text file"), then the document
  // conditions, an extra record condition and the flags. Empty: the command is not
  // available (163).
  Status (*report)(Val what, Val docsets, Val cond, int16_t flags) = nullptr;
  // DOCPRINT: the same without a report's parameters, with the last key value.
  Status (*docprint)(Val what, Val docsets, Val cond, Val last_key) = nullptr;
  // The progress window of long commands (FILESCAN with MODE 1, EXPORT and IMPORT with a
  // progress argument): opens one for `total` steps (0: not known) that names `what` (empty
  // for none; the window's title puts message "0016" before it) and returns true, or
  // returns false when one is open already; a step returns 122 when the user cancelled.
  // Empty: no window, nothing cancels.
  bool (*progress_open)(Val what, uint32_t total) = nullptr;
  Status (*progress_step)() = nullptr;
  void (*progress_close)() = nullptr;
  // EXPORT (direction 260) and IMPORT (261): runs the transfer of the external file `name`
  // with the flags of the direction and `flags`, with a progress window when `progress`.
  // Empty: the commands are not available (163).
  Status (*transfer)(uint16_t direction, Val name, uint16_t flags, bool progress) = nullptr;
  // STATSTEPS: the relational update passes of the screen the text describes (AcceptRun task
  // parameters). Empty: the command is not available (163).
  Status (*stat_steps)(Val screen) = nullptr;
};

struct ProcState {
  // The loaded procedures, in order of loading; a procedure's number is its index.
  std::vector<std::unique_ptr<Procedure>> table;
  CommandChain chain;
  ProcHooks hooks;
  // Runs in progress (CALL and EXEC$ nest them).
  uint16_t depth = 0;
  // With `bounded`, the statements that may still run, all runs together; when none is left
  // the run stops with 129, so that tests and fuzzing can run procedures that never end.
  bool bounded = false;
  uint64_t budget = 0;
};

extern ProcState g_proc;

// Unloads every procedure and puts the bounds back to their defaults; the command chain and
// the hooks stay as they are.
void ProcReset();
// Empties the command chain (commands give 148) and the hooks.
void ProcUnbind();

}  // namespace orv

#endif  // ORVALE_PROC_STATE_H
