// The scratch stack: pushes, alignment, marks, exhaustion and the value builders.
#include <gtest/gtest.h>

#include <cstring>

#include "core/scratch.h"
#include "core/status.h"
#include "support/runtime_fixture.h"

namespace orv {
namespace {

// Uses the runtime's default scratch size; the tests read g_rt.scratch directly to check byte
// offsets that the API does not report.
class ScratchTest : public RuntimeTest {
 protected:
  // Bytes taken so far, measured as the distance from the start of the scratch data to the free
  // pointer.
  size_t Used() const { return size_t(g_rt.scratch.free - g_rt.scratch.data); }
};

// A stack of 4096 bytes and 4 entries, small enough to exhaust.
class TinyScratchTest : public RuntimeTest {
 protected:
  // Four KiB gives the 4096-byte stack that the exhaustion counts below are computed against.
  uint16_t ScratchKib() const override { return 4; }
};

// The free pointer moves by the length rounded up to a multiple of 4 (5 gives 8, 9 gives 12, 0
// gives 0), while the entry keeps the exact length and starts on a 4-byte boundary.
TEST_F(ScratchTest, PushAdvancesByLengthRaisedToFour) {
  struct Case {
    size_t len;
    size_t advance;
  };
  for (Case c : {Case{0, 0}, Case{1, 4}, Case{4, 4}, Case{5, 8}, Case{8, 8}, Case{9, 12}}) {
    // Each case releases back to its own mark, so the next case starts with the same Used value.
    uint16_t mark = ScratchMark();
    size_t before = Used();
    ASSERT_EQ(ScratchAlloc(c.len, 'x'), 0);
    EXPECT_EQ(Used() - before, c.advance) << "length " << c.len;
    EXPECT_EQ(ScratchTop().len, c.len);
    EXPECT_EQ((ScratchTop().ptr - g_rt.scratch.data) % 4, 0);
    ScratchRelease(mark);
    EXPECT_EQ(Used(), before);
  }
}

// A mark names the entry now on top, so releasing to it drops only what was pushed later.
TEST_F(ScratchTest, ReleaseKeepsTheEntryOnTopAtTheMark) {
  Val a = ValCopy("first"_v);
  uint16_t mark = ScratchMark();
  // ScratchRelease returns the mark left on top after the release.
  EXPECT_EQ(ScratchRelease(ScratchMark()), mark);  // releasing to the current mark is a no-op
  ValCopy("second"_v);
  EXPECT_EQ(ScratchRelease(mark), mark);
  EXPECT_EQ(S(ScratchTop()), "first");
  // The same pointer shows that the kept entry was neither moved nor copied by the release.
  EXPECT_EQ(ScratchTop().ptr, a.ptr);
  EXPECT_EQ(ScratchRelease(kNone), mark);  // 0xFFFF only reads the top
}

// In debug builds, a mark above the top aborts with a message containing "above the top".
TEST_F(ScratchTest, ReleasingAboveTheTopIsRefused) {
  ValCopy("x"_v);
  uint16_t top = ScratchMark();
  EXPECT_DEBUG_DEATH(ScratchRelease(top + 1), "above the top");
  EXPECT_EQ(ScratchMark(), top);  // without assertions the release is ignored
}

TEST_F(TinyScratchTest, ExhaustionLeavesTheStackAsItWas) {
  // Bytes: the push that would make the free pointer reach the end fails.
  EXPECT_EQ(ScratchFreeSpace().len, 4096 - 4);
  // The whole reported free space can be taken, which leaves 4 bytes that are never reported as
  // free.
  ASSERT_EQ(ScratchAlloc(4092, 0), 0);
  EXPECT_EQ(ScratchFreeSpace().len, 0);  // 4 bytes left: 0, never a wrapped 0xFFFF
  // Dropping back to entry 0 restores the full free space before the oversized push.
  ScratchRelease(0);
  uint16_t top = ScratchMark();
  char* free = g_rt.scratch.free;
  // A failed push moves neither the mark nor the free pointer.
  EXPECT_EQ(ScratchAlloc(4096, 0), kOutOfMemory);
  EXPECT_EQ(ScratchMark(), top);
  EXPECT_EQ(g_rt.scratch.free, free);
  // Entries: at most N - 1 values above entry 0.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(ScratchPushCopy("ab"_v), 0) << i;
  free = g_rt.scratch.free;
  // Entry 0 and three copies fill the 4-entry table, so a fourth copy fails while the byte space
  // is still ample.
  EXPECT_EQ(ScratchPushCopy("ab"_v), kOutOfMemory);
  EXPECT_EQ(ScratchMark(), 3);
  EXPECT_EQ(g_rt.scratch.free, free);
  // ValConcat needs an entry too, so it yields an error value, and ScratchRoom(1) reports the same
  // shortage beforehand.
  EXPECT_EQ(ValCheck(ValConcat("a"_v, "b"_v)), kOutOfMemory);
  EXPECT_EQ(ScratchRoom(1), kOutOfMemory);
  // Releasing to 2 frees one entry, so there is room for one again.
  ScratchRelease(2);
  EXPECT_EQ(ScratchRoom(1), 0);
}

// A length beyond what a value may carry fails with kStringTooLong instead of being truncated, and
// the mark staying at 0 shows nothing was pushed.
TEST_F(TinyScratchTest, TooLongIsRefusedNotCut) {
  EXPECT_EQ(ScratchAlloc(70000, 0), kStringTooLong);
  EXPECT_EQ(ValCheck(ValMake("x", 70000)), kStringTooLong);
  EXPECT_EQ(ScratchMark(), 0);
}

// ScratchReturn drops the entries above the mark and copies the result down as entry mark + 1,
// even though the result ("23456", start 2 and length 5) points into an entry being dropped.
TEST_F(ScratchTest, ReturnCopiesOverlappingValuesDown) {
  uint16_t mark = ScratchMark();
  ValCopy("junk"_v);
  Val big = ValCopy("0123456789"_v);
  Val r = ScratchReturn(mark, ValSub(big, 2, 5));
  EXPECT_EQ(S(r), "23456");
  EXPECT_EQ(ScratchMark(), mark + 1);
  // An error value passes through with its code and adds no entry.
  EXPECT_EQ(ValCheck(ScratchReturn(mark, ValError(kDataError))), kDataError);
  EXPECT_EQ(ScratchMark(), mark);
}

// ScratchKeep updates a and b through their pointers after moving them down, closing the gap left
// by "waste".
TEST_F(ScratchTest, KeepMovesSeveralValuesDownToTheMark) {
  uint16_t mark = ScratchMark();
  ValCopy("waste"_v);
  Val a = ValCopy("alpha"_v);
  Val b = ValCopy("be"_v);
  ASSERT_EQ(ScratchKeep(mark, {&a, &b}), 0);
  EXPECT_EQ(ScratchMark(), mark + 2);
  EXPECT_EQ(S(a), "alpha");
  EXPECT_EQ(S(b), "be");
  EXPECT_EQ(a.ptr, g_rt.scratch.data);
}

// On leaving its block a ScratchScope releases to the mark it took; Return instead keeps one
// value, so the outer mark grows by one.
TEST_F(ScratchTest, ScopeReleasesOrReturns) {
  uint16_t outer = ScratchMark();
  {
    ScratchScope scope;
    ValCopy("temp"_v);
  }
  EXPECT_EQ(ScratchMark(), outer);
  Val v;
  {
    ScratchScope scope;
    ValCopy("temp"_v);
    v = scope.Return(ValConcat("x"_v, "y"_v));
  }
  EXPECT_EQ(ScratchMark(), outer + 1);
  EXPECT_EQ(S(v), "xy");
}

// ValJoin leaves out the separator when either side is empty, ValWrap closes '(' with ')' but
// repeats a quote, and ValConcat passes on the error code of an operand.
TEST_F(ScratchTest, Builders) {
  EXPECT_EQ(S(ValJoin("a"_v, ", "_v, "b"_v)), "a, b");
  EXPECT_EQ(S(ValJoin(""_v, ", "_v, "b"_v)), "b");
  EXPECT_EQ(S(ValJoin("a"_v, ", "_v, ""_v)), "a");
  EXPECT_EQ(S(ValRepeat("ab"_v, 3)), "ababab");
  EXPECT_EQ(S(ValRepeat("ab"_v, 0)), "");
  EXPECT_EQ(S(ValChar('z')), "z");
  EXPECT_EQ(S(ValWrap("x"_v, '(')), "(x)");
  EXPECT_EQ(S(ValWrap("x"_v, '\'')), "'x'");
  EXPECT_STREQ(ValToCStr("abc"_v), "abc");
  EXPECT_STREQ(ValToCStr(ValError(kDataError)), "");
  EXPECT_EQ(ValCheck(ValConcat(ValError(kDiskIo), "b"_v)), kDiskIo);
}

// The formatted text must be strictly shorter than max: "[ABCD]" is 6 characters against a max of
// 5 and fails, and "[%d]" is only an argument, so it appears literally.
TEST_F(ScratchTest, FormatMatchesTheCLibraryAndNeverOverflows) {
  struct Case {
    uint16_t max;
    const char* arg;
  };
  for (Case c : {Case{5, "ABCD"}, Case{5, "ABCDE"}, Case{0, ""}, Case{0, "A"}, Case{12, "%d"}}) {
    char expect[64];
    int n = snprintf(expect, sizeof expect, "[%s]", c.arg);
    Val v = ValFormat(c.max, "[%s]", c.arg);
    if (n < c.max) {
      EXPECT_EQ(S(v), expect);
    } else {
      EXPECT_EQ(ValCheck(v), kStringTooLong) << c.arg;
      // A failure records kAreaFormatStrings in the upper 16 bits and the code in the lower 16
      // bits.
      EXPECT_EQ(ErrRecorded(), (uint32_t(kAreaFormatStrings) << 16) | kStringTooLong);
      // Clears the recorded error so that the next failing case is compared afresh.
      ErrRecord(ErrMode::kAlways, 0, 0, 0);
    }
  }
  // "ABCD" (4 < 5) fits, while "ABCDE" (5) does not, because the limit excludes max itself.
  EXPECT_EQ(S(ValFormat(5, "%s", "ABCD")), "ABCD");
  EXPECT_EQ(ValCheck(ValFormat(5, "%s", "ABCDE")), kStringTooLong);
  EXPECT_EQ(S(ValFormat(20, "%2s|%-4d|%.*s", "7", 42, 3, "abcdef")), " 7|42  |abc");
}

// ValSub counts a negative start from the end (-2 on "ABCDE" is index 3) and clamps the length; a
// start past the end gives an empty view.
TEST(ValTest, ViewsAndErrorValues) {
  Val abc = "ABCDE"_v;
  EXPECT_EQ(ValSub(abc, -2, 0xFFFF).sv(), "DE");
  EXPECT_EQ(ValSub(abc, 3, 10).sv(), "DE");
  EXPECT_EQ(ValSub(abc, 7, 1).sv(), "");
  EXPECT_EQ(ValSub(abc, -9, 2).sv(), "ABCDE");  // a negative start takes the rest
  EXPECT_EQ(ValCheck(ValFromCStr(nullptr)), kDataError);
  // A null C string is a data error, and a Val built on a null pointer checks as kNone, while a
  // default Val checks as 0 and still has a non-null pointer.
  EXPECT_EQ(ValCheck(Val(nullptr, 0)), kNone);
  EXPECT_EQ(ValCheck(Val()), 0);
  EXPECT_NE(Val().ptr, nullptr);
  EXPECT_EQ(ValOr(""_v, "b"_v).sv(), "b");
  EXPECT_EQ(ValHead(abc, 2).sv(), "AB");
  EXPECT_EQ(ValTail(abc, 4).sv(), "E");
  EXPECT_EQ(ValTail(abc, 9).sv(), "");

  // ValPutAt clips to the destination: "xyz" at 3 fits only "xy" into 5 bytes, -5 counts from the
  // end to offset 0, and an offset past the end writes nothing yet returns 0.
  char buf[6] = "-----";
  Val dst(buf, 5);
  EXPECT_EQ(ValPutAt(dst, 3, "xyz"_v), 0);
  EXPECT_STREQ(buf, "---xy");
  EXPECT_EQ(ValPutAt(dst, -5, "ab"_v), 0);
  EXPECT_STREQ(buf, "ab-xy");
  EXPECT_EQ(ValPutAt(dst, 9, "q"_v), 0);
  EXPECT_STREQ(buf, "ab-xy");

  // Each call copies at the given offset and returns a view from the start of out, so chaining
  // with w.len appends.
  char out[8];
  Val w = ValCopyInto("ab"_v, out, 0);
  w = ValCopyInto("cd"_v, out, w.len);
  EXPECT_EQ(w.sv(), "abcd");
}

}  // namespace
}  // namespace orv
