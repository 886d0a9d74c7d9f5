// Group 10 and the variables that fill it.
#include "transfer/params.h"

#include "core/list.h"
#include "core/paths.h"
#include "core/scratch.h"
#include "core/slotmap.h"
#include "core/slots.h"
#include "core/status.h"
#include "core/text.h"
#include "data/dict.h"
#include "expr/execute.h"
#include "expr/fixed.h"
#include "expr/numtext.h"
#include "expr/state.h"
#include "expr/tokens.h"
#include "expr/varstore.h"
#include "transfer/flags.h"

namespace orv {

Val TransferParamGet(uint16_t item) {
  return SlotGet(kTransferParamGroup, item);
}

Status TransferParamSet(uint16_t item, Val text) {
  return SlotSet(kTransferParamGroup, item, text);
}

void TransferParamsClear() {
  // Emptying a group always succeeds for a group that exists.
  (void)SlotClear(kTransferParamGroup);
}

namespace {

// The value of the variable `name` as text, pushed; the empty text when there is no such
// variable.
Val VariableText(Val name) {
  VarKind kind = NameKind(name);
  if (kind == kKindNone || kind == kKindArray || VarFind(name) == kNone) return ValCopy(Val());
  ScratchScope scope;
  if (VarRead(name, kind) >= kCancelled) return scope.Return(Val());
  Val top = ScratchTop();
  if (kind == kKindText) return scope.Return(top);
  int64_t v = NumberOf(top);
  return scope.Return(v == 0 ? Val() : NumberToText(v, g_expr.precis));
}

// "<file name>.<what>", the file name without its folder.
Val QualifiedName(Val name, Val what) {
  return ValJoin(PathPart(name, kPartFile), "."_v, what);
}

// The variable named after the file, else the one named like the parameter.
Val FromVariables(Val name, Val what) {
  ScratchScope scope;
  if (!name.empty()) {
    Val v = VariableText(QualifiedName(name, what));
    if (!v.empty()) return scope.Return(v);
  }
  return scope.Return(VariableText(what));
}

}  // namespace

uint16_t TransferFlagsFromVariables(Val name, uint16_t flags) {
  for (uint16_t k = 0; k < kTransferFlagCount; ++k) {
    uint16_t bit = uint16_t(1u << k);
    if (flags & bit) continue;
    ScratchScope scope;
    Val v = FromVariables(name, ListField(kTransferFlagNames, ',', uint16_t(k + 1)));
    int64_t n = 0;
    if (!v.empty() && TextToNumber(v, g_expr.precis, &n) == kOk && n == g_expr.scale) flags |= bit;
  }
  return flags;
}

Status TransferParamsFill(Val name, uint16_t flags) {
  if (Status st = TransferParamSet(kParName, name)) return st;
  for (uint16_t item = 1; item < kParCount; ++item) {
    if (!TransferParamGet(item).empty()) continue;
    ScratchScope scope;
    Val v = FromVariables(name, ListField(kTransferParamNames, ',', item));
    if (v.empty() && item == kParAcBound && !(flags & kTrBatchMode)) v = "1{},1{}"_v;
    if (v.empty()) continue;
    if (Status st = TransferParamSet(item, v)) return st;
  }
  ScratchScope scope;
  return Execute(ValCopy(TransferParamGet(kParSet)));
}

Status TransferParamsFile() {
  uint16_t file = TransferFile();
  if (!file) return ErrReport(kDataError, "FILE"_v, true);
  ScratchScope scope;
  return TransferParamSet(kParFile, ValFormat(8, "%u", unsigned(file)));
}

Status TransferParamsLoad(Val name, uint16_t flags) {
  if (Status st = TransferParamsFill(name, flags)) return st;
  return TransferParamsFile();
}

uint16_t TransferFile() {
  ScratchScope scope;
  Val text = TextTrim(TransferParamGet(kParFile), kTrimBoth);
  if (text.empty()) return 0;
  int64_t n = 0;
  if (TextAllIn(text, "0123456789"_v)) {
    if (TextToNumber(text, 0, &n) != kOk || n < 1 || n > DictFileCount()) return 0;
    return uint16_t(n);
  }
  uint16_t by_name = DictFileByName(TextUnquote(text));
  if (by_name) return by_name;
  // An expression giving the number (a variable named after the file, for one).
  n = EvalNumber(text) / g_expr.scale;
  return n >= 1 && n <= DictFileCount() ? uint16_t(n) : 0;
}

int TransferParamInt(uint16_t item, int fallback) {
  ScratchScope scope;
  Val text = ValCopy(TextTrim(TransferParamGet(item), kTrimBoth));
  if (text.empty()) return fallback;
  return int(EvalNumber(text) / g_expr.scale);
}

}  // namespace orv
