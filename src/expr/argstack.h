// The argument stack (text-slot group 35): CALL pushes the arguments of the procedure it
// calls, LOCALVARS takes them off, and a text array that a read dimensions takes its model
// text from it. Every layer reaches the stack through these routines only.
#ifndef ORVALE_EXPR_ARGSTACK_H
#define ORVALE_EXPR_ARGSTACK_H

#include <cstdint>

#include "core/val.h"

namespace orv {

// The number of arguments on the stack.
uint16_t ArgStackDepth();
// Pushes an argument; 159 when the slot store is full.
Status ArgStackPush(Val text);
// Takes the top argument off into *arg (a copy pushed on the scratch stack, or the error
// value of the copy, which leaves the argument in place) when the stack holds more than
// `floor` arguments; false, with *arg empty, otherwise.
bool ArgStackTake(uint16_t floor, Val* arg);
// Removes the arguments above `depth`.
void ArgStackTrim(uint16_t depth);

}  // namespace orv

#endif  // ORVALE_EXPR_ARGSTACK_H
