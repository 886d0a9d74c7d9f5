// The expression language's state, its hooks and its start-up and shutdown.
#include "expr/state.h"

#include <cstring>
#include <ctime>

#include "core/cp1252.h"
#include "core/scratch.h"
#include "core/slots.h"
#include "core/status.h"
#include "expr/builtins.h"
#include "expr/sysvars.h"
#include "expr/tokens.h"

namespace orv {

ExprState g_expr;

namespace {

// A fresh state with the hooks and the evaluation path of the current one. The variable
// store's event counts go on (a removal is counted), so that no binding made before holds
// afterwards.
void ResetKeepingHooks() {
  ExprHooks hooks = g_expr.hooks;
  uint32_t removals = g_expr.var_removals + 1, creations = g_expr.var_creations;
  EvalPath path = g_expr.eval_path;
  g_expr = ExprState{};
  g_expr.hooks = hooks;
  g_expr.eval_path = path;
  g_expr.var_removals = removals;
  g_expr.var_creations = creations;
}

}  // namespace

Status ExprInit() {
  if (g_expr.ready) return kUndefinedWarning;
  ResetKeepingHooks();
  if (Status st = VarStoreCreate()) return st;
  if (Status st = SysVarsDefine()) {
    ExprShutdown();
    return st;
  }
  BuiltinsInstall();
  g_expr.ready = true;
  return kOk;
}

void ExprShutdown() {
  VarStoreDestroy();
  ResetKeepingHooks();
}

void ExprUnbind() {
  g_expr.hooks = ExprHooks{};
}

uint16_t FieldClass(Val ref) {
  if (ref.len < 2 || ref.ptr[ref.len - 1] != '}' || !memchr(ref.ptr, '{', ref.len))
    return kSyntaxError;
  if (!g_expr.hooks.fields.resolve) return kClsField;
  uint16_t type = g_expr.hooks.fields.resolve(ref);
  if (type >= kSerious) return type;
  return memchr("ABCDF", type, 5) && type ? kClsField | kClsText : kClsField;
}

bool ExprSetToday(Val date) {
  if (date.len == 0) {
    g_expr.today[0] = '\0';
    return true;
  }
  if (date.len != 8) return false;
  for (uint16_t i = 0; i < 8; ++i)
    if (!IsDigit(date.at(i))) return false;
  memcpy(g_expr.today, date.ptr, 8);
  g_expr.today[8] = '\0';
  return true;
}

Val ExprToday() {
  if (g_expr.today[0]) return ValCopy(Val(g_expr.today, 8));
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  return ValFormat(9, "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace orv
