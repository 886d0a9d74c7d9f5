// Record scans in key order (through the data layer's scan) or in physical order.
#include "proc/scan.h"

#include "core/scratch.h"
#include "core/slotmap.h"
#include "core/slots.h"
#include "core/status.h"
#include "expr/execute.h"
#include "proc/state.h"

namespace orv {

ScanConditionKeep::ScanConditionKeep() {
  saved_ = SlotGet(kSlotScanCondition.group, kSlotScanCondition.item).str();
}

ScanConditionKeep::~ScanConditionKeep() {
  // The slot held this text before, so there is room for it again.
  (void)SlotSet(kSlotScanCondition.group, kSlotScanCondition.item, ValOf(saved_));
}

ProgressWindow::ProgressWindow(bool wanted, Val what, uint32_t total) {
  if (!wanted || !g_proc.hooks.progress_step) return;
  active_ = true;
  if (g_proc.hooks.progress_open) opened_ = g_proc.hooks.progress_open(what, total);
}

ProgressWindow::~ProgressWindow() {
  if (opened_ && g_proc.hooks.progress_close) g_proc.hooks.progress_close();
}

Status ProgressWindow::Step(Val) {
  return g_proc.hooks.progress_step();
}

namespace {

bool Indexed(uint16_t file, int key) {
  Status st;
  DataFile* f = DataFileOpened(file, &st);
  return f && key > 0 && f->store->has_index();
}

// Physical order: from the slot after `from` (or at it with `at`) to the first live record
// that satisfies the condition.
void PhysicalNext(ScanState* scan, int32_t from, bool at, Val condition, ScanProgress progress) {
  for (int32_t rec = from;;) {
    int32_t found = -1;
    Status st = DataFileScanNext(scan->file, rec, at ? 0 : 0x10, &found);
    at = false;
    if (st != kOk) {
      scan->position = kEndOfFile;
      scan->step = st == kEndOfFile ? kOk : st;
      return;
    }
    rec = found;
    scan->record = found;
    if (progress && progress(Val()) == kCancelled) {
      scan->step = kCancelled;
      return;
    }
    ScratchScope scope;
    st = EvalCondition(condition);
    if (st >= kCancelled) {
      scan->step = st;
      return;
    }
    if (st) {
      scan->position = kOk;
      scan->step = kOk;
      return;
    }
  }
}

// Key order: the data layer's scan, which tries the current record first unless `skip`.
void KeyedNext(ScanState* scan, bool skip, Val condition, Val last, ScanProgress progress) {
  Status st = DataFileScan(scan->file, kMoveNext | (skip ? 0x80 : 0), condition, last, progress);
  if (st == kFound) {
    scan->position = kOk;
    scan->step = kOk;
  } else if (st == kEndOfFile || st == kNotFound) {
    scan->position = kEndOfFile;
    scan->step = kOk;
  } else {
    scan->step = st;
  }
}

}  // namespace

ScanState RecordScanStart(uint16_t file, int key, Val first, Val last, Val condition,
                          ScanProgress progress) {
  ScanState scan;
  scan.file = file;
  scan.key = key;
  // A condition that does not fit the slot is still applied; the slot only tells others.
  (void)SlotSet(kSlotScanCondition.group, kSlotScanCondition.item, condition);
  Status st;
  DataFile* f = DataFileOpened(file, &st);
  if (!f) {
    scan.step = st;
    return scan;
  }
  if (!Indexed(file, key)) {
    scan.key = 0;
    PhysicalNext(&scan, 0, true, condition, progress);
    return scan;
  }
  if (first.empty()) {
    f->current_key = uint16_t(key);
    st = DataFileMove(file, kMoveFirst);
  } else {
    st = DataFileFind(file, key, first, kFindNext);
  }
  if (st != kFound && st != kNotFound) {
    scan.position = kEndOfFile;
    scan.step = st == kEndOfFile ? kOk : st;
    return scan;
  }
  KeyedNext(&scan, false, condition, last, progress);
  return scan;
}

void RecordScanNext(ScanState* scan, Val condition, Val last, ScanProgress progress) {
  if (scan->position >= kEndOfFile) return;
  if (scan->key == 0)
    PhysicalNext(scan, scan->record, false, condition, progress);
  else
    KeyedNext(scan, true, condition, last, progress);
}

}  // namespace orv
