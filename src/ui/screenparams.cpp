// Reading a screen's parameters and a field's lookup options.
#include "ui/screenparams.h"

#include "core/list.h"
#include "core/scratch.h"
#include "core/slotmap.h"
#include "core/slots.h"
#include "core/text.h"
#include "expr/execute.h"
#include "expr/sysvars.h"

namespace orv {

namespace {

// The span of NAME's value in the text, its quotes taken off.
ParamSpan FindPlain(Val params, Val name, bool* found) {
  // Quotes come off only when the value is at least two characters long and starts and ends with
  // the same quote character. So `"abc"` at offset 10, length 5 gives offset 11, length 3, while a
  // lone or unmatched quote stays in the span.
  Span s = TextFindKey(params, name, 0);
  *found = s.found();
  if (!s.found()) return {};
  if (s.len >= 2 && IsQuoteChar(params.ptr[s.off]) &&
      params.ptr[s.off + s.len - 1] == params.ptr[s.off])
    return ParamSpan{uint16_t(s.off + 1), uint16_t(s.len - 2)};
  return ParamSpan{s.off, s.len};
}

bool NeedsQuotes(Val t) {
  return t.len >= 2 && IsQuoteChar(char(t.at(0))) && t.at(t.len - 1u) == t.at(0);
}

}  // namespace

// `found` may be null. With _AUX 2 and parameter objects "A,B", the name "X$" is tried as "B.X$"
// first, then as "X$"; the plain search sets `*found` anew.
ParamSpan ScreenParamFind(Val params, Val name, bool* found) {
  bool local = false;
  if (!found) found = &local;
  int16_t aux = SysGet(kSysAux);
  if (aux > 0) {
    ScratchScope scope;
    Val object =
        ListField(SlotGet(kSlotParamObjects.group, kSlotParamObjects.item), ',', uint16_t(aux));
    ParamSpan s = FindPlain(params, ValConcat(ValConcat(object, "."_v), name), found);
    if (*found) return s;
  }
  return FindPlain(params, name, found);
}

Val ScreenParamValue(Val params, Val name) {
  bool found = false;
  ParamSpan s = ScreenParamFind(params, name, &found);
  if (found) return Val(params.ptr + s.off, s.len);
  // Names with '$' or '(' are never evaluated. For other names the name without '%' is evaluated,
  // so a missing "COUNT%" reads the expression COUNT, and an error result gives the empty text.
  if (TextFindChar(name, '$', kPlain) != kNone || TextFindChar(name, '(', kPlain) != kNone)
    return Val();
  ScratchScope scope;
  Val v = EvalText(TextReplace(name, "%"_v, Val(), kPlain));
  return scope.Return(v.ok() ? v : Val());
}

int16_t ScreenParamInt(Val params, Val name, int16_t fallback) {
  ScratchScope scope;
  Val v = TextTrim(ScreenParamValue(params, name), kTrimBoth);
  return v.len ? TextToInt(v) : fallback;
}

ParamSpan ScreenListItem(Val params, ParamSpan list, uint16_t n) {
  if (!list.len) return {};
  Span s = ListFieldPos(Val(params.ptr + list.off, list.len), ',', n);
  if (!s.found()) return {};
  // The item's offset is made relative to `params`: a list at offset 20 whose item starts at 2
  // gives offset 22.
  return ParamSpan{uint16_t(list.off + s.off), s.len};
}

LookupOptions ScreenLookupOptions(Val item) {
  LookupOptions out;
  ScratchScope scope;
  uint16_t count = item.len ? ListCount(item, ';') : 0;
  bool last_plain = false;
  for (uint16_t i = 1; i <= count; ++i) {
    Val raw = ListField(item, ';', i);
    // An item that had spaces or tabs around it, or quotes, is kept as written without them; only
    // a bare item goes through TextCase.
    Val t = TextTrimChars(raw, kTrimBoth, " \t"_v);
    bool trimmed = t.len != raw.len;
    bool quoted = NeedsQuotes(t);
    if (quoted) t = Val(t.ptr + 1, uint16_t(t.len - 2));
    out.options.push_back((quoted || trimmed ? t : TextCase(t, 1)).str());
    last_plain = !quoted && !trimmed;
  }
  // Only a bare last item becomes the condition. "A; B;cond" gives the options A and B and the
  // condition cond, while "A;B; cond" gives three options.
  if (last_plain && !out.options.empty()) {
    out.condition = out.options.back();
    out.options.pop_back();
  }
  return out;
}

}  // namespace orv
