// The text slot store: addressing, growth, stacks and queues, self-references and a full store.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/slots.h"
#include "core/status.h"
#include "support/runtime_fixture.h"

namespace orv {
namespace {

using SlotsTest = RuntimeTest;

// Setting item 5 of an empty group fills items 0 to 4 with empty texts, and reading past the count
// returns an empty text rather than an error.
TEST_F(SlotsTest, SettingBeyondTheCountGrowsWithEmptyItems) {
  ASSERT_EQ(SlotSet(3, 5, "five"_v), 0);
  EXPECT_EQ(SlotCount(3), 6);
  for (uint16_t i = 0; i < 5; ++i) EXPECT_EQ(S(SlotGet(3, i)), "") << i;
  EXPECT_EQ(S(SlotGet(3, 5)), "five");
  EXPECT_EQ(S(SlotGet(3, 9)), "");
}

// All groups share one block in group order, so inserting into group 2 or lengthening group 5 must
// shift the later texts without disturbing other groups.
TEST_F(SlotsTest, GroupsStayApartAsTheyGrowAndShrink) {
  EXPECT_EQ(SlotSet(5, 0, "g5"_v), 0);
  EXPECT_EQ(SlotSet(2, 0, "g2a"_v), 0);
  EXPECT_EQ(SlotSet(7, 1, "g7"_v), 0);
  EXPECT_EQ(SlotSet(2, 1, "g2b"_v), 0);  // inserted between groups 2 and 5
  EXPECT_EQ(SlotSet(5, 0, "longer g5"_v), 0);
  EXPECT_EQ(S(SlotGet(2, 0)), "g2a");
  EXPECT_EQ(S(SlotGet(2, 1)), "g2b");
  EXPECT_EQ(S(SlotGet(5, 0)), "longer g5");
  EXPECT_EQ(S(SlotGet(7, 1)), "g7");
  EXPECT_EQ(SlotDelete(2, 0), 0);
  EXPECT_EQ(S(SlotGet(2, 0)), "g2b");
  EXPECT_EQ(SlotCount(2), 1);
  EXPECT_EQ(S(SlotGet(5, 0)), "longer g5");
  EXPECT_EQ(SlotClear(7), 0);
  EXPECT_EQ(SlotCount(7), 0);
  // Only "g2b" (3 bytes) and "longer g5" (9 bytes) are left: 2 items and 12 bytes.
  EXPECT_EQ(g_rt.slots.total, 2);
  EXPECT_EQ(g_rt.slots.used, 12u);
}

// Group 4 behaves as a stack and the queue group as a queue: SlotLast shows its oldest item, and
// Pop and Trim remove from the front.
TEST_F(SlotsTest, StacksAndQueues) {
  for (const char* t : {"a", "b", "c"}) {
    EXPECT_EQ(SlotPush(4, ValFromCStr(t)), 0);
    EXPECT_EQ(SlotPush(kSlotGroupQueueLines, ValFromCStr(t)), 0);
  }
  EXPECT_EQ(S(SlotLast(4)), "c");
  EXPECT_EQ(S(SlotLast(kSlotGroupQueueLines)), "a");
  EXPECT_EQ(SlotPop(4), 0);
  EXPECT_EQ(SlotPop(kSlotGroupQueueLines), 0);
  EXPECT_EQ(S(SlotLast(4)), "b");
  EXPECT_EQ(S(SlotLast(kSlotGroupQueueLines)), "b");
  EXPECT_EQ(SlotTrim(kSlotGroupQueueLines, 1), 0);
  EXPECT_EQ(SlotCount(kSlotGroupQueueLines), 1);
  EXPECT_EQ(S(SlotLast(kSlotGroupQueueLines)), "c");
  // An empty group gives an empty last item, and popping it still succeeds.
  EXPECT_EQ(S(SlotLast(30)), "");
  EXPECT_EQ(SlotPop(30), 0);
}

// The source may point into the store itself, even into the very slot being set, and the copy
// still comes out right after the store moves its texts.
TEST_F(SlotsTest, SourceMayBeAViewIntoTheStore) {
  EXPECT_EQ(SlotSet(1, 0, "hello world"_v), 0);
  EXPECT_EQ(SlotSet(1, 1, "tail"_v), 0);
  EXPECT_EQ(SlotSet(0, 0, ValSub(SlotGet(1, 0), 6, 5)), 0);  // moves the texts the source points at
  EXPECT_EQ(S(SlotGet(0, 0)), "world");
  EXPECT_EQ(SlotSet(1, 1, SlotGet(1, 0)), 0);
  EXPECT_EQ(S(SlotGet(1, 1)), "hello world");
  EXPECT_EQ(SlotSet(1, 0, ValSub(SlotGet(1, 0), 0, 5)), 0);  // a slot set from part of itself
  EXPECT_EQ(S(SlotGet(1, 0)), "hello");
}

// Group 39 is out of range, and the failure is recorded under kAreaDynStrings.
TEST_F(SlotsTest, LimitsFailWithoutChangingAnything) {
  EXPECT_EQ(SlotSet(39, 0, "x"_v), kStrOutBound);
  EXPECT_EQ(ErrRecorded(), (uint32_t(kAreaDynStrings) << 16) | kStrOutBound);
  ErrRecord(ErrMode::kAlways, 0, 0, 0);
  EXPECT_EQ(SlotSet(1, 2048, "x"_v), kStrOutBound);
  // Setting item 2046 makes 2047 items, so the push into group 2 that would bring the total to
  // 2048 is refused.
  EXPECT_EQ(SlotSet(1, 2047, "x"_v), kStrOutBound);  // the total must stay below 2048
  EXPECT_EQ(SlotSet(1, 2046, "x"_v), 0);
  EXPECT_EQ(SlotPush(2, "y"_v), kStrOutBound);
  EXPECT_EQ(SlotClear(1), 0);
  EXPECT_EQ(g_rt.slots.total, 0);
  ErrRecord(ErrMode::kAlways, 0, 0, 0);

  // Text room: 61361 bytes in all, strictly below.
  std::string big(kSlotTextRoom - 1, 'z');
  // 60000 + 1361 equals the room and fails, while 60000 + 1360 fits; the returned code is
  // kStrOutBound but the recorded error is kLoadStrError under kAreaStringAssign.
  EXPECT_EQ(SlotSet(6, 0, ValOf(big.substr(0, 60000))), 0);
  EXPECT_EQ(SlotSet(6, 1, ValOf(big.substr(0, 1361))), kStrOutBound);
  EXPECT_EQ(ErrRecorded(), (uint32_t(kAreaStringAssign) << 16) | kLoadStrError);
  EXPECT_EQ(SlotCount(6), 1);  // the failed set added no item
  EXPECT_EQ(SlotSet(6, 1, ValOf(big.substr(0, 1360))), 0);
  // An error value as the source returns its code and leaves item 1 as it was.
  EXPECT_EQ(SlotSet(6, 2, ValError(kDiskIo)), kDiskIo);
  EXPECT_EQ(S(SlotGet(6, 1)), big.substr(0, 1360));
}

// A long run of mixed changes against a plain model of the groups: every item reads back as
// the model has it, and the block keeps its layout (item counts, then lengths, then the texts
// packed in slot order), whatever slots were found through the store's running totals.
TEST_F(SlotsTest, ManyChangesKeepTheBlockLayout) {
  // One plain vector per group serves as the model, and the fixed seed makes every run repeat the
  // same steps.
  std::vector<std::vector<std::string>> model(kSlotGroups);
  std::mt19937 rng(25);
  auto pick = [&rng](uint32_t n) { return uint32_t(rng() % n); };
  for (int step = 0; step < 4000; ++step) {
    uint16_t g = uint16_t(pick(kSlotGroups));
    std::vector<std::string>& items = model[g];
    std::string text(pick(12), char('a' + pick(26)));
    // Groups from kSlotFirstQueue on are queues, so a pop removes the front item in the model.
    bool queue = g >= kSlotFirstQueue;
    switch (pick(5)) {
      case 0:
      case 1: {
        // Indexes up to 2 past the count also exercise growth with empty items.
        uint16_t item = uint16_t(pick(uint32_t(items.size()) + 3));
        ASSERT_EQ(SlotSet(g, item, ValOf(text)), 0);
        if (item >= items.size()) items.resize(item + 1u);
        items[item] = text;
        break;
      }
      case 2:
        ASSERT_EQ(SlotPush(g, ValOf(text)), 0);
        items.push_back(text);
        break;
      case 3:
        ASSERT_EQ(SlotPop(g), 0);
        // A pop on an empty group is accepted and leaves the model unchanged.
        if (!items.empty()) items.erase(queue ? items.begin() : items.end() - 1);
        break;
      default:
        if (items.empty()) break;
        uint16_t item = uint16_t(pick(uint32_t(items.size())));
        ASSERT_EQ(SlotDelete(g, item), 0);
        items.erase(items.begin() + item);
        break;
    }
    if (pick(50) == 0) {
      ASSERT_EQ(SlotClear(g), 0);
      items.clear();
    }
    // Expected lengths and texts are gathered group by group and then item by item, the order the
    // block must keep.
    std::string packed;
    std::vector<uint16_t> lens;
    for (uint16_t k = 0; k < kSlotGroups; ++k) {
      ASSERT_EQ(SlotCount(k), model[k].size()) << "step " << step;
      for (uint16_t i = 0; i < model[k].size(); ++i) {
        ASSERT_EQ(S(SlotGet(k, i)), model[k][i]) << "step " << step;
        packed += model[k][i];
        lens.push_back(uint16_t(model[k][i].size()));
      }
    }
    // The block holds kSlotGroups 16-bit counts, then a length area of kSlotMax entries filled
    // from the front, then `used` bytes of text; memcpy reads the counts and lengths without
    // assuming alignment.
    const char* block = g_rt.slots.block;
    for (uint16_t k = 0; k < kSlotGroups; ++k) {
      uint16_t count;
      memcpy(&count, block + 2 * k, 2);
      ASSERT_EQ(count, model[k].size());
    }
    std::vector<uint16_t> stored(lens.size());
    memcpy(stored.data(), block + 2 * kSlotGroups, 2 * lens.size());
    ASSERT_EQ(stored, lens) << "step " << step;
    ASSERT_EQ(std::string(block + 2 * (kSlotGroups + kSlotMax), g_rt.slots.used), packed);
  }
}

}  // namespace
}  // namespace orv
