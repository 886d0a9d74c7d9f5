// Numeric and text operators.
#include "expr/operators.h"

#include <cstring>

#include "core/cp1252.h"
#include "core/scratch.h"
#include "core/status.h"
#include "expr/fixed.h"
#include "expr/tokens.h"

namespace orv {

namespace {

// Narrows a 128-bit intermediate to 64 bits, giving kExpCalcError and leaving *out untouched when
// the value lies outside the int64_t range.
Status Result(Int128 v, int64_t* out) {
  if (!FitsInt64(v)) return kExpCalcError;
  *out = static_cast<int64_t>(v);
  return kOk;
}

// Rounds a / c once through RoundedDiv; any failure it reports becomes kExpCalcError.
Status Divided(Int128 a, Int128 c, int64_t* out) {
  return RoundedDiv(a, c, out) ? kOk : kExpCalcError;
}

// L percent of R, rounded once: L * R / (100 * S).
Status Percent(int64_t l, int64_t r, int64_t scale, int64_t* out) {
  // Both factors are multiplied in 128 bits, so the product is exact before the single rounding.
  // For example, with precis 2 (S 100), 50.00 percent of 10.00 gives 5000 * 1000 / 10000 = 500,
  // that is 5.00.
  return Divided(Int128(l) * r, Int128(100) * scale, out);
}

// Folds through the code page's upper-case table, so letters beyond ASCII also match regardless of
// case.
uint8_t Fold(uint8_t c) {
  return Cp1252Upper(c);
}

// Compares exactly n bytes of each text; the caller makes sure both hold at least n.
bool EqualIgnoringCase(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (Fold(uint8_t(a[i])) != Fold(uint8_t(b[i]))) return false;
  return true;
}

bool ContainsIgnoringCase(Val hay, Val needle) {
  // With an empty needle the loop matches at position 0, so an empty needle is found in any text.
  if (needle.len > hay.len) return false;
  for (size_t i = 0; i + needle.len <= hay.len; ++i)
    if (EqualIgnoringCase(hay.ptr + i, needle.ptr, needle.len)) return true;
  return false;
}

}  // namespace

// With v 12345 at precis 2 (123.45) and n 1: down is 1, RoundedDiv(12345, 10) gives 1235 (half
// away from zero), and 1235 * 10 = 12350 keeps two decimals, that is 123.50.
Status RoundToDecimals(int64_t v, int64_t n, int precis, int64_t* out) {
  if (n == precis || v == 0) {
    *out = v;
    return kOk;
  }
  if (n > precis) {
    int64_t up = n - precis;
    if (up > 18) return kExpCalcError;  // 10 to the 19th already passes every 64-bit value
    return Result(Int128(v) * Pow10(int(up)), out);
  }
  int64_t down = precis - n;
  if (down > 38) {  // the factor passes every 64-bit value by far: the value rounds to 0
    *out = 0;
    return kOk;
  }
  Int128 factor = Pow10(int(down));
  int64_t q;
  if (!RoundedDiv(v, factor, &q)) return kExpCalcError;
  return Result(Int128(q) * factor, out);
}

Status NumericOp(uint8_t op, int64_t l, int64_t r, int precis, int64_t* out) {
  const int64_t s = ScaleOf(precis);
  // The integer parts, truncated toward zero (for the operators on integers).
  auto il = [l, s] { return l / s; };
  auto ir = [r, s] { return r / s; };
  switch (op) {
    case kOpMul: {
      int64_t product;
      // Fast path when the product fits 64 bits and precis is in range; otherwise the exact
      // 128-bit product is divided by the scale.
      if (precis >= 0 && precis <= kMaxPrecis && !__builtin_mul_overflow(l, r, &product)) {
        *out = RoundedDivByScale(product, precis);
        return kOk;
      }
      return Divided(Int128(l) * r, s, out);
    }
    case kOpDiv:
      // The dividend is scaled first so that the quotient keeps precis decimals: 1.00 / 3.00 at
      // precis 2 is 100 * 100 / 300, which rounds to 33, that is 0.33.
      return Divided(Int128(l) * s, r, out);
    case kOpRound: {
      // The decimals argument is the integer part of r and must fit 16 bits.
      if (ir() < INT16_MIN || ir() > INT16_MAX) return kExpCalcError;
      return RoundToDecimals(l, ir(), precis, out);
    }
    case kOpPercent:
      return Percent(l, r, s, out);
    case kOpLessPercent: {
      int64_t p;
      if (Status st = Percent(l, r, s, &p)) return st;
      return Result(Int128(l) - p, out);
    }
    case kOpAdd:
      return Result(Int128(l) + r, out);
    case kOpSub:
      return Result(Int128(l) - r, out);
    // Comparisons give s, which is 1 in fixed point, or 0.
    case kOpGt:
      *out = l > r ? s : 0;
      return kOk;
    case kOpLt:
      *out = l < r ? s : 0;
      return kOk;
    case kOpEq:
      *out = l == r ? s : 0;
      return kOk;
    case kOpGe:
      *out = l >= r ? s : 0;
      return kOk;
    case kOpLe:
      *out = l <= r ? s : 0;
      return kOk;
    case kOpNe:
      *out = l != r ? s : 0;
      return kOk;
    case kOpBitAnd:
      return Result(Int128(il() & ir()) * s, out);
    case kOpTightOr:
    case kOpOr:
      // When the integer parts share any set bit the result is 0; otherwise it is their bitwise
      // OR: 1 and 2 give 3 (300 at precis 2), while 1 and 3 give 0.
      if (il() & ir()) {
        *out = 0;
        return kOk;
      }
      return Result(Int128(il() | ir()) * s, out);
    case kOpAnd:
      *out = l && r ? s : 0;
      return kOk;
    case kOpLogOr:
      *out = l || r ? s : 0;
      return kOk;
    case kOpXor:
      *out = (il() == 0 && ir() == 0) || (il() & ir()) ? 0 : s;
      return kOk;
    default:
      return kSyntaxError;
  }
}

int CompareTexts(Val l, Val r) {
  size_t n = l.len < r.len ? l.len : r.len;
  // memcmp is called only for a non-zero length.
  int c = n ? memcmp(l.ptr, r.ptr, n) : 0;
  if (c) return c;
  return l.len == r.len ? 0 : (l.len > r.len ? 1 : -1);
}

bool TextMatches(Val l, Val r, bool patterns) {
  // An exact, case-sensitive match comes first; only the pattern forms ignore case.
  if (l.len == r.len && (l.len == 0 || memcmp(l.ptr, r.ptr, l.len) == 0)) return true;
  if (!patterns || r.len == 0) return false;
  const void* star = memchr(r.ptr, '*', r.len);
  if (!star) return false;
  size_t k = static_cast<size_t>(static_cast<const char*>(star) - r.ptr);
  // A star after the first character makes the text before it a case-free prefix, and everything
  // after that star is ignored: "AB*X" matches "abc".
  if (k > 0) return l.len >= k && EqualIgnoringCase(l.ptr, r.ptr, k);
  // With a leading star, the needle is the text between the first and the second star. A lone "*"
  // gives an empty needle, which matches any L.
  Val rest = ValTail(r, 1);
  const void* next = memchr(rest.ptr, '*', rest.len);
  Val needle = next ? ValHead(rest, size_t(static_cast<const char*>(next) - rest.ptr)) : rest;
  return ContainsIgnoringCase(l, needle);
}

Status TextCompare(uint8_t op, Val l, Val r, bool patterns, bool* holds) {
  int c = 0;
  // Only the ordering comparisons need CompareTexts; == goes through TextMatches instead.
  if (op >= kOpGt && op <= kOpNe && op != kOpEq) c = CompareTexts(l, r);
  switch (op) {
    case kOpGt:
      *holds = c > 0;
      return kOk;
    case kOpLt:
      *holds = c < 0;
      return kOk;
    case kOpEq:
      *holds = TextMatches(l, r, patterns);
      return kOk;
    case kOpGe:
      *holds = c >= 0;
      return kOk;
    case kOpLe:
      *holds = c <= 0;
      return kOk;
    case kOpNe:
      *holds = c != 0;
      return kOk;
    default:
      return kSyntaxError;
  }
}

Status TextOp(uint8_t op, Val l, Val r, int64_t scale, bool patterns, bool* is_text) {
  if (op == kOpAdd) {
    // The concatenation stays on the scratch stack as the result; ValCheck turns an error value
    // into its status, and *is_text is not touched.
    return ValCheck(ValConcat(l, r));
  }
  bool holds;
  if (Status st = TextCompare(op, l, r, patterns, &holds)) return st;
  *is_text = false;
  return PushNumber(holds ? scale : 0);
}

}  // namespace orv
