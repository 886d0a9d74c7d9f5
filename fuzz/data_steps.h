// Steps on the data files of a loaded dictionary that several fuzz targets share: fill each
// field, insert, find by each key, scan, update, delete, close, and check what is left on the
// disk. Statuses that a hostile dictionary or data file may cause are accepted; a broken
// contract, a memory fault or a store that the engine's own check finds damaged is not.
//
// Statuses dropped with (void) are dropped on purpose: the input may make any of those calls
// fail, and the target looks for crashes and broken invariants, not for failures.
#ifndef ORVALE_FUZZ_DATA_STEPS_H
#define ORVALE_FUZZ_DATA_STEPS_H

#include <cstdint>
#include <string>
#include <vector>

#include "core/scratch.h"
#include "core/status.h"
#include "data/datafile.h"
#include "data/dict.h"
#include "data/exprbind.h"
#include "data/fields.h"
#include "data/state.h"
#include "data/store.h"
#include "data/validate.h"
#include "harness.h"

namespace orv {

// A fresh data layer bound to the expression language, reset again at the end.
struct FuzzData {
  FuzzData() {
    DataReset();
    DataBindExpression();
  }
  ~FuzzData() { DataReset(); }
  FuzzData(const FuzzData&) = delete;
  FuzzData& operator=(const FuzzData&) = delete;
};

// Fills every field of the open file's current record with a value made from `seed`, and
// checks that the record keeps its length.
inline void FuzzFillFields(uint16_t file, uint32_t seed) {
  uint16_t fields = DictFieldCount(file);
  for (int f = 1; f <= fields && f <= 64; ++f) {
    ScratchScope scope;
    const FieldDef* def;
    CHECK(DictField(file, f, &def) == 0);
    std::string value = std::to_string(seed * 7919u + unsigned(f));
    (void)DataFileWriteField(file, f, ValOf(value));
    Val back = DataFileReadField(file, f, kCurrent);
    if (back.ok()) CHECK(back.len <= 0xFFFF);
  }
  Val rec = DataFileRecord(file, kCurrent);
  CHECK(rec.ok() && rec.len == DictRecordLength(file));
}

// The open file's structures in memory are sound.
inline void FuzzValidate(uint16_t file) {
  Status st = DataFileValidate(file);
  if (st) fprintf(stderr, "invalid: %s\n", ErrDetail().str().c_str());
  CHECK(st == 0);
}

// Runs the open file through inserts, finds, moves, an update and a delete, validating its
// structures after each step. `seed` varies the values.
inline void FuzzRecordSteps(uint16_t file, uint32_t seed) {
  FuzzValidate(file);
  for (uint32_t i = 0; i < 3; ++i) {
    (void)DataFileMove(file, kMoveBlank);
    FuzzFillFields(file, seed + i);
    (void)DataFileInsert(file);
    FuzzValidate(file);
  }
  uint16_t keys = DictKeyCount(file);
  for (int k = 1; k <= keys && k <= 16; ++k) {
    ScratchScope scope;
    Val key = DataFileKeyValue(file, k, kCurrent);
    if (key.ok()) (void)DataFileFind(file, k, key, kFindNext);
    FuzzValidate(file);
  }
  uint32_t count = 0;
  (void)DataFileCount(file, Val(), Val(), Val(), &count);
  int moves = 0;
  for (Status st = DataFileMove(file, kMoveFirst); st == kFound && moves < 64;
       st = DataFileMove(file, kMoveNext))
    ++moves;
  FuzzValidate(file);
  if (DataFileMove(file, kMoveLast) == kFound) {
    FuzzFillFields(file, seed + 11);
    (void)DataFileUpdate(file);
    FuzzValidate(file);
    (void)DataFileDelete(file, 0x02);
    FuzzValidate(file);
  }
  int32_t found = 0;
  for (int32_t rec = 0; rec < 64 && DataFileScanNext(file, rec, 0x10, &found) == kFound;
       rec = found)
    if (found <= rec) break;
  FuzzValidate(file);
}

// Checks the file's data and index on the disk; it must be closed.
inline void FuzzCheckClosed(uint16_t file) {
  StorePaths paths;
  if (DataFilePaths(file, &paths)) return;
  const FileDef& def = DictFile(file);
  std::vector<std::string> problems;
  if (CheckStore(g_files.fs, def.record_length, def.keys, paths, &problems) != 0) return;
  if (!problems.empty()) {
    for (const std::string& p : problems) fprintf(stderr, "problem: %s\n", p.c_str());
    CHECK(problems.empty());
  }
}

}  // namespace orv

#endif  // ORVALE_FUZZ_DATA_STEPS_H
