// The evaluation path a whole program takes, chosen by its environment: ORVALE_EVAL_PATH=text
// makes every expression go from its text, the reference the prepared forms are checked
// against, so that the tests that run orvale and orvale-eval check that path too.
#ifndef ORVALE_EXPR_EVALPATH_H
#define ORVALE_EXPR_EVALPATH_H

namespace orv {

inline constexpr const char* kEvalPathEnv = "ORVALE_EVAL_PATH";

// Sets g_expr.eval_path to the text path when the variable is "text"; otherwise leaves it.
void EvalPathFromEnvironment();

}  // namespace orv

#endif  // ORVALE_EXPR_EVALPATH_H
