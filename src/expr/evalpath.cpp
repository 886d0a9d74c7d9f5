// The evaluation path from the environment.
#include "expr/evalpath.h"

#include <cstdlib>
#include <cstring>

#include "expr/state.h"

namespace orv {

void EvalPathFromEnvironment() {
  const char* path = std::getenv(kEvalPathEnv);
  if (path && std::strcmp(path, "text") == 0) g_expr.eval_path = EvalPath::kText;
}

}  // namespace orv
