// The timer rules, driven by setting LastTick back by a known number of ticks
// instead of waiting.
#include <gtest/gtest.h>

#include <vector>

#include "kernel/session.h"
#include "kernel/timers.h"
#include "platform/files/clock.h"

namespace {

int gMinuteHooks = 0;
void CountMinute() { ++gMinuteHooks; }

class TimerTest : public ::testing::Test {
 protected:
  // Also called by hand between table cases: ticks left in MinuteTicks by one case would otherwise
  // count towards the next one's minutes.
  void SetUp() override {
    Session = DoorSession{};
    Hooks = EventHooks{};
    gMinuteHooks = 0;
  }
  void TearDown() override {
    Session = DoorSession{};
    Hooks = EventHooks{};
  }
  // The last update was `ticks` ago.
  static void Elapse(std::uint32_t ticks) {
    // UpdateTimers reads the clock again, so a tick may pass in between; that is why some tests
    // check leftovers with "at least". `ticks` may be at most kTicksPerDay: adding the day first
    // keeps the unsigned subtraction from wrapping shortly after midnight.
    std::uint32_t now = Ticks();
    Session.LastTick = (now + kTicksPerDay - ticks) % kTicksPerDay;
    // Moving from 0 to the last tick of the day makes the step one tick longer than asked.
    if (Session.LastTick == 0) Session.LastTick = kTicksPerDay - 1;  // 0 would mean "not started"
    UpdateTimers();
  }
};

struct MinuteCase {
  const char* name;
  std::uint16_t minutesLeft;
  std::uint8_t timeFrozen;
  std::uint32_t ticks;
  std::uint16_t minutesLeftAfter;
  std::uint16_t minutesUsedAfter;
  // One call for each minute really taken from MinutesLeft, so none while time is frozen,
  // unlimited or used up.
  int hooks;
};

TEST_F(TimerTest, MinutesAreTakenByTheRules) {
  // In RunsOutOnTheWay the first minute takes MinutesLeft from 1 to 0 and calls the hook; the
  // other two only raise MinutesPastLimit and MinutesUsed.
  const std::vector<MinuteCase> cases = {
      {"LessThanAMinute", 10, 0, 1000, 10, 0, 0},
      {"OneMinute", 10, 0, 1092, 9, 1, 1},
      {"ThreeMinutesInOneStep", 10, 0, 3 * 1092 + 5, 7, 3, 3},
      {"UnlimitedStaysUnlimited", 65535, 0, 2 * 1092, 65535, 2, 0},
      {"FrozenTimeStays", 10, 1, 2 * 1092, 10, 2, 0},
      {"NoneLeftStaysAtZero", 0, 0, 2 * 1092, 0, 2, 0},
      {"RunsOutOnTheWay", 1, 0, 3 * 1092, 0, 3, 1},
  };
  for (const MinuteCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // Set after SetUp, which clears the hooks.
    Hooks.MinuteHook = CountMinute;
    Session.MinutesLeft = c.minutesLeft;
    Session.TimeFrozen = c.timeFrozen;
    Elapse(c.ticks);
    EXPECT_EQ(Session.MinutesLeft, c.minutesLeftAfter);
    EXPECT_EQ(Session.MinutesUsed, c.minutesUsedAfter);
    EXPECT_EQ(gMinuteHooks, c.hooks);
    EXPECT_LT(Session.MinuteTicks, 1092u);
  }
}

TEST_F(TimerTest, MinuteTicksCarryOver) {
  Session.MinutesLeft = 5;
  Elapse(1000);
  EXPECT_EQ(Session.MinutesUsed, 0);
  EXPECT_GE(Session.MinuteTicks, 1000u);
  // 1000 + 100 = 1100 ticks: one minute of 1092, with 8 left over.
  Elapse(100);
  EXPECT_EQ(Session.MinutesUsed, 1);
  EXPECT_EQ(Session.MinutesLeft, 4);
}

TEST_F(TimerTest, FirstUpdateOnlySetsTheBaseline) {
  Session.LastTick = 0;
  // One tick short of a minute, so even a single tick counted by the first update would show in
  // MinutesUsed.
  Session.MinuteTicks = 1091;
  UpdateTimers();
  EXPECT_NE(Session.LastTick, 0u);
  EXPECT_EQ(Session.MinutesUsed, 0);
  EXPECT_EQ(Session.InactiveSeconds, 0);
}

TEST_F(TimerTest, SecondsOfInactivityAreEighteenTicks) {
  // 187 ticks are 10 seconds and 7 ticks over.
  Elapse(18 * 10 + 7);
  EXPECT_EQ(Session.InactiveSeconds, 10);
  EXPECT_GE(Session.SecondTicks, 7);
  // With 17 ticks waiting, one more completes a second.
  Session.SecondTicks = 17;
  Elapse(1);
  EXPECT_GE(Session.InactiveSeconds, 11);
}

TEST_F(TimerTest, InactivityNotCountedWhenSwitchedOff) {
  Session.InactiveSeconds = 50;
  Session.SecondTicks = 5;
  // Switched off, an update clears the old 50 seconds and 5 ticks instead of keeping them.
  Session.CountInactivity = 0;
  Elapse(18 * 20);
  EXPECT_EQ(Session.InactiveSeconds, 0);
  EXPECT_EQ(Session.SecondTicks, 0);
}

TEST_F(TimerTest, HoursInOneStepDoNotWrapTheCount) {
  Elapse(kTicksPerDay - 10);  // most of a day, e.g. a long shell
  EXPECT_EQ(Session.InactiveSeconds, 65535);
  EXPECT_EQ(Session.MinutesUsed, (kTicksPerDay - 10) / 1092);
}

TEST_F(TimerTest, ResetInactivity) {
  Session.InactiveSeconds = 9;
  Session.SecondTicks = 9;
  ResetInactivity();
  EXPECT_EQ(Session.InactiveSeconds, 0);
  EXPECT_EQ(Session.SecondTicks, 0);
}

}  // namespace
