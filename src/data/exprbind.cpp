// The binding of the data layer and the expression language.
#include "data/exprbind.h"

#include "core/scratch.h"
#include "core/status.h"
#include "data/fields.h"
#include "data/state.h"
#include "expr/eval.h"
#include "expr/execute.h"
#include "expr/fixed.h"
#include "expr/numtext.h"
#include "expr/state.h"
#include "expr/sysvars.h"

namespace orv {

Status DataEvaluate(Val text, Val* value, bool* numeric) {
  *numeric = false;
  Status st = Evaluate(text);
  // Any status of kCancelled or above is a failure. The value is cleared so callers never see a
  // stale one.
  if (st >= kCancelled) {
    *value = Val();
    return st;
  }
  *numeric = st == kResultNumber;
  *value = *numeric ? NumberToText(NumberOf(ScratchTop()), g_expr.precis) : ScratchTop();
  return ValCheck(*value);
}

void DataBindExpression() {
  // These three hooks let NAME{FILE} references resolve, read and assign fields of the record
  // buffers.
  g_expr.hooks.fields = {DataFieldResolve, DataFieldRead, DataFieldWrite};
  g_data.hooks.sys_get = SysGet;
  g_data.hooks.sys_set = SysSet;
  g_data.hooks.condition = EvalCondition;
  g_data.hooks.evaluate = DataEvaluate;
  DataLinkBind();
}

void DataUnbindExpression() {
  g_expr.hooks.fields = FieldHooks{};
  // Unbinding resets the data link and only the four data hooks set in DataBindExpression; other
  // data hooks keep their values.
  g_expr.hooks.data = DataLinkDefaults();
  DataHooks defaults = DataDefaultHooks();
  g_data.hooks.sys_get = defaults.sys_get;
  g_data.hooks.sys_set = defaults.sys_set;
  g_data.hooks.condition = defaults.condition;
  g_data.hooks.evaluate = defaults.evaluate;
}

}  // namespace orv
