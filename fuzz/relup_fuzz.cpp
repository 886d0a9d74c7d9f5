// Fuzz target: relation-update definitions (RELUP.DAT), the update lists of relation options,
// their evaluation on saves, and relational update passes.
//
// The dictionary is fixed: customers, items, and invoice lines that update both through the
// relations of REL.DAT. Input: byte 0 picks _UPSTAT and _AUXSTAT bits and the pass's key;
// the rest is eight pieces separated by lines "==": RELUP.DAT, the relation option, the
// pass steps (one per line), the pass target (RESET$), a dictionary for STRUCT$, and the
// pass's from, to and condition. Beyond the sanitizers the target checks: the update stack
// returns to its height, the sign is back at 0, every open file is closed, each data file
// and index passes the store check, and nothing leaks.
//
// Statuses dropped with (void) are dropped on purpose: the input may make any of those calls
// fail, and the target looks for crashes and broken invariants, not for failures.
#include <cstdint>
#include <string>

#include "core/status.h"
#include "data/datafile.h"
#include "data/dict.h"
#include "data/relpass.h"
#include "data/relup.h"
#include "data/state.h"
#include "data_steps.h"
#include "harness.h"

namespace {

using namespace orv;

constexpr char kDictionary[] =
    "01**00customers\r\n"
    "01       006 NCODE\r\n"
    "01       012 2BALANCE\r\n"
    "02**00items\r\n"
    "02       010 ACODE\r\n"
    "02       008 NSTOCK\r\n"
    "03**00invoices\r\n"
    "03       008 NNUMBER\r\n"
    "03       004 NN_LINE\r\n"
    "03       006 NCUSTOMER\r\n"
    "03       010 AITEM\r\n"
    "03       010 2QUANTITY\r\n"
    "03       012 2AMOUNT\r\n";
constexpr char kRelations[] =
    "63 invoices:1R1K1=CUSTOMER{}\r\n"
    "63 invoice lines:2R1K1=ITEM{}\r\n";

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size() && out.size() < 8) {
    size_t j = text.find('\n', i);
    if (j == std::string::npos) j = text.size();
    out.push_back(text.substr(i, j - i));
    i = j + 1;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 16384) return 0;
  FuzzEngine engine(256);
  FuzzData data_layer;
  std::vector<std::string> parts = InputPieces(data, size, 8);
  engine.fs.Put("/app/AADICC.DAT", kDictionary);
  engine.fs.Put("/app/AAREL.DAT", kRelations);
  engine.fs.Put("/app/AARELUP.DAT", parts[0]);
  engine.fs.Put("/app/STRUCT.DAT", parts[4]);
  CHECK(DictLoad(""_v, "AA"_v, ""_v) == 0);
  (void)DataSysSet(sysvar::kUpStat, (data[0] & 1) | ((data[0] & 2) ? 64 : 0));
  (void)DataSysSet(sysvar::kAuxStat, (data[0] & 4) ? 2048 : 0);

  for (uint16_t f = 1; f <= 3; ++f)
    if (DataFileOpen(f, 0) == 0) FuzzRecordSteps(f, f);
  {
    ScratchScope scope;
    Val option = ValOf(parts[1]);
    uint16_t depth = RelationsDepth();
    if (option.ok() && RelationsLoad(3, option) == 0) {
      Val list = RelationUpdates(3, option);
      if (list.ok() && DataFileMove(3, kMoveFirst) == kFound) {
        (void)RelationUpdatesRun(3, list, +1);
        (void)RelationUpdatesRun(3, list, -1);
      }
      CHECK(DataSys(sysvar::kSgn) == 0);
      RelationsUnload(3, depth);
    }
    CHECK(RelationsDepth() == depth);
  }
  {
    ScratchScope scope;
    std::vector<std::string> steps = LinesOf(parts[2]);
    PassRange range;
    range.key = 1 + (data[0] >> 4) % 3;
    range.from = ValOf(parts[5]);
    range.to = ValOf(parts[6]);
    range.condition = ValOf(parts[7]);
    uint16_t files = DictFileCount(), levels = DictStructDepth(), depth = RelationsDepth();
    if (range.from.ok() && range.to.ok() && range.condition.ok())
      (void)RelationalUpdatePasses(steps, ValOf(parts[3]), "STRUCT.DAT"_v, range);
    CHECK(DictFileCount() == files && DictStructDepth() == levels);
    CHECK(RelationsDepth() == depth);
    CHECK(DataSys(sysvar::kSgn) == 0);
  }
  for (uint16_t f = 1; f <= 3; ++f) {
    Status st;
    if (DataFileOpened(f, &st) && DataFileClose(f) == 0) FuzzCheckClosed(f);
  }
  return 0;
}
