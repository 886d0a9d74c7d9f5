// Fuzz target: data and index files as the store opens them.
//
// A fixed dictionary defines "stock" (CODE N 6, N_LINE N 4, NAME A 20, DATE D 8, QTY 2 10;
// key 1 CODE + N_LINE, key 2 NAME + CODE, key 3 DATE) and "plain" (one field, default key).
// Input: byte 0 picks the open mode (bit 0 read only, bit 1 exclusive, bit 2 without index)
// and whether an unclean-close marker is left beside the files (bit 3); the rest is the
// bytes of stock.FD, stock.DIR and plain.FD, separated by lines "==". Then the files are
// opened, searched, scanned, written to and closed, and opened and closed once more. Beyond
// the sanitizers the target checks: a record keeps its length, and after each close of a
// file opened for writing the data and index pass the store check.
#include <cstdint>
#include <string>

#include "core/status.h"
#include "data/datafile.h"
#include "data/dict.h"
#include "data_steps.h"
#include "harness.h"

namespace {

using namespace orv;

constexpr char kDictionary[] =
    "01**00stock\r\n"
    "01       006 NCODE\r\n"
    "01       004 NN_LINE\r\n"
    "01       020 ANAME\r\n"
    "01       008 DDATE\r\n"
    "01       010 2QTY\r\n"
    "31<00010060007004\r\n"
    "31<00110200001006\r\n"
    "31<0031008\r\n"
    "02**00plain\r\n"
    "02       012 ATEXT\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 65536) return 0;
  FuzzEngine engine(256);
  FuzzData data_layer;
  std::vector<std::string> parts = InputPieces(data, size, 3);
  engine.fs.Put("/app/AADICC.DAT", kDictionary);
  engine.fs.Put("/app/stock.FD", parts[0]);
  engine.fs.Put("/app/stock.DIR", parts[1]);
  engine.fs.Put("/app/plain.FD", parts[2]);
  if (DictLoad(""_v, "AA"_v, ""_v) != 0) fprintf(stderr, "%s\n", ErrDetail().str().c_str());
  CHECK(DictFileCount() == 2);
  if (data[0] & 8) {
    StorePaths paths;
    CHECK(DataFilePaths(1, &paths) == 0);
    engine.fs.Put(paths.marker, "");
  }
  const uint8_t mode = uint8_t(data[0] & 7);
  for (int round = 0; round < 2; ++round) {
    for (uint16_t f = 1; f <= 2; ++f) {
      if (DataFileOpen(f, mode) != 0) continue;
      FuzzRecordSteps(f, uint32_t(round * 10 + f));
      // Opened read-only, the files are left as they came, damage included.
      if (DataFileClose(f) == 0 && !(mode & kModeReadOnly)) FuzzCheckClosed(f);
    }
  }
  return 0;
}
