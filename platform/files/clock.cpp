// The BIOS clock tick on this host and the waits built on it.
//
// Ticks are counted from local midnight with sub-second precision, 65536 of
// the PC timer's 1193180 Hz each. Waiting never spins: ReleaseTimeSlice first
// runs the before-wait routines (drivers send their buffered output, the
// sysop's terminal is redrawn), then blocks in ppoll() on the wait sources
// until one is readable or the next tick boundary is due.
//
// A source that stays readable because nobody reads it would make every wait
// return at once. A wait after one that found all sources quiet blocks at
// once: that is the idle path, one ppoll() a tick. A wait after one that found
// input first looks without blocking: only the first such look of a tick that
// finds input already there returns at once; a second one in the same tick
// sleeps to the boundary. A waiting loop therefore wakes at most twice a tick
// (three times in the tick where input first goes unread), and a key that
// arrives while the process sleeps still wakes it at once.
//
// ReleaseTimeSliceUntilDue is the same wait with a longer sleep: up to the
// tick boundary of the earliest work the routines of the waiting loop asked
// for. DelayTicks and every other wait keep one tick, so their times stay
// exact.
//
// What the last look found is kept for a moment: a routine that would look at
// a wait source right after the wait (the key check, the carrier check) asks
// WaitSourceQuiet instead of asking the kernel again.
#include "platform/files/clock.h"

#include <poll.h>
#include <sys/time.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <vector>

#include "platform/runtime/signals.h"

std::uint8_t EnvironmentType = 0;
std::uint8_t LongNameFlag = 0;

namespace {

constexpr std::uint64_t kTickNumerator = 65536ull * 1000000ull;  // microseconds x 1193180
constexpr std::uint64_t kTimerHz = 1193180ull;

std::vector<int> gWaitSources;
std::vector<void (*)()> gBeforeWait;
std::uint32_t gImmediateWakeTick = 0xFFFFFFFFu;
bool gLastWaitFoundInput = false;
bool gInBeforeWait = false;

// The earliest work asked for since the last wait ended, in ticks from then.
std::uint32_t gWakeWithin = kNoTimedWork;
std::uint64_t gWakeRequests = 0;
std::uint64_t gWakeRequestsAtLastWait = 0;

// The answer of the last ppoll() on the wait sources, and when it came. It
// stands for a look of one's own for a short while only: input that arrives
// after it makes the next wait return at once, and a loop that looks without
// waiting sees it once the answer is older than this.
constexpr std::int64_t kQuietAnswerNanos = 250000;
std::vector<pollfd> gLastLook;
std::int64_t gLastLookAt = 0;
bool gLastLookValid = false;

std::int64_t MonotonicNanos() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// ppoll() on the wait sources, its answer kept for WaitSourceQuiet.
int LookAtSources(std::vector<pollfd>& fds, const timespec& timeout) {
  const int r = ppoll(fds.data(), nfds_t(fds.size()), &timeout, nullptr);
  gLastLookValid = r >= 0;
  if (gLastLookValid) {
    gLastLook = fds;
    gLastLookAt = MonotonicNanos();
  }
  return r;
}

// Microseconds since local midnight. The local time of a second is worked
// out once: the door asks for the time many times a second (every key check
// and every wait), and within one second its hours, minutes and seconds stay.
std::uint64_t MicrosOfDay() {
  static std::time_t lastSecs = -1;
  static std::uint64_t lastSecondOfDay = 0;
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::time_t secs = ts.tv_sec;
  if (secs != lastSecs) {
    std::tm tm{};
    localtime_r(&secs, &tm);
    lastSecondOfDay = std::uint64_t(tm.tm_hour) * 3600 + std::uint64_t(tm.tm_min) * 60 +
                      std::uint64_t(tm.tm_sec > 59 ? 59 : tm.tm_sec);
    lastSecs = secs;
  }
  return lastSecondOfDay * 1000000ull + std::uint64_t(ts.tv_nsec / 1000);
}

// Nanoseconds from the time of day `us` to the start of the tick `ticks`
// after the present one.
long NanosToTick(std::uint64_t us, std::uint32_t ticks) {
  std::uint64_t tick = us * kTimerHz / kTickNumerator;
  // First microsecond at or after the boundary of tick + ticks.
  std::uint64_t boundary = ((tick + ticks) * kTickNumerator + kTimerHz - 1) / kTimerHz;
  std::uint64_t wait = boundary > us ? boundary - us : 1;
  return long(wait * 1000);
}

void SleepNanos(long ns) {
  timespec ts{ns / 1000000000L, ns % 1000000000L};
  ppoll(nullptr, 0, &ts, nullptr);
}

void RunBeforeWait() {
  if (gInBeforeWait) return;  // a routine that waits itself does not recurse
  gInBeforeWait = true;
  // A copy: a routine may add or remove routines. Kept, so that a wait
  // allocates nothing.
  static std::vector<void (*)()> routines;
  routines = gBeforeWait;
  for (auto fn : routines) fn();
  gInBeforeWait = false;
}

}  // namespace

