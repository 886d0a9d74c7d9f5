// The evaluation path a test run checks: with ORVALE_EVAL_PATH=text every expression is
// evaluated from its text, otherwise through prepared forms wherever they apply, a text
// getting its form the first time it is evaluated. The test suite
// runs the expression and procedure tests once each way, so that both paths give the same
// values, statuses and error texts.
#ifndef ORVALE_TESTS_SUPPORT_EVAL_PATH_H
#define ORVALE_TESTS_SUPPORT_EVAL_PATH_H

#include <cstdlib>
#include <cstring>

#include "expr/state.h"

namespace orv {

inline void UseEvalPathOfEnvironment() {
  const char* path = std::getenv("ORVALE_EVAL_PATH");
  bool text = path && std::strcmp(path, "text") == 0;
  g_expr.eval_path = text ? EvalPath::kText : EvalPath::kFormsAlways;
}

}  // namespace orv

#endif  // ORVALE_TESTS_SUPPORT_EVAL_PATH_H
