// Array variables.
#include "expr/arrays.h"

#include <cstring>

#include "core/block.h"
#include "core/scratch.h"
#include "core/status.h"
#include "expr/argstack.h"
#include "expr/fixed.h"
#include "expr/funcs.h"
#include "expr/state.h"
#include "expr/varstore.h"

namespace orv {

namespace {

// The element kind of an array name: the kind of the name without its last character.
VarKind ElementKind(Val name) {
  // An empty name has no kind; otherwise "A$(" takes the kind of "A$".
  return name.len ? NameKind(ValHead(name, name.len - 1u)) : kKindNone;
}

// The number of the element at the subscripts, or a status.
Status ElementNumber(const ArrayDesc& a, const int32_t* subs, int count, uint16_t* number) {
  // Fewer subscripts than dimensions are allowed: they use the first `count` sizes.
  if (count < 1 || count > a.dims) return kDataOutBound;
  int64_t n = 0, multiplier = 1;
  // Row-major with the last subscript fastest: with sizes {3,4} (4 by 5 elements) and subscripts
  // {2,1}, n = 1, then multiplier 5, then n = 1 + 2*5 = 11.
  for (int i = count - 1; i >= 0; --i) {
    if (subs[i] < 0) return kDataOutBound;
    n += int64_t(subs[i]) * multiplier;
    multiplier *= int64_t(a.sizes[i]) + 1;
  }
  // Only the total bounds n: subscripts {0,7} with sizes {3,4} give 7 < 20, an element of the next
  // row.
  if (n >= a.total) return kDataOutBound;
  *number = static_cast<uint16_t>(n);
  return kOk;
}

}  // namespace

ArrayDesc* ArrayFind(Val name) {
  if (NameKind(name) != kKindArray) return nullptr;
  uint16_t number = VarFind(name);
  if (number == kNone) return nullptr;
  return reinterpret_cast<ArrayDesc*>(VarArrayElem(kArrayDescs, number));
}

void ArrayFreeData(ArrayDesc* a) {
  // Releasing what this code allocated; a mismatch is a fault the tests catch.
  if (a && a->data) (void)BlockFree(kAreaVarStruct, a->data);
  if (a) a->data = nullptr;
}

Status ArrayDim(Val name, const int32_t* sizes, int count, Val model) {
  if (count > kMaxDims) return kDimStructError;
  VarKind kind = ElementKind(name);
  if (NameKind(name) != kKindArray || (kind != kKindInt && kind != kKindNum && kind != kKindText))
    return kIncompatibleTypes;
  uint32_t elem_size = kind == kKindInt ? 2 : kind == kKindNum ? 8 : model.len;
  uint64_t total = 1;
  for (int i = 0; i < count; ++i) {
    if (sizes[i] < 0 || sizes[i] > 0xFFFE) return kDataOutBound;
    // Each dimension holds its size plus one: sizes {3,4} give 4 * 5 = 20; the check after each
    // step keeps the product far below 64-bit overflow.
    total *= uint64_t(sizes[i]) + 1;
    if (total > 0xFFFF) return kDimStructError;
  }
  // No sizes, or all sizes zero, leave a total of 1.
  if (total == 1 || elem_size == 0) return kSyntaxError;
  if (total * elem_size > kMaxArrayBytes) return kDimStructError;

  // The new block is allocated before the descriptor is touched, so a failure here leaves any
  // existing array as it was.
  char* data = static_cast<char*>(BlockAlloc(kAreaVarStruct, uint32_t(total * elem_size), 0));
  if (!data) return kStructMemError;
  if (kind == kKindText)
    for (uint64_t i = 0; i < total; ++i) memcpy(data + i * elem_size, model.ptr, elem_size);
  ArrayDesc* a = ArrayFind(name);
  if (!a) {
    uint16_t number = VarCreate(name);
    a = number == kNone ? nullptr : reinterpret_cast<ArrayDesc*>(VarArrayElem(kArrayDescs, number));
  }
  // Without a descriptor the new block is released and nothing else has changed.
  if (!a) {
    // Releasing what this code allocated; a mismatch is a fault the tests catch.
    (void)BlockFree(kAreaVarStruct, data);
    return kVarNameError;
  }
  // The old data goes only now that its replacement is in hand; the reset zeroes the sizes of
  // unused dimensions.
  ArrayFreeData(a);
  *a = ArrayDesc{};
  a->kind = kind;
  a->elem_size = static_cast<uint16_t>(elem_size);
  a->dims = static_cast<uint16_t>(count);
  a->total = static_cast<uint16_t>(total);
  for (int i = 0; i < count; ++i) a->sizes[i] = static_cast<uint16_t>(sizes[i]);
  a->data = data;
  return kOk;
}

Status ArrayRead(Val name, const int32_t* subs, int count) {
  ArrayDesc* a = ArrayFind(name);
  if (!a) {
    if (count > kMaxDims) return kDimStructError;
    ScratchScope scope;
    Val model;
    if (ElementKind(name) == kKindText) {
      // The model comes off the argument stack; ValCheck catches the error value of a failed copy.
      if (!ArgStackTake(0, &model)) return kSyntaxError;
      if (Status st = ValCheck(model)) return st;
    }
    // The subscripts become the sizes, so they name the last element: {3,4} gives 4 + 3*5 = 19,
    // total 20.
    if (Status st = ArrayDim(name, subs, count, model)) return st;
    a = ArrayFind(name);
  }
  uint16_t n;
  if (Status st = ElementNumber(*a, subs, count, &n)) return st;
  const char* p = a->data + size_t(n) * a->elem_size;
  if (a->kind == kKindInt) {
    int16_t v;
    memcpy(&v, p, sizeof v);
    // Integers are kept as raw 16 bits and scaled up on reading; ArrayWrite divides by the same
    // scale.
    return PushNumber(int64_t(v) * g_expr.scale);
  }
  return ScratchPushCopy(Val(p, a->elem_size));
}

Status ArrayWrite(Val name, const int32_t* subs, int count, Val value, bool is_text) {
  ArrayDesc* a = ArrayFind(name);
  if (!a) return kDimStructError;
  if (is_text != (a->kind == kKindText)) return kIncompatibleTypes;
  uint16_t n;
  if (Status st = ElementNumber(*a, subs, count, &n)) return st;
  char* p = a->data + size_t(n) * a->elem_size;
  if (a->kind == kKindText) {
    // A shorter text leaves the rest of the element's characters; a longer one is cut to the
    // element length.
    memcpy(p, value.ptr, value.len < a->elem_size ? value.len : a->elem_size);
  } else if (a->kind == kKindNum) {
    int64_t v = NumberOf(value);
    memcpy(p, &v, sizeof v);
  } else {
    // The division truncates toward zero before the 16-bit range test.
    int64_t v = NumberOf(value) / g_expr.scale;
    if (v < INT16_MIN || v > INT16_MAX) return kExpCalcError;
    int16_t i = static_cast<int16_t>(v);
    memcpy(p, &i, sizeof i);
  }
  return kOk;
}

Status ArrayAdd(Val name, const int32_t* subs, int count, int64_t amount) {
  ArrayDesc* a = ArrayFind(name);
  if (!a) return kDimStructError;
  if (a->kind != kKindNum) return kIncompatibleTypes;
  uint16_t n;
  if (Status st = ElementNumber(*a, subs, count, &n)) return st;
  char* p = a->data + size_t(n) * a->elem_size;
  int64_t v;
  memcpy(&v, p, sizeof v);
  // The sum goes back only when it did not overflow, so a failing add leaves the element as it
  // was.
  if (__builtin_add_overflow(v, amount, &v)) return kExpCalcError;
  memcpy(p, &v, sizeof v);
  return kOk;
}

}  // namespace orv
