// The argument stack.
#include "expr/argstack.h"

#include "core/scratch.h"
#include "core/slots.h"

namespace orv {

uint16_t ArgStackDepth() {
  return SlotCount(kArgStackGroup);
}

Status ArgStackPush(Val text) {
  return SlotPush(kArgStackGroup, text);
}

bool ArgStackTake(uint16_t floor, Val* arg) {
  *arg = Val();
  if (SlotCount(kArgStackGroup) <= floor) return false;
  *arg = ValCopy(SlotLast(kArgStackGroup));
  // Popping an existing newest item only deletes it: it cannot fail.
  // Removing items of an engine group cannot fail.
  if (arg->ok()) (void)SlotPop(kArgStackGroup);
  return true;
}

void ArgStackTrim(uint16_t depth) {
  // Trimming to a depth at or below the current one only removes items: it cannot fail.
  // Removing items of an engine group cannot fail.
  (void)SlotTrim(kArgStackGroup, depth);
}

}  // namespace orv
