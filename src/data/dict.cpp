// Dictionary lookups: files, fields, keys, companion-file paths and field references.
#include "data/dict.h"

#include "core/list.h"
#include "core/paths.h"
#include "core/scratch.h"
#include "core/status.h"
#include "core/tempfiles.h"
#include "core/text.h"
#include "data/state.h"

namespace orv {

namespace {

Dictionary& D() {
  return g_data.dict;
}

// Files are numbered from 1, so 0 and every number above the count are undefined; DictFile indexes
// without a check and relies on this test being made first.
bool FileDefined(uint16_t file) {
  return file >= 1 && file <= D().files.size();
}

// Reports kDataOutBound with "(File:n, Field:m)" as detail; the scratch scope bounds the formatted
// text to this call.
Status OutOfBound(uint16_t file, int item) {
  ScratchScope scope;
  return ErrReport(kDataOutBound, ValFormat(64, "(File:%u, Field:%d)", unsigned(file), item),
                   false);
}

}  // namespace

void DictClear() {
  D().files.clear();
  D().levels.clear();
  D().default_folder.clear();
  D().folders.clear();
  D().prefix.clear();
}

uint16_t DictFileCount() {
  return uint16_t(D().files.size());
}

// File n is element n - 1 of the table; the caller must already have checked n.
const FileDef& DictFile(uint16_t file) {
  return D().files[file - 1];
}

Status DictCheckField(uint16_t file, int field) {
  if (!FileDefined(file)) return OutOfBound(file, field);
  // A field of -1 asks only whether the file exists; any other field must lie in 1 to the field
  // count, so with 5 fields, field 6 or 0 is refused.
  if (field == -1) return kOk;
  if (field < 1 || size_t(field) > DictFile(file).fields.size()) return OutOfBound(file, field);
  return kOk;
}

uint16_t DictFileByName(Val name) {
  if (!name.ok()) return 0;
  if (name.empty()) {
    // An empty name stands for the current file from _CURFIL, given only when that number is
    // defined.
    int16_t cur = DataSys(sysvar::kCurFil);
    return FileDefined(uint16_t(cur)) ? uint16_t(cur) : 0;
  }
  ScratchScope scope;
  // FileLine stores names lower-cased unless _AUXSTAT bit 8 is set, so the wanted name is folded
  // the same way before comparing.
  Val wanted = DataSysBits(sysvar::kAuxStat, 8) ? name : TextCase(name, 0);
  for (size_t i = 0; i < D().files.size(); ++i)
    if (D().files[i].name == wanted.sv()) return uint16_t(i + 1);
  return 0;
}

Val DictFileNames() {
  std::string out;
  for (const FileDef& f : D().files) {
    // The address test puts a comma before every name but the first, even when the first name is
    // empty.
    if (!out.empty() || &f != &D().files[0]) out += ',';
    out += f.name;
  }
  return ValCopy(ValOf(out));
}

Val DictFilePath(uint16_t file, int kind) {
  if (!FileDefined(file)) return ValError(kDataOutBound);
  ScratchScope scope;
  const FileDef& f = DictFile(file);
  // A temp path is recorded in g_data.temp_names and does not depend on the file's definition.
  if (kind == kPathTemp) {
    Val path = TempPath(Val());
    if (path.ok()) g_data.temp_names.push_back(path.str());
    return scope.Return(path);
  }
  Val name = ValOf(f.name);
  // With _COMPAT bit 8 the base name is cut to 8 characters for every kind but the temp file.
  if (DataSysBits(sysvar::kCompat, 8)) name = ValHead(name, 8);
  if (kind == kPathLock) return scope.Return(name);
  // Kinds 2 to 6 are used directly as extension numbers; the index kind switches to extension 4
  // under _COMPAT bit 2.
  if (kind < kPathData || kind > kPathText) return scope.Return(ValError(kDataOutBound));
  int ext = kind;
  if (kind == kPathIndex && DataSysBits(sysvar::kCompat, 2)) ext = 4;
  Val folder = ValOf(f.folder.empty() ? D().default_folder : f.folder);
  return scope.Return(PathJoin(folder, PathWithExt(name, DataFileExt(uint16_t(ext)))));
}

uint16_t DictFieldCount(uint16_t file) {
  return FileDefined(file) ? uint16_t(DictFile(file).fields.size()) : 0;
}

uint32_t DictRecordLength(uint16_t file) {
  return FileDefined(file) ? DictFile(file).record_length : 0;
}

uint16_t DictKeyCount(uint16_t file) {
  return FileDefined(file) ? uint16_t(DictFile(file).keys.size()) : 0;
}

Status DictField(uint16_t file, int field, const FieldDef** out) {
  // A field below 1 is checked as field 0, so -1 cannot pass as a file-only check here and is
  // refused like 0.
  if (Status st = DictCheckField(file, field < 1 ? 0 : field)) return st;
  *out = &DictFile(file).fields[size_t(field - 1)];
  return kOk;
}

Val DictFieldName(uint16_t file, int field) {
  const FieldDef* f;
  if (Status st = DictField(file, field, &f)) return ValError(st);
  return ValOf(f->name);
}

int DictFieldByName(uint16_t file, Val name) {
  if (!FileDefined(file) || !name.ok()) return -1;
  const std::vector<FieldDef>& fields = DictFile(file).fields;
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].name == name.sv()) return int(i + 1);
  return -1;
}

