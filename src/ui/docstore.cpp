// Result sets and document keys.
#include "ui/docstore.h"

#include <new>
#include <string>

#include "core/list.h"
#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "data/datafile.h"
#include "data/dict.h"
#include "data/fields.h"
#include "data/state.h"
#include "expr/execute.h"
#include "ui/screen.h"
#include "ui/screenparams.h"
#include "ui/state.h"

namespace orv {

namespace {

// Capacity is reserved in steps of this many record numbers, so the vector grows by 32 at a time
// rather than by the library's own rule.
constexpr uint16_t kSetGrowth = 32;

// The file's set, null when it holds none.
ResultSet* SetOf(uint16_t n) {
  Status st;
  DataFile* f = DataFileOpened(n, &st);
  // The file's selection is a 1-based index into the sets, with 0 meaning none; an out-of-range
  // value yields null.
  if (!f || !f->selection || f->selection > kResultSets) return nullptr;
  ResultSet& set = g_ui.docs.sets[f->selection - 1u];
  // A set that now belongs to another file yields null even though this file's selection still
  // points at it.
  return set.file == n ? &set : nullptr;
}

}  // namespace

Status ResultSetSearch(uint16_t file, int key, Val from, Val to, int32_t max, int mode,
                       Val condition) {
  uint16_t n = DataFileNumber(file);
  Status st;
  DataFile* f = n ? DataFileOpened(n, &st) : nullptr;
  if (!f) return n ? st : kDataOutBound;
  if (key < 1 || key > DictKeyCount(n)) return kDataError;
  // A file holds at most one set, so a new search needs ResultSetRelease first.
  if (SetOf(n)) return ErrReport(kDataOutBound, "result set in use"_v, false);
  ResultSet* set = nullptr;
  for (ResultSet& s : g_ui.docs.sets)
    if (!s.file) {
      set = &s;
      break;
    }
  if (!set) return ErrReport(kDataOutBound, "no free result set"_v, false);
  f->current_key = uint16_t(key);
  DataFileSnapshot before;
  // The record position is saved so a search that finds nothing can put it back.
  if ((st = DataFileSaveState(n, &before))) return st;
  ScratchScope scope;
  Val start = from;
  // For kSearchAfter, the last byte of `from` is raised by one, so "AB" becomes "AC" and the find
  // lands past every key beginning with "AB".
  if (mode == kSearchAfter && start.len) {
    std::string raised = start.str();
    raised.back() = char(uint8_t(raised.back()) + 1);
    start = ValCopy(ValOf(raised));
  }
  std::vector<int32_t> found;
  // An empty start scans from the first record.
  Status pos = start.len ? DataFileFind(n, key, start, kFindNext) : DataFileMove(n, kMoveFirst);
  if (pos >= kSerious) return pos;
  if (pos <= kNotFound) {
    int flags = kMoveNext;
    // A negative `max` means no limit; a `max` of 0 finds nothing and ends as kEndOfFile.
    while (max < 0 || found.size() < size_t(max)) {
      Status s = DataFileScan(n, flags, condition, to, nullptr);
      if (s >= kSerious) return s;
      // A serious status is returned, and any other nonzero status simply ends the scan.
      if (s) break;
      try {
        if (found.size() == found.capacity()) found.reserve(found.size() + kSetGrowth);
        found.push_back(int32_t(f->cur_rec));
      } catch (const std::bad_alloc&) {
        return kOutOfMemory;
      }
      // Only the first scan uses kMoveNext alone; each later one adds 0x80.
      flags = kMoveNext | 0x80;
    }
  }
  // With nothing found, no set is taken and the file's record is put back.
  if (found.empty()) {
    (void)DataFileRestoreState(n, before);
    return kEndOfFile;
  }
  set->file = uint8_t(n);
  set->records = std::move(found);
  // The stored selection is the set's index plus one, so sets[2] gives 3, which SetOf reverses.
  f->selection = uint16_t(set - g_ui.docs.sets.data() + 1);
  f->last_status = kOk;
  return kOk;
}

Status ResultSetRead(uint16_t file, int which, uint32_t i) {
  uint16_t n = DataFileNumber(file);
  ResultSet* set = n ? SetOf(n) : nullptr;
  if (!set || i >= set->records.size()) return kDataOutBound;
  return DataFileReadAt(n, set->records[i], which);
}

uint32_t ResultSetCount(uint16_t file) {
  ResultSet* set = SetOf(DataFileNumber(file));
  return set ? uint32_t(set->records.size()) : 0;
}

void ResultSetRelease(uint16_t file) {
  uint16_t n = DataFileNumber(file);
  // The file's selection is cleared even when it had no set.
  if (ResultSet* set = n ? SetOf(n) : nullptr) *set = ResultSet{};
  Status st;
  if (DataFile* f = n ? DataFileOpened(n, &st) : nullptr) f->selection = 0;
}

namespace {

// Whether the key's last part is the field N_LINE.
bool EndsWithLine(const KeyDef& kd, const FieldDef& nl) {
  const KeyPart& last = kd.parts.back();
  // The length test keeps kd.length - nl.length in DocumentKeyOf from going below zero.
  return last.offset + last.length == nl.end() && kd.length >= nl.length;
}

}  // namespace

Val DocumentKeyOf(uint16_t file, int key, Val ik, int line) {
  uint16_t n = DataFileNumber(file);
  if (!n) return ValError(kDataOutBound);
  if (key < 1) key = 1;
  ScratchScope scope;
  Val text = ""_v;
  // Each comma item of IK$ is trimmed, evaluated and appended; an empty IK$ leaves the key to come
  // from the current record.
  uint16_t items = ik.len ? ListCount(ik, ',') : 0;
  for (uint16_t i = 1; i <= items; ++i) {
    Val v = EvalText(TextTrim(ListField(ik, ',', i), kTrimBoth));
    if (Status st = ValCheck(v)) return ValError(st);
    text = ValConcat(text, v);
  }
  if (!text.len) text = DataFileKeyValue(n, key, kCurrent);
  if (Status st = ValCheck(text)) return ValError(st);
  const KeyDef* kd = nullptr;
  if (Status st = DictKey(n, key, &kd)) return ValError(st);
  int fno = DictFieldByName(n, "N_LINE"_v);
  if (fno < 0) return scope.Return(TextTrim(text, kTrimEnd));
  const FieldDef& nl = DictFile(n).fields[size_t(fno - 1)];
  if (!EndsWithLine(*kd, nl)) return scope.Return(text);
  // For example, a key of 20 bytes with an N_LINE of 4 gives a head of 16 bytes.
  uint16_t head_len = uint16_t(kd->length - nl.length);
  Val head = ValHead(text, head_len);
  // The whole document key: a shorter one would also be the beginning of other documents'.
  if (head.len < head_len) head = ValConcat(head, ValRepeat(" "_v, uint16_t(head_len - head.len)));
  if (line < 0) return scope.Return(head);
  Val number = line ? ValFormat(16, "%d", line) : Val();
  Val tail;
  if (Status st = g_data.hooks.format('N', nl.length, number, &tail)) return ValError(st);
  return scope.Return(ValConcat(head, tail));
}

Status DocumentKeyCheck(uint16_t file, int key) {
  uint16_t n = DataFileNumber(file);
  int fno = n ? DictFieldByName(n, "N_LINE"_v) : -1;
  // The condition also covers file number 0, for which fno is -1.
  if (fno <= 0) return kOk;
  if (key < 1) key = 1;
  const KeyDef* kd = nullptr;
  if (Status st = DictKey(n, key, &kd)) return st;
  if (EndsWithLine(*kd, DictFile(n).fields[size_t(fno - 1)])) return kOk;
  ScratchScope scope;
  return ErrReport(kIndexCmdError,
                   ValFormat(160,
                             "key %d of %s does not end with N_LINE: its lines cannot be "
                             "told apart",
                             key, DictFile(n).name.c_str()),
                   false);
}

Val DocumentKey(int line) {
  ScreenInst* inst = ScreenCurrent();
  if (!inst) return ValError(kScreenStructError);
  ScratchScope scope;
  // An index of 0 or less falls back to key 1, and that same number picks the IK$(n) parameter.
  int key = inst->index > 0 ? inst->index : 1;
  Val ik = TextTrim(ScreenParamValue(ValOf(inst->def->params), ValFormat(16, "IK$(%d)", key)),
                    kTrimBoth);
  return scope.Return(DocumentKeyOf(inst->file, key, ik, line));
}

}  // namespace orv
