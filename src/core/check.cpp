// The failure path of ORV_CHECK.
#include "core/check.h"

#include <cstdio>
#include <cstdlib>

namespace orv {

void CheckFailed(const char* file, int line, const char* condition) {
  std::fprintf(stderr, "%s:%d: invariant failed: %s\n", file, line, condition);
  std::fflush(stderr);
  std::abort();
}

}  // namespace orv