Val DictFieldRef(uint16_t file, int field) {
  Val name = DictFieldName(file, field);
  if (!name.ok()) return name;
  // The extra 16 bytes hold the braces and the file number of up to five digits.
  return ValFormat(uint16_t(name.len + 16), "%.*s{%u}", int(name.len), name.ptr, unsigned(file));
}

Status DictKey(uint16_t file, int key, const KeyDef** out) {
  if (!FileDefined(file) || key < 1 || size_t(key) > DictFile(file).keys.size()) {
    ScratchScope scope;
    return ErrReport(kDataOutBound, ValFormat(64, "(File:%u, Key:%d)", unsigned(file), key), false);
  }
  *out = &DictFile(file).keys[size_t(key - 1)];
  return kOk;
}

uint16_t DictKeyLength(uint16_t file, int key, int parts) {
  const KeyDef* k;
  if (DictKey(file, key, &k)) return 0;
  // With parts of lengths 4 and 6, parts 1 gives 4 and parts 2 gives 10; 0, -1 or 3 give the
  // stored total of 10.
  if (parts <= 0 || size_t(parts) > k->parts.size()) return k->length;
  uint16_t len = 0;
  for (int i = 0; i < parts; ++i) len = uint16_t(len + k->parts[size_t(i)].length);
  return len;
}

Status DictKeyFields(uint16_t file, int key, std::vector<uint16_t>* fields) {
  const KeyDef* k;
  if (Status st = DictKey(file, key, &k)) return st;
  fields->clear();
  if (k->parts.empty()) {
    fields->push_back(1);
    return kOk;
  }
  const std::vector<FieldDef>& defs = DictFile(file).fields;
  for (const KeyPart& p : k->parts) {
    size_t i = 0;
    while (i < defs.size() && defs[i].end() <= p.offset) ++i;
    if (i == defs.size()) {
      ScratchScope scope;
      return ErrReport(kInternal, ValFormat(64, "(File:%u, Key:%d)", unsigned(file), key), false);
    }
    fields->push_back(uint16_t(i + 1));
  }
  return kOk;
}

uint16_t DictKeyByFirstField(uint16_t file, int field) {
  std::vector<uint16_t> fields;
  for (uint16_t k = 1; k <= DictKeyCount(file); ++k)
    if (!DictKeyFields(file, k, &fields) && fields[0] == field) return k;
  return 0;
}

int DictDateKey(uint16_t file) {
  std::vector<uint16_t> fields;
  for (uint16_t k = 1; k <= DictKeyCount(file); ++k) {
    if (DictKeyFields(file, k, &fields)) continue;
    if (DictFile(file).fields[fields[0] - 1].type == 'D') return k;
  }
  // Unlike DictKeyByFirstField, no match gives -1 rather than 0.
  return -1;
}

Val DictRelationText(uint16_t file) {
  return FileDefined(file) ? ValOf(DictFile(file).relations) : Val();
}

Status ParseFieldRef(Val text, uint16_t* file, uint16_t* field) {
  if (!text.ok()) return ValCheck(text);
  uint16_t open = TextFindChar(text, '{', kPlain);
  auto syntax = [&] {
    ScratchScope scope;
    return ErrReport(kSyntaxError, ValConcat("Field:"_v, text), false);
  };
  // The text must contain "{" and end with "}", e.g. "PRICE{2}" gives name "PRICE" and file text
  // "2".
  if (open == kNone || text.len < 2 || text.ptr[text.len - 1] != '}') return syntax();
  Val name = ValHead(text, open);
  Val ftext = ValSub(text, int16_t(open + 1), uint16_t(text.len - open - 2));
  uint16_t f;
  // Empty file text or text starting above '@' (letters among them) is taken as a file name, empty
  // meaning the current file; otherwise it is read as a number.
  if (ftext.empty() || ftext.at(0) > 64) {
    f = DictFileByName(ftext);
  } else {
    int16_t n = TextToInt(ftext);
    f = n > 0 ? uint16_t(n) : 0;
  }
  if (f == 0 || f > DictFileCount()) {
    ScratchScope scope;
    return ErrReport(kFileOutBound, ValConcat("Field:"_v, text), false);
  }
  // The name is first matched exactly against the field names and only then read as a number; a
  // result of 0 is a syntax error.
  int n = DictFieldByName(f, name);
  if (n < 0) n = TextToInt(name);
  if (n == 0) return syntax();
  if (Status st = DictCheckField(f, n)) return st;
  *file = f;
  *field = uint16_t(n);
  return kOk;
}

}  // namespace orv
