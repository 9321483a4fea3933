// Session time and inactivity, counted from the clock tick while the door
// polls for keys. Every KeyPressed brings the counters up to date; the ticks
// since the last update go to the second count (inactivity) and the minute
// count (time used and time left).
#include "kernel/timers.h"

#include "kernel/session.h"
#include "platform/files/clock.h"

namespace {

// Ticks from `last` to `now`, across midnight (the counter starts again at 0).
std::uint32_t TicksBetween(std::uint32_t last, std::uint32_t now) {
  return now >= last ? now - last : now + kTicksPerDay - last;
}

}  // namespace

void ResetInactivity() {
  Session.InactiveSeconds = 0;
  Session.SecondTicks = 0;
}

void UpdateTimers() {
  const std::uint32_t now = Ticks();
  std::uint32_t elapsed = 0;
  if (Session.LastTick != 0) elapsed = TicksBetween(Session.LastTick, now);
  Session.LastTick = now;

  if (Session.CountInactivity) {
    // Hours may pass in one step (a shell); the count stops at its top.
    const std::uint32_t ticks = Session.SecondTicks + elapsed;
    const std::uint32_t seconds = Session.InactiveSeconds + ticks / kTicksPerSecond;
    Session.InactiveSeconds = seconds > 65535 ? 65535 : static_cast<std::uint16_t>(seconds);
    Session.SecondTicks = static_cast<std::uint16_t>(ticks % kTicksPerSecond);
  } else {
    ResetInactivity();
  }

  // MinuteHook may wait for keys and so come back here; the counters are
  // always left consistent before it is called.
  Session.MinuteTicks += elapsed;
  while (Session.MinuteTicks >= kTicksPerMinute) {
    Session.MinuteTicks -= kTicksPerMinute;
    if (!Session.TimeFrozen && Session.MinutesLeft != 65535 && Session.MinutesLeft != 0) {
      --Session.MinutesLeft;
      Call(Hooks.MinuteHook);
    } else if (!Session.TimeFrozen && Session.MinutesLeft == 0 && Session.MinutesPastLimit != 65535) {
      // No minute left to take: the drop file still learns that it was used.
      ++Session.MinutesPastLimit;
    }
    ++Session.MinutesUsed;
  }
}
