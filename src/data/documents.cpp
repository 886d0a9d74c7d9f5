// Documents: line keys, writing a line, deleting a document.
#include "data/documents.h"

#include <vector>

#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "data/commands.h"
#include "data/datafile.h"
#include "data/dict.h"
#include "data/fields.h"
#include "data/save.h"
#include "data/savegroup.h"
#include "data/state.h"

namespace orv {

namespace {

// Key 1 is the first key of the file, and the document code builds and reads its line keys by it.
constexpr Val kLineField = "N_LINE"_v;

// The field N_LINE, when key 1 ends with it; null otherwise.
const FieldDef* LineField(uint16_t n) {
  // This returns null in two cases: the file has no field by that name, or DictKey reports a
  // status for key 1.
  int fno = DictFieldByName(n, kLineField);
  const KeyDef* kd;
  if (fno < 0 || DictKey(n, 1, &kd)) return nullptr;
  const FieldDef& fd = DictFile(n).fields[size_t(fno - 1)];
  const KeyPart& last = kd->parts.back();
  // Two checks must both hold. The last key part must end exactly where N_LINE ends, so the
  // field's bytes are the tail of the key. The key must also be at least as long as the field, so
  // DocumentLineKey can subtract the field length without wrapping. Example: a key of 12 bytes
  // with N_LINE of 4 leaves 8 bytes of document key.
  return last.offset + last.length == fd.end() && kd->length >= fd.length ? &fd : nullptr;
}

Status DeleteLines(uint16_t n, Val document, Val option) {
  std::vector<int32_t> recs;
  // All records of key 1 whose key starts with the document are collected first, with no limit
  // (~size_t(0)). Only after that are they deleted one by one.
  if (Status st = DataFileKeyRun(n, 1, document, ~size_t(0), &recs)) return st;
  for (int32_t rec : recs) {
    // Each record is loaded into both the current and the saved buffer, because the delete save
    // works from those buffers.
    if (Status st = DataFileReadAt(n, rec, kCurrentAndSaved)) return st;
    if (Status st = DataFileSave(kSaveDelete, n, option, Val())) return st;
  }
  return DataFileRefresh(n);
}

}  // namespace

Val DocumentLineKey(uint16_t file, Val document, int line) {
  uint16_t n = DataFileNumber(file);
  const FieldDef* fd = n ? LineField(n) : nullptr;
  if (!fd) return ValError(kDataError);
  ScratchScope scope;
  // This is the document key's width. Example: key 1 of 12 bytes with N_LINE of 4 gives 8.
  uint16_t head_len = uint16_t(DictKeyLength(n, 1, 0) - fd->length);
  Val head = ValHead(document, head_len);
  // A short document key is padded with blanks, and a long one is cut by ValHead, so the head is
  // always exactly head_len bytes.
  if (head.len < head_len) head = ValConcat(head, ValRepeat(" "_v, uint16_t(head_len - head.len)));
  Val number = line ? ValFormat(16, "%d", line) : Val();
  Val tail;
  // The line number is formatted as an 'N' field of N_LINE's width, so the tail matches the stored
  // bytes.
  if (Status st = g_data.hooks.format('N', fd->length, number, &tail)) return ValError(st);
  // Only the finished key stays on the scratch stack; the intermediate values are released.
  return scope.Return(ValConcat(head, tail));
}

Status DocumentSaveLine(uint16_t file, int line, Val option) {
  uint16_t n = DataFileNumber(file);
  int fno = n ? DictFieldByName(n, kLineField) : -1;
  // If the file number does not resolve, DictCheckField supplies the status. A file without N_LINE
  // gives kDataError.
  if (fno < 0) return n ? kDataError : DictCheckField(file, -1);
  ScratchScope scope;
  Val number = line ? ValFormat(16, "%d", line) : Val();
  // N_LINE is written into the current record before the insert, so the saved record carries the
  // line number.
  if (Status st = DataFileWriteField(n, fno, number)) return st;
  return DataFileSave(kSaveInsert, n, option, Val());
}

Status DocumentDelete(uint16_t file, Val document, Val option) {
  uint16_t n = DataFileNumber(file);
  if (!n) return DictCheckField(file, -1);
  // An empty document key would be a prefix of every record.
  if (TextTrim(document, kTrimBoth).empty())
    return DataFileRefused(kDataError, n, "no document key");
  // The sync object's status is checked before any record is touched.
  DataFileSync sync(n);
  if (Status st = sync.status()) return st;
  // The whole document goes, or none of it.
  SaveGroup group;
  // The group's End receives the status of the whole run of deletes and decides its outcome.
  return group.End(DeleteLines(n, document, option));
}

}  // namespace orv
