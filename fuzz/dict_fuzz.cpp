// Fuzz target: dictionaries with includes, dictionaries loaded while files are open, and
// structures defined at run time, each followed by work on the data files they define.
//
// Input: byte 0 picks the steps (bit 0: open every file before loading more, bit 1: load
// CCDICC.DAT, bit 2: define a structure, bit 3: open files exclusively); the rest is five
// pieces separated by lines "==": AADICC.DAT, AAREL.DAT, BBDICC.DAT (for "01*$*00BB"
// includes), CCDICC.DAT, and a structure as three lines (name, fields, keys). Each input
// runs over a fresh engine and data layer on the in-memory file system. Beyond the
// sanitizers the target checks: every field of every file lies within its record, and every
// key part too once the file is open; a record keeps its length; each file's data and index
// pass the store check after closing (unless two files name the same data file); nothing
// leaks.
//
// Statuses dropped with (void) are dropped on purpose: the input may make any of those calls
// fail, and the target looks for crashes and broken invariants, not for failures.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/status.h"
#include "data/datafile.h"
#include "data/dict.h"
#include "data_steps.h"
#include "harness.h"

namespace {

using namespace orv;

// Every field lies within the record. A key may reach beyond it: opening refuses the file.
void CheckLayout() {
  for (uint16_t f = 1; f <= DictFileCount(); ++f) {
    const FileDef& def = DictFile(f);
    for (const FieldDef& fd : def.fields) CHECK(fd.end() <= def.record_length);
    for (const KeyDef& k : def.keys) CHECK(k.parts.size() <= kMaxKeyParts);
  }
}

// An open file's keys lie within its record.
void CheckOpenKeys(uint16_t f) {
  const FileDef& def = DictFile(f);
  for (const KeyDef& k : def.keys)
    for (const KeyPart& p : k.parts) CHECK(uint32_t(p.offset) + p.length <= def.record_length);
}

void OpenAll(uint8_t mode, uint32_t seed) {
  for (uint16_t f = 1; f <= DictFileCount(); ++f) {
    if (DataFileOpen(f, mode) != 0) continue;
    CheckOpenKeys(f);
    FuzzRecordSteps(f, seed + f);
  }
}

// Closes every open file, then checks those that no other file of the dictionary shares:
// two files may name the same data file with different layouts, which no check can match.
void CloseAll() {
  std::vector<uint16_t> closed;
  std::map<std::string, int> users;
  for (uint16_t f = 1; f <= DictFileCount(); ++f) {
    StorePaths paths;
    if (DataFilePaths(f, &paths) == 0) ++users[paths.data];
    Status st;
    if (DataFileOpened(f, &st) && DataFileClose(f) == 0) closed.push_back(f);
  }
  for (uint16_t f : closed) {
    StorePaths paths;
    if (DataFilePaths(f, &paths) == 0 && users[paths.data] == 1) FuzzCheckClosed(f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 16384) return 0;
  FuzzEngine engine(256);
  FuzzData data_layer;
  std::vector<std::string> parts = InputPieces(data, size, 5);
  engine.fs.Put("/app/AADICC.DAT", parts[0]);
  if (!parts[1].empty()) engine.fs.Put("/app/AAREL.DAT", parts[1]);
  engine.fs.Put("/app/BBDICC.DAT", parts[2]);
  engine.fs.Put("/app/CCDICC.DAT", parts[3]);
  const uint8_t mode = (data[0] & 8) ? kModeExclusive : 0;

  if (DictLoad(""_v, "AA"_v, ""_v) == 0) {
    CheckLayout();
    if (data[0] & 1) OpenAll(mode, 1);
    if (data[0] & 2) {
      ScratchScope scope;
      (void)DictLoadMore("CCDICC.DAT"_v);
      CheckLayout();
    }
    if (data[0] & 4) {
      size_t a = parts[4].find('\n'), b = a == std::string::npos ? a : parts[4].find('\n', a + 1);
      std::string name = parts[4].substr(0, a);
      std::string fields = a == std::string::npos ? "" : parts[4].substr(a + 1, b - a - 1);
      std::string keys = b == std::string::npos ? "" : parts[4].substr(b + 1);
      ScratchScope scope;
      if (name.size() < 256 && fields.size() < 4096 && keys.size() < 4096)
        (void)DictStructDefine(ValOf(name), ValOf(fields), ValOf(keys));
      CheckLayout();
    }
    OpenAll(mode, 100);
    CloseAll();
    (void)DictStructTrim(0);
    CheckLayout();
    OpenAll(mode, 200);
    CloseAll();
  }
  return 0;
}
