// When frame builds that gave no frame are tried again: every early chance, then at each
// doubling, never once a build said no later one can succeed; a new reset epoch starts over.
#include <gtest/gtest.h>

#include <vector>

#include "language/frames/quen_frame.h"

namespace Ivra::test {
namespace {

std::vector<int> due_chances(cQuenFrameTries& tries, int chances) {
  std::vector<int> due;
  for (int chance = 1; chance <= chances; ++chance) {
    if (tries.due()) due.push_back(chance);
  }
  return due;
}

TEST(FrameTries, EagerChancesThenEachDoublingUntilGivenUp) {
  cQuenFrameTries tries(3);
  EXPECT_EQ(due_chances(tries, 40), (std::vector<int>{1, 2, 3, 4, 8, 16, 32}));
  cQuenFrameTries once(1);
  EXPECT_EQ(due_chances(once, 20), (std::vector<int>{1, 2, 4, 8, 16}));
  once.give_up();
  EXPECT_TRUE(due_chances(once, 100).empty());
  once.reset();
  EXPECT_EQ(due_chances(once, 3), (std::vector<int>{1, 2}));
  // A body's frame waits for its second run (a function run once is not worth one).
  cQuenFrameTries second(3, 2);
  EXPECT_EQ(due_chances(second, 20), (std::vector<int>{2, 3, 4, 8, 16}));
  second.reset();
  EXPECT_EQ(due_chances(second, 2), (std::vector<int>{2}));
}

TEST(FrameTries, ASlotBuildsWhenDueRebuildsAStaleFrameAtOnceAndStartsOverInANewEpoch) {
  cQuenBuiltFrame slot(2);
  int builds = 0;
  bool retry = true;
  const auto build = [&](bool& later) {
    ++builds;
    later = retry;
    return std::shared_ptr<const cQuenFrameCode>();
  };
  for (int i = 0; i < 8; ++i) quen_build_in_slot(slot, 1, build);
  EXPECT_EQ(builds, 4);  // chances 1, 2, 4, 8
  retry = false;
  quen_build_in_slot(slot, 1, build);  // chance 9: not due
  for (int i = 0; i < 7; ++i) quen_build_in_slot(slot, 1, build);
  EXPECT_EQ(builds, 5);  // chance 16 said no later try can succeed
  for (int i = 0; i < 40; ++i) quen_build_in_slot(slot, 1, build);
  EXPECT_EQ(builds, 5);
  quen_build_in_slot(slot, 2, build);  // a new epoch tries again
  EXPECT_EQ(builds, 6);

  auto frame = std::make_shared<cQuenFrameCode>();
  const auto give = [&](bool&) {
    ++builds;
    return std::shared_ptr<const cQuenFrameCode>(frame);
  };
  quen_build_in_slot(slot, 3, give);
  EXPECT_EQ(slot.get(3), frame.get());
  EXPECT_EQ(slot.get(2), nullptr);
  quen_build_in_slot(slot, 3, give);
  EXPECT_EQ(builds, 7);  // held: no build
  frame->stale = true;
  const auto fresh = [&](bool&) {
    ++builds;
    return std::make_shared<const cQuenFrameCode>();
  };
  quen_build_in_slot(slot, 3, fresh);
  EXPECT_EQ(builds, 8);
  EXPECT_NE(slot.get(3), frame.get());
}

}  // namespace
}  // namespace Ivra::test
