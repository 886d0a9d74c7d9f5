// Invariants that must hold in every build, release included: a broken one would let a
// read or write run past a buffer, so the process stops with the place and the condition
// instead of going on with corrupted memory. Use assert() for checks that only guard the
// engine's own logic and cost too much to keep.
#ifndef ORVALE_CORE_CHECK_H
#define ORVALE_CORE_CHECK_H

namespace orv {

// Prints "file:line: invariant failed: condition" to standard error and aborts.
[[noreturn]] void CheckFailed(const char* file, int line, const char* condition);

}  // namespace orv

#define ORV_CHECK(cond) \
  ((cond) ? static_cast<void>(0) : ::orv::CheckFailed(__FILE__, __LINE__, #cond))

#endif  // ORVALE_CORE_CHECK_H