std::uint32_t TicksAtTimeOfDay(std::uint64_t microsSinceMidnight) {
  return std::uint32_t((microsSinceMidnight * kTimerHz / kTickNumerator) % kTicksPerDay);
}

std::uint32_t Ticks() { return TicksAtTimeOfDay(MicrosOfDay()); }

std::uint32_t TicksElapsed(std::uint32_t start, std::uint32_t now) {
  std::int64_t d = std::int64_t(now) - std::int64_t(start);
  if (d < 0) d += kTicksPerDay;
  return std::uint32_t(d);
}

std::uint32_t TicksSince(std::uint32_t start) { return TicksElapsed(start, Ticks()); }

std::uint32_t TicksCoveringMillis(std::uint32_t ms) {
  return std::uint32_t((std::uint64_t(ms) * 1000 * kTimerHz + kTickNumerator - 1) / kTickNumerator);
}

void DelayTicks(std::uint16_t n) {
  if (n == 0) return;
  std::uint32_t start = Ticks();
  while (TicksSince(start) < n) ReleaseTimeSlice();
}

namespace {

// One wait: at most `ticks` tick boundaries away, or one when nobody said
// when their next work is due.
void WaitForInputOrTick(bool sleepUntilDue) {
  CheckTermination();
  RunBeforeWait();
  std::uint32_t ticks = 1;
  if (sleepUntilDue && gWakeRequests != gWakeRequestsAtLastWait)
    ticks = std::clamp<std::uint32_t>(gWakeWithin, 1, kLongestIdleTicks);
  gWakeWithin = kNoTimedWork;
  gWakeRequestsAtLastWait = gWakeRequests;

  static std::vector<pollfd> fds;
  fds.clear();
  for (int fd : gWaitSources) fds.push_back(pollfd{fd, POLLIN, 0});

  std::uint64_t now = MicrosOfDay();
  long toTick = NanosToTick(now, 1);
  const long toDue = ticks == 1 ? toTick : NanosToTick(now, ticks);
  const timespec untilDue{toDue / 1000000000L, toDue % 1000000000L};
  if (fds.empty()) {
    SleepNanos(toDue);
    CheckTermination();
    return;
  }
  if (gLastWaitFoundInput) {
    const timespec zero{0, 0};
    if (LookAtSources(fds, zero) > 0) {
      std::uint32_t tick = TicksAtTimeOfDay(now);
      if (tick != gImmediateWakeTick) {
        gImmediateWakeTick = tick;
        return;  // input waiting: let the caller read it
      }
      SleepNanos(toTick);  // still readable in the same tick: nobody reads it
      CheckTermination();
      return;
    }
  }
  gLastWaitFoundInput = LookAtSources(fds, untilDue) > 0;
  CheckTermination();
}

}  // namespace

void ReleaseTimeSlice() { WaitForInputOrTick(false); }

void ReleaseTimeSliceUntilDue() { WaitForInputOrTick(true); }

void WakeWithinTicks(std::uint32_t ticks) {
  ++gWakeRequests;
  if (ticks < gWakeWithin) gWakeWithin = ticks;
}

std::uint64_t WakeRequestCount() { return gWakeRequests; }

bool WakeAskedSince(std::uint64_t count) {
  return gWakeRequests > std::max(count, gWakeRequestsAtLastWait);
}

std::uint32_t WakeDueTicks() { return gWakeWithin; }

bool WaitSourceQuiet(int fd) {
  if (!gLastLookValid || MonotonicNanos() - gLastLookAt > kQuietAnswerNanos) return false;
  for (const pollfd& p : gLastLook)
    if (p.fd == fd) return p.revents == 0;
  return false;
}

std::uint8_t DetectEnvironment() {
  EnvironmentType = 0;
  return EnvironmentType;
}

void AddWaitSource(int fd) {
  if (fd >= 0 && std::find(gWaitSources.begin(), gWaitSources.end(), fd) == gWaitSources.end())
    gWaitSources.push_back(fd);
  gLastLookValid = false;
}

void RemoveWaitSource(int fd) {
  gWaitSources.erase(std::remove(gWaitSources.begin(), gWaitSources.end(), fd), gWaitSources.end());
  gLastLookValid = false;
}

void AddBeforeWait(void (*fn)(), bool first) {
  if (!fn || std::find(gBeforeWait.begin(), gBeforeWait.end(), fn) != gBeforeWait.end()) return;
  if (first)
    gBeforeWait.insert(gBeforeWait.begin(), fn);
  else
    gBeforeWait.push_back(fn);
}

void RemoveBeforeWait(void (*fn)()) {
  gBeforeWait.erase(std::remove(gBeforeWait.begin(), gBeforeWait.end(), fn), gBeforeWait.end());
}
