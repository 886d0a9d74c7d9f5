// Fuzz target: preparation and evaluation of arbitrary expression texts.
//
// The first input byte picks _PRECIS and which entry point runs; the rest is the expression.
// Each input runs in a fresh expression state over a small scratch stack (so that running
// out of it is exercised too), with a fake dictionary and name hooks installed, and a file
// system that refuses everything, so that the file functions never reach the disk. Beyond the
// sanitizers, the target checks the evaluator's contracts: exactly one value is left, a
// number is 8 bytes, the nesting counter returns to zero, and number texts convert back to
// the numbers they came from, and the prepared form of every input gives exactly what its
// text gives.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/files.h"
#include "core/runtime.h"
#include "core/scratch.h"
#include "core/slots.h"
#include "core/status.h"
#include "deny_fs.h"
#include "expr/eval.h"
#include "expr/execute.h"
#include "expr/fixed.h"
#include "expr/funcs.h"
#include "expr/numtext.h"
#include "expr/state.h"
#include "expr/sysvars.h"

namespace {

using namespace orv;

// A broken contract: say which and stop.
#define CHECK(cond)                                                                \
  do {                                                                             \
    if (!(cond)) {                                                                 \
      fprintf(stderr, "expr_fuzz: check failed: %s (line %d)\n", #cond, __LINE__); \
      abort();                                                                     \
    }                                                                              \
  } while (0)

uint16_t Resolve(Val ref) {
  if (ref.len && ref.ptr[0] == 'T') return 'A';
  if (ref.len && ref.ptr[0] == 'X') return kBadFileNumber;
  return 'N';
}
Val ReadField(Val ref) {
  return ref.len > 4 ? ValSub(ref, 1, 3) : "12.5"_v;
}
Status WriteField(Val, Val) {
  return 0;
}
Val NameHook(Val name, int) {
  return name.len == 3 ? "7"_v : ValError(kDataError);
}
Val IndexedHook(Val name, int16_t first, int) {
  return name.len == 2 && first > 0 ? "x"_v : ValError(kDataError);
}

// Runs the input on one evaluation path and describes its outcome: the status or value and
// the error record and detail it leaves.
std::string RunInput(const uint8_t* data, size_t size, EvalPath path) {
  RuntimeSizes(64, 0, kDefaultBlockCapacity);
  CHECK(RuntimeInit() == 0 && ExprInit() == 0);
  g_expr.eval_path = path;
  DenyFs deny;
  g_files.fs = &deny;
  g_expr.loop_limit = 1000;
  g_expr.hooks.fields = FieldHooks{Resolve, ReadField, WriteField};
  g_expr.hooks.name = NameHook;
  g_expr.hooks.indexed_name = IndexedHook;
  CHECK(SlotPush(kArgStackGroup, "model"_v) == 0);
  CHECK(SysSet(kSysPrecis, data[0] % 5) == 0);
  Val text(reinterpret_cast<const char*>(data + 1), static_cast<uint16_t>(size - 1));

  std::string outcome;
  uint16_t mark = ScratchMark();
  switch ((data[0] / 5) % 4) {
    case 0: {
      Status st = Evaluate(text);
      CHECK(ScratchMark() == mark + 1);
      if (st == kResultNumber) CHECK(ScratchTop().len == kNumberLen);
      outcome = std::to_string(st) + " " + ScratchTop().str();
      ScratchRelease(mark);
      break;
    }
    case 1:
      // Any status is a valid outcome for an input; the checks below are what must hold.
      outcome = std::to_string(EvalCondition(text));
      break;
    case 2: {
      Val v = EvalText(text);
      outcome = v.ok() ? v.str() : std::to_string(ValCheck(v));
      ScratchRelease(mark);
      break;
    }
    default:
      // Any status is a valid outcome for an input; the checks below are what must hold.
      outcome = std::to_string(Execute(text));
      break;
  }
  CHECK(ScratchMark() == mark);
  CHECK(g_expr.depth == 0);
  outcome += " [" + std::to_string(ErrRecorded()) + "] " + ErrDetail().str();

  // Number texts read back as the numbers they were made from.
  if (size >= 9) {
    int64_t v;
    memcpy(&v, data + 1, sizeof v);
    int precis = data[0] % 5;
    int64_t back = 0;
    CHECK(TextToNumber(NumberToText(v, precis), precis, &back) == 0 && back == v);
  }
  ScratchRelease(mark);
  ExprShutdown();
  FilesReset();
  CHECK(RuntimeShutdown() == 0);
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  // The prepared form gives what the text gives.
  std::string text = RunInput(data, size, EvalPath::kText);
  std::string form = RunInput(data, size, EvalPath::kFormsAlways);
  CHECK(text == form);
  return 0;
}
