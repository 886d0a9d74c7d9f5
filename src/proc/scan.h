// Record scans: a data file walked from a first key value to a last one, record by record,
// passing over the records that fail a condition. File scans, transfers and reports share
// them.
#ifndef ORVALE_PROC_SCAN_H
#define ORVALE_PROC_SCAN_H

#include <cstdint>
#include <string>

#include "core/status.h"
#include "core/val.h"
#include "data/datafile.h"

namespace orv {

// Where a scan stands. `position` is 0 or 1 while a record is current and 2 once the scan
// has ended; `step` is the status of the last action (122 when cancelled, 128 and more for
// a failing read or condition).
struct ScanState {
  uint16_t file = 0;
  int key = 0;  // 0: physical order
  Status position = kEndOfFile;
  Status step = kOk;
  int32_t record = -1;  // the current record in physical order
};

// Keeps the text of slot (9, 11), where a scan puts its condition, and puts it back at the
// end of its life, so that a scan nested in another's expressions leaves the outer one's
// condition in place.
class ScanConditionKeep {
 public:
  ScanConditionKeep();
  ~ScanConditionKeep();
  ScanConditionKeep(const ScanConditionKeep&) = delete;
  ScanConditionKeep& operator=(const ScanConditionKeep&) = delete;

 private:
  std::string saved_;
};

// The progress window of a long run, through the procedure layer's hooks: when `wanted`,
// one naming `what` is opened for `total` steps (or the one already open is used), and it
// is closed at the end by whoever opened it.
class ProgressWindow {
 public:
  ProgressWindow(bool wanted, Val what, uint32_t total);
  ~ProgressWindow();
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;
  // The routine scans call for each record visited (null without a window); 122 when the
  // user cancelled.
  ScanProgress step() const { return active_ ? Step : nullptr; }

 private:
  static Status Step(Val key);
  bool active_ = false;
  bool opened_ = false;
};

// Positions on the first record of `file` whose key `key` is at least `first` (empty: the
// first record) and that satisfies `condition` (empty: every record); a record beyond
// `last` (compared over the length of `last`; empty: no bound) ends the scan. Key 0, or a
// file opened without index, reads in physical order and ignores both bounds. `progress`
// is called with each record's key and may cancel (122). The condition goes to text slot
// (9, 11).
ScanState RecordScanStart(uint16_t file, int key, Val first, Val last, Val condition,
                          ScanProgress progress);
// Moves on to the next record that satisfies `condition`, ending beyond `last`.
void RecordScanNext(ScanState* scan, Val condition, Val last, ScanProgress progress);

}  // namespace orv

#endif  // ORVALE_PROC_SCAN_H
