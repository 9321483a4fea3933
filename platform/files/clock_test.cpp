#include "platform/files/clock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <utility>

namespace {

TEST(Clock, TicksOfTimeOfDay) {
  struct {
    std::uint64_t micros;
    std::uint32_t ticks;
  } cases[] = {
      {0, 0},
      {54925, 0},  // a tick is 54925.4 microseconds
      {54926, 1},
      {1000000, 18},
      {3600ull * 1000000, 65543},
      {86399978000ull, 1573039},          // the last tick of the day
      {86400ull * 1000000 - 1, 0},        // the count wraps just before midnight
  };
  for (const auto& c : cases) EXPECT_EQ(TicksAtTimeOfDay(c.micros), c.ticks) << c.micros;
  EXPECT_LT(Ticks(), kTicksPerDay);
}

TEST(Clock, ElapsedAcrossMidnight) {
  EXPECT_EQ(TicksElapsed(100, 150), 50u);
  EXPECT_EQ(TicksElapsed(kTicksPerDay - 5, 3), 8u);
  EXPECT_EQ(TicksElapsed(kTicksPerDay - 1, 0), 1u);
  EXPECT_EQ(TicksElapsed(7, 7), 0u);
  for (auto [ms, ticks] : {std::pair{0u, 0u}, {1u, 1u}, {54u, 1u}, {55u, 2u}, {1000u, 19u}})
    EXPECT_EQ(TicksCoveringMillis(ms), ticks) << ms;
  std::uint32_t start = Ticks();
  EXPECT_LT(TicksSince(start), 5u);
}

int gBeforeWaitCalls = 0;
void CountBeforeWait() { ++gBeforeWaitCalls; }

TEST(Clock, DelayRunsBeforeWaitRoutinesButNotForZero) {
  AddBeforeWait(CountBeforeWait);
  gBeforeWaitCalls = 0;
  DelayTicks(0);
  EXPECT_EQ(gBeforeWaitCalls, 0);
  std::uint32_t start = Ticks();
  DelayTicks(2);
  EXPECT_GE(TicksSince(start), 2u);
  EXPECT_GE(gBeforeWaitCalls, 1);
  RemoveBeforeWait(CountBeforeWait);
  gBeforeWaitCalls = 0;
  ReleaseTimeSlice();
  EXPECT_EQ(gBeforeWaitCalls, 0);
}

// A source that stays readable because nobody reads it must not turn the
// waits into a busy loop: at most two wake-ups per tick.
TEST(Clock, UnreadInputDoesNotSpin) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  AddWaitSource(fds[0]);
  AddWaitSource(fds[0]);  // once is enough
  const std::uint32_t ticks = 4;
  std::uint32_t start = Ticks();
  int calls = 0;
  while (TicksSince(start) < ticks) {
    ReleaseTimeSlice();
    ++calls;
  }
  EXPECT_LE(calls, int(2 * (ticks + 1)));
  RemoveWaitSource(fds[0]);
  close(fds[0]);
  close(fds[1]);
}

// The answer of a wait stands for a look at its sources only right after it:
// never for a source it did not watch, for one that had input, or once it is
// a moment old; and input that comes just after a quiet wait wakes the next
// wait at once.
TEST(Clock, QuietAnswerOfAWaitHoldsOnlyRightAfterIt) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  AddWaitSource(fds[0]);
  bool quietSeen = false;
  for (int i = 0; i < 5 && !quietSeen; ++i) {
    ReleaseTimeSlice();  // nothing written: the wait ends at the tick boundary
    quietSeen = WaitSourceQuiet(fds[0]);
  }
  EXPECT_TRUE(quietSeen);
  EXPECT_FALSE(WaitSourceQuiet(fds[1])) << "not watched";
  usleep(2000);
  EXPECT_FALSE(WaitSourceQuiet(fds[0])) << "an old answer";

  ReleaseTimeSlice();
  const std::uint32_t tick = Ticks();  // the wait ended at the start of this tick
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  ReleaseTimeSlice();
  EXPECT_EQ(Ticks(), tick) << "the input woke the wait";
  EXPECT_FALSE(WaitSourceQuiet(fds[0]));
  RemoveWaitSource(fds[0]);
  close(fds[0]);
  close(fds[1]);
}

// The idle wait sleeps to the earliest tick asked for, never beyond its
// longest sleep; input still wakes it at once; what was asked is forgotten
// with the wait, and the other waits keep their single tick.
TEST(Clock, IdleWaitSleepsUntilTheEarliestWorkAskedFor) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  AddWaitSource(fds[0]);
  ReleaseTimeSlice();

  WakeWithinTicks(6);
  WakeWithinTicks(kNoTimedWork);
  WakeWithinTicks(4);
  EXPECT_EQ(WakeDueTicks(), 4u);
  std::uint32_t start = Ticks();
  ReleaseTimeSliceUntilDue();
  EXPECT_GE(TicksSince(start), 4u);
  EXPECT_EQ(WakeDueTicks(), kNoTimedWork) << "forgotten with the wait";

  WakeWithinTicks(100000);
  start = Ticks();
  ReleaseTimeSliceUntilDue();
  EXPECT_GE(TicksSince(start), kLongestIdleTicks);
  EXPECT_LT(TicksSince(start), 5 * kLongestIdleTicks) << "slept beyond its longest sleep";

  start = Ticks();
  ReleaseTimeSliceUntilDue();  // nothing asked: one tick
  EXPECT_LT(TicksSince(start), kLongestIdleTicks / 2);

  WakeWithinTicks(kLongestIdleTicks);
  start = Ticks();
  DelayTicks(2);
  EXPECT_LT(TicksSince(start), kLongestIdleTicks / 2) << "a delay keeps its own time";

  ReleaseTimeSlice();
  WakeWithinTicks(kLongestIdleTicks);
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  start = Ticks();
  ReleaseTimeSliceUntilDue();
  EXPECT_LT(TicksSince(start), kLongestIdleTicks / 2) << "input waits";
  RemoveWaitSource(fds[0]);
  close(fds[0]);
  close(fds[1]);
}

TEST(Clock, EnvironmentIsPlain) {
  EXPECT_EQ(DetectEnvironment(), 0);
  EXPECT_EQ(EnvironmentType, 0);
  EXPECT_EQ(LongNameFlag, 0);
}

}  // namespace
