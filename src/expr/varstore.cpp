// The variable store: growable arrays, name lists, scalar variables and marks.
#include "expr/varstore.h"

#include <cassert>
#include <cstring>

#include "core/block.h"
#include "core/runtime.h"
#include "core/scratch.h"
#include "core/slots.h"
#include "core/status.h"
#include "core/text.h"
#include "expr/arrays.h"
#include "expr/fixed.h"
#include "expr/numtext.h"
#include "expr/state.h"
#include "expr/sysvars.h"

namespace orv {

namespace {

// Every function here works on the one VarStore held in g_expr.
VarStore& Store() {
  return g_expr.vars;
}

// The name list (and slot item) of a kind: 0 integers, 1 numerics, 2 texts, 3 arrays.
int ListOf(VarKind kind) {
  switch (kind) {
    case kKindInt:
      return 0;
    case kKindNum:
      return 1;
    case kKindText:
      return 2;
    case kKindArray:
      return 3;
    default:
      return -1;
  }
}

// The growable array holding the values of a kind (texts have none).
int ValuesOf(VarKind kind) {
  // Texts get -1 because their values are items of the kTextGroup slot group, one per text number.
  switch (kind) {
    case kKindInt:
      return kIntValues;
    case kKindNum:
      return kNumValues;
    case kKindArray:
      return kArrayDescs;
    default:
      return -1;
  }
}

}  // namespace

Status PushNameValue(VarKind kind, Val v) {
  if (kind == kKindText) return ScratchPushCopy(v);
  int64_t n = 0;
  if (kind == kKindInt) {
    n = int64_t(TextToInt(v)) * g_expr.scale;
  } else if (Status st = TextToNumber(v, g_expr.precis, &n)) {
    return st;
  }
  return PushNumber(n);
}

// The element sizes set here are required: VarArrayResize refuses an array whose size is 0.
// Raising var_removals makes VarBound look every name up again unless VarBindingHolds accepts the
// saved counters. One empty item is set per name list, four in all, matching ListOf.
Status VarStoreCreate() {
  VarStore& s = Store();
  s = VarStore{};
  ++g_expr.var_removals;
  s.arrays[kIntValues].elem_size = sizeof(int16_t);
  s.arrays[kNumValues].elem_size = sizeof(int64_t);
  s.arrays[kArrayDescs].elem_size = sizeof(ArrayDesc);
  // Removing items of an engine group cannot fail.
  (void)SlotClear(kTextGroup);
  for (uint16_t item = 0; item < 4; ++item)
    if (SlotSet(kNameGroup, item, Val())) return kStructMemError;
  return kOk;
}

// The data of each ArrayDesc is freed before the array blocks that hold the descriptors. The slot
// groups are cleared only while the slot block exists.
void VarStoreDestroy() {
  VarStore& s = Store();
  for (uint16_t i = 0; i < s.arrays[kArrayDescs].count; ++i)
    ArrayFreeData(reinterpret_cast<ArrayDesc*>(VarArrayElem(kArrayDescs, i)));
  for (GrowArray& a : s.arrays)
    // Releasing what this code allocated; a mismatch is a fault the tests catch.
    if (a.data) (void)BlockFree(kAreaVarStruct, a.data);
  s = VarStore{};
  ++g_expr.var_removals;
  if (g_rt.slots.block) {
    // Removing items of an engine group cannot fail.
    (void)SlotClear(kTextGroup);
    // Removing items of an engine group cannot fail.
    (void)SlotClear(kNameGroup);
  }
}

// Capacity starts at 8 and doubles until it covers count, capped at 65535: with capacity 8 and
// count 20 it goes 16, then 32. Shrinking only lowers count and keeps the block.
Status VarArrayResize(uint16_t array, uint32_t count) {
  assert(array < kVarArrayCount);
  GrowArray& a = Store().arrays[array];
  if (count > 0xFFFF || a.elem_size == 0) return kStructMemError;
  if (count > a.capacity) {
    uint32_t cap = a.capacity ? a.capacity : 8;
    while (cap < count) cap *= 2;
    if (cap > 0xFFFF) cap = 0xFFFF;
    void* p =
        BlockResize(kAreaVarStruct, a.data, uint32_t(a.count) * a.elem_size, cap * a.elem_size);
    if (!p) return kStructMemError;
    a.data = static_cast<char*>(p);
    a.capacity = static_cast<uint16_t>(cap);
  }
  // Only the elements between the old and the new count are zeroed, so a new variable starts at 0
  // even where a shrink left older bytes.
  if (count > a.count)
    memset(a.data + size_t(a.count) * a.elem_size, 0, size_t(count - a.count) * a.elem_size);
  a.count = static_cast<uint16_t>(count);
  return kOk;
}

// A bad array or an index at or past count gives null. IntVarGet and NumVarGet then read 0, and
// the setters return kVarNameError.
char* VarArrayElem(uint16_t array, uint16_t i) {
  if (array >= kVarArrayCount) return nullptr;
  GrowArray& a = Store().arrays[array];
  return i < a.count ? a.data + size_t(i) * a.elem_size : nullptr;
}

uint16_t VarArrayCount(uint16_t array) {
  return array < kVarArrayCount ? Store().arrays[array].count : 0;
}

// The elements after i move down one place, so their numbers change; VarMarkRestore removes only
// the last element.
Status VarArrayRemove(uint16_t array, uint16_t i) {
  if (array >= kVarArrayCount) return kStructMemError;
  GrowArray& a = Store().arrays[array];
  if (i >= a.count) return kDataOutBound;
  memmove(a.data + size_t(i) * a.elem_size, a.data + size_t(i + 1) * a.elem_size,
          size_t(a.count - i - 1) * a.elem_size);
  --a.count;
  return kOk;
}

namespace {

// Byte equality, compared in place: names are a few bytes long, shorter than a call costs.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// The place in a list's index where `name` stands, or else the free place where it would go.
// The index is not empty.
size_t IndexPlace(const NameList& l, std::string_view name) {
  // Open addressing with linear probing: the start folds the high half of the hash into the low
  // half, and the mask needs a power-of-two size (64, doubled). The loop ends because IndexAdd
  // keeps the index at most half full. A name that is absent yields a free place holding kNone.
  assert(!l.index.empty());
  size_t mask = l.index.size() - 1;
  uint64_t h = NameHash{}(name);
  for (size_t i = size_t(h ^ (h >> 32)) & mask;; i = (i + 1) & mask) {
    uint16_t n = l.index[i];
    if (n == kNone || SameName(l.names[n], name)) return i;
  }
}

// Enters the last name of a list in its index, doubling the index first when it would pass
// half full (the names are then entered again in order of creation, as if they had been
// entered into the larger index one by one).
void IndexAdd(NameList& l) {
  size_t count = l.names.size();
  // The first name finds an empty index and makes it 64 places. A 33rd name makes 66 > 64, so the
  // index becomes 128 places and the 32 older names are entered again before the new one.
  if (count * 2 > l.index.size()) {
    l.index.assign(l.index.empty() ? 64 : l.index.size() * 2, kNone);
    // Entering names in creation order keeps each name placed after all older ones. VarMarkRestore
    // relies on this to clear the newest name's place without cutting the probe chain of any older
    // name.
    for (size_t n = 0; n + 1 < count; ++n) l.index[IndexPlace(l, l.names[n])] = uint16_t(n);
  }
  l.index[IndexPlace(l, l.names.back())] = uint16_t(count - 1);
}

// VarFind for a name whose kind is known already.
uint16_t FindOfKind(Val name, VarKind kind) {
  int list = ListOf(kind);
  if (list < 0) return kNone;
  const NameList& l = Store().lists[list];
  // Free places hold kNone, so a name that is absent gives kNone with no further check.
  return l.index.empty() ? kNone : l.index[IndexPlace(l, name.sv())];
}

}  // namespace

uint16_t VarFind(Val name) {
  return FindOfKind(name, NameKind(name));
}

// A result of kNone is cached as well, so a name created later is found only after var_creations
// changes.
uint16_t VarBound(VarBinding* b, Val name, VarKind kind) {
  const ExprState& e = g_expr;
  if (!VarBindingHolds(*b, e.var_removals, e.var_creations)) {
    b->number = FindOfKind(name, kind);
    b->removals = e.var_removals;
    b->creations = e.var_creations;
    b->bound = true;
  }
  return b->number;
}

// The value storage grows first (an array element, or an empty text item). Then the name is joined
// onto the comma list of its kind, and a failure of either step undoes the growth. The name enters
// the list and index only after both succeed, so its number is its position. Numbers count per
// kind, and no check for duplicates is made here.
uint16_t VarCreate(Val name) {
  VarKind kind = NameKind(name);
  int list = ListOf(kind);
  if (list < 0 || name.len == 0) return kNone;
  NameList& l = Store().lists[list];
  // At most 65535 names per kind, so every number fits in 16 bits.
  if (l.names.size() >= 0xFFFF) return kNone;
  uint16_t number = static_cast<uint16_t>(l.names.size());
  int values = ValuesOf(kind);
  Status st = values >= 0 ? VarArrayResize(uint16_t(values), number + 1u)
                          : SlotSet(kTextGroup, number, Val());
  if (!st) {
    ScratchScope scope;
    st = SlotSet(kNameGroup, uint16_t(list),
                 ValJoin(SlotGet(kNameGroup, uint16_t(list)), ","_v, name));
  }
  if (st) {
    // Undoing a failed creation only shrinks.
    if (values >= 0) (void)VarArrayResize(uint16_t(values), number);
    // Removing items of an engine group cannot fail.
    else
      (void)SlotTrim(kTextGroup, number);
    return kNone;
  }
  l.names.emplace_back(name.sv());
  IndexAdd(l);
  ++g_expr.var_creations;
  return number;
}

uint16_t VarCount(VarKind kind) {
  int list = ListOf(kind);
  return list < 0 ? 0 : static_cast<uint16_t>(Store().lists[list].names.size());
}

Val VarName(VarKind kind, uint16_t number) {
  int list = ListOf(kind);
  if (list < 0 || number >= Store().lists[list].names.size()) return Val();
  return ValOf(Store().lists[list].names[number]);
}

Status VarRead(Val name) {
  return VarRead(name, NameKind(name));
}

Status VarRead(Val name, VarKind kind) {
  assert(kind == NameKind(name));
  // Only scalar names beginning with '_' go to the hook. Text constants begin with '.', so they
  // never reach it.
  if (IsSystemName(name) && kind != kKindArray && kind != kKindNone) {
    if (NameHookFn hook = g_expr.hooks.name) {
      ScratchScope scope;
      Val v = hook(name, kHookRead);
      if (v.ok()) {
        if (Status st = PushNameValue(kind, v)) return st;
        return ValCheck(scope.Return(ScratchTop()));
      }
      // kDataError from the hook means it does not serve the name, so the store is read. Any other
      // failure is returned.
      if (ValCheck(v) != kDataError) return ValCheck(v);
    }
  }
  // An unknown variable reads as 0 or an empty text, not as an error.
  uint16_t number = FindOfKind(name, kind);
  switch (kind) {
    case kKindInt:
      return PushNumber(number == kNone ? 0 : int64_t(IntVarGet(number)) * g_expr.scale);
    case kKindNum:
      return PushNumber(number == kNone ? 0 : NumVarGet(number));
    case kKindText: {
      Val constant;
      if (TextConstant(name, &constant)) return ScratchPushCopy(constant);
      return ScratchPushCopy(number == kNone ? Val() : TextVarGet(number));
    }
    default:
      return kSyntaxError;
  }
}

Status VarAssign(Val name, Val value) {
  return VarAssign(name, NameKind(name), value);
}

Status VarAssign(Val name, VarKind kind, Val value) {
  assert(kind == NameKind(name));
  if (Status st = ValCheck(value)) return st;
  if (IsSystemName(name) && kind != kKindArray && kind != kKindNone) {
    if (NameHookFn hook = g_expr.hooks.name) {
      ScratchScope scope;
      if (Status st = ScratchPushCopy(value)) return st;
      Status st = ValCheck(hook(name, kHookWrite));
      // A hook status equal to kNone counts as success. kDataError falls through to the store as
      // in VarRead.
      if (st == kNone) st = kOk;
      if (st != kDataError)
        return static_cast<Status>(ErrRecord(ErrMode::kFirst, kAreaVarNameAssign, st, st));
    }
  }
  if (kind != kKindInt && kind != kKindNum && kind != kKindText) return kSyntaxError;
  // Integers and numerics need a pushed number of kNumberLen bytes; a text value for X# gives
  // kIncompatibleTypes.
  if (kind != kKindText && value.len != kNumberLen) return kIncompatibleTypes;
  uint16_t number = FindOfKind(name, kind);
  // Assigning an unknown name creates it.
  if (number == kNone) number = VarCreate(name);
  Status st;
  if (number == kNone) {
    st = kVarNameError;
  } else if (kind == kKindInt) {
    int16_t n;
    st = NumberToInteger(NumberOf(value), g_expr.scale, &n);
    if (!st) st = IntVarSet(number, n);
  } else if (kind == kKindNum) {
    st = NumVarSet(number, NumberOf(value));
  } else {
    st = TextVarSet(number, value);
  }
  return static_cast<Status>(ErrRecord(ErrMode::kFirst, kAreaVarNameAssign, st, st));
}

Status VarAssignInt(Val name, int64_t integer) {
  ScratchScope scope;
  // The product is formed in 128 bits so that overflow is caught: a value too large for int64
  // after scaling gives kExpCalcError.
  Int128 n = Int128(integer) * g_expr.scale;
  if (!FitsInt64(n)) return kExpCalcError;
  if (Status st = PushNumber(static_cast<int64_t>(n))) return st;
  return VarAssign(name, ScratchTop());
}

int16_t IntVarGet(uint16_t number) {
  const char* p = VarArrayElem(kIntValues, number);
  int16_t v = 0;
  if (p) memcpy(&v, p, sizeof v);
  return v;
}

// The range is checked before anything is stored. Number kSysPrecis also sets g_expr.precis and
// g_expr.scale, which every later conversion uses. This relies on the system integers being
// created first.
Status IntVarSet(uint16_t number, int64_t value) {
  char* p = VarArrayElem(kIntValues, number);
  if (!p) return kVarNameError;
  if (value < INT16_MIN || value > INT16_MAX) return kExpCalcError;
  if (number == kSysPrecis) {
    if (value < 0 || value > kMaxPrecis) return kDataOutBound;
    g_expr.precis = static_cast<int>(value);
    g_expr.scale = ScaleOf(g_expr.precis);
  }
  int16_t v = static_cast<int16_t>(value);
  memcpy(p, &v, sizeof v);
  return kOk;
}

int64_t NumVarGet(uint16_t number) {
  const char* p = VarArrayElem(kNumValues, number);
  int64_t v = 0;
  if (p) memcpy(&v, p, sizeof v);
  return v;
}

Status NumVarSet(uint16_t number, int64_t value) {
  char* p = VarArrayElem(kNumValues, number);
  if (!p) return kVarNameError;
  memcpy(p, &value, sizeof value);
  return kOk;
}

Val TextVarGet(uint16_t number) {
  return SlotGet(kTextGroup, number);
}

Status TextVarSet(uint16_t number, Val text) {
  // The bound is the number of text names, not the number of slot items.
  if (number >= VarCount(kKindText)) return kVarNameError;
  return SlotSet(kTextGroup, number, text);
}

// Records the length of each kind's joined name text and its name count, plus the counts of the
// value arrays and text items, for VarMarkRestore.
VarMark VarMarkSave() {
  VarMark m;
  for (uint16_t k = 0; k < 4; ++k) {
    m.list_len[k] = SlotGet(kNameGroup, k).len;
    m.names[k] = static_cast<uint16_t>(Store().lists[k].names.size());
  }
  m.arrays = VarArrayCount(kArrayDescs);
  m.ints = VarArrayCount(kIntValues);
  m.nums = VarArrayCount(kNumValues);
  m.texts = SlotCount(kTextGroup);
  return m;
}

// Names are removed newest first, and var_removals rises by one per name so that bindings look up
// again. A name text shorter than its mark sets kInternal but does not stop the restore. Array
// data is freed from the last descriptor down before the descriptors go.
Status VarMarkRestore(const VarMark& m) {
  Status result = kOk;
  for (uint16_t k = 0; k < 4; ++k) {
    Val list = SlotGet(kNameGroup, k);
    if (list.len < m.list_len[k]) {
      result = kInternal;
    } else if (list.len > m.list_len[k]) {
      // A shorter text always fits where the longer one was.
      (void)SlotSet(kNameGroup, k, ValHead(list, m.list_len[k]));
    }
    NameList& l = Store().lists[k];
    while (l.names.size() > m.names[k]) {
      l.index[IndexPlace(l, l.names.back())] = kNone;
      l.names.pop_back();
      ++g_expr.var_removals;
    }
  }
  while (VarArrayCount(kArrayDescs) > m.arrays) {
    uint16_t last = VarArrayCount(kArrayDescs) - 1;
    ArrayFreeData(reinterpret_cast<ArrayDesc*>(VarArrayElem(kArrayDescs, last)));
    // Removing an element that exists cannot fail.
    (void)VarArrayRemove(kArrayDescs, last);
  }
  // Shrinking an array cannot fail.
  if (VarArrayCount(kIntValues) > m.ints) (void)VarArrayResize(kIntValues, m.ints);
  // Shrinking an array cannot fail.
  if (VarArrayCount(kNumValues) > m.nums) (void)VarArrayResize(kNumValues, m.nums);
  // Removing items of an engine group cannot fail.
  (void)SlotTrim(kTextGroup, m.texts);
  return result;
}

}  // namespace orv
