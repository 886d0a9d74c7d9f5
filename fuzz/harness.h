// What the fuzz targets that run on the in-memory file system share: the contract check, the
// split of an input into named files, and an engine set up fresh for each input and torn
// down with a check that nothing leaked.
#ifndef ORVALE_FUZZ_HARNESS_H
#define ORVALE_FUZZ_HARNESS_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/files.h"
#include "core/memfs.h"
#include "core/runtime.h"
#include "core/scratch.h"
#include "expr/state.h"

// A broken contract: say which and stop.
#define CHECK(cond)                                                                   \
  do {                                                                                \
    if (!(cond)) {                                                                    \
      fprintf(stderr, "%s: check failed: %s (line %d)\n", __FILE__, #cond, __LINE__); \
      abort();                                                                        \
    }                                                                                 \
  } while (0)

namespace orv {

// The pieces of `text` between lines that hold "==" alone, at most `max` of them (the last
// piece keeps the rest).
inline std::vector<std::string> SplitInput(std::string_view text, size_t max) {
  std::vector<std::string> out;
  constexpr std::string_view kSep = "\n==\n";
  while (out.size() + 1 < max) {
    size_t k = text.find(kSep);
    if (k == std::string_view::npos) break;
    out.emplace_back(text.substr(0, k));
    text.remove_prefix(k + kSep.size());
  }
  out.emplace_back(text);
  out.resize(max);
  return out;
}

// The pieces of an input after its first byte, which picks the target's options.
inline std::vector<std::string> InputPieces(const uint8_t* data, size_t size, size_t max) {
  return SplitInput(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), max);
}

// A runtime, expression state and file layer for one input, on an in-memory file system
// with the folder /app as the current one. The destructor checks that the scratch stack is
// back at its start and that no descriptor was left open once the files are reset.
class FuzzEngine {
 public:
  explicit FuzzEngine(uint16_t scratch_kib = 64) {
    RuntimeSizes(scratch_kib, 0, kDefaultBlockCapacity);
    CHECK(RuntimeInit() == 0 && ExprInit() == 0);
    g_expr.loop_limit = 1000;
    CHECK(fs.MakeDir("/app") == 0 && fs.ChangeDir("/app") == 0);
    g_files.fs = &fs;
    mark_ = ScratchMark();
  }
  ~FuzzEngine() {
    CHECK(ScratchMark() == mark_);
    ExprShutdown();
    FilesReset();
    CHECK(fs.OpenCount() == 0);
    CHECK(RuntimeShutdown() == 0);
  }
  FuzzEngine(const FuzzEngine&) = delete;
  FuzzEngine& operator=(const FuzzEngine&) = delete;

  MemFs fs{uint64_t(1) << 22};

 private:
  uint16_t mark_ = 0;
};

}  // namespace orv

#endif  // ORVALE_FUZZ_HARNESS_H
