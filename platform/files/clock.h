// The clock tick (65536/1193180 s, about 18.2 a second) counted since local
// midnight, and waiting that never spins: every wait blocks in poll() on the
// registered input sources until input arrives or the next tick is due (the
// idle wait of a program waiting for a key: the tick its next work is due).
#pragma once

#include <cstdint>

inline constexpr std::uint32_t kTicksPerDay = 0x1800B0;  // 1573040

std::uint32_t Ticks();
std::uint32_t TicksSince(std::uint32_t start);
void DelayTicks(std::uint16_t n);
void ReleaseTimeSlice();

// The idle wait of a program waiting for a key: it sleeps until input comes
// or the earliest work asked for with WakeWithinTicks is due, and never
// longer than kLongestIdleTicks. The routines that run between two such
// waits (counters, polls, drivers that must look at a line) each say when
// they next have work; a wait with no such word sleeps one tick, as
// ReleaseTimeSlice does.
inline constexpr std::uint32_t kLongestIdleTicks = 18;
inline constexpr std::uint32_t kNoTimedWork = 0xFFFFFFFFu;  // "nothing until some input comes"
void ReleaseTimeSliceUntilDue();
// Work due in `ticks` ticks (0 and 1: at the next tick; kNoTimedWork: none).
// What is asked counts for the next wait of either kind, and is forgotten
// when it ends.
void WakeWithinTicks(std::uint32_t ticks);
// How many times WakeWithinTicks was called, and whether it was called after
// that count and after the last wait ended: a caller of a routine can tell
// whether it said anything that still counts (a routine that waits itself
// must say it again after its waits).
std::uint64_t WakeRequestCount();
bool WakeAskedSince(std::uint64_t count);
// The earliest work asked for since the last wait (kNoTimedWork: none).
std::uint32_t WakeDueTicks();
std::uint8_t DetectEnvironment();  // 0 on this host
extern std::uint8_t EnvironmentType;
extern std::uint8_t LongNameFlag;

// Input sources a wait wakes up for (the sysop's terminal, the caller's line).
void AddWaitSource(int fd);
void RemoveWaitSource(int fd);
// True when the wait that has just ended found fd, one of the wait sources,
// without input, hang-up or error: a look at it now would find the same, so
// the key and carrier checks right after a wait need not ask the kernel.
// False once that answer is a moment old, or for a source it did not watch.
bool WaitSourceQuiet(int fd);
// Work done before the process goes to sleep (drivers send buffered output);
// first: ahead of the routines already there.
void AddBeforeWait(void (*fn)(), bool first = false);
void RemoveBeforeWait(void (*fn)());

// The tick count for a time of day given in microseconds since midnight
// (what Ticks answers at that moment).
std::uint32_t TicksAtTimeOfDay(std::uint64_t microsSinceMidnight);
// Ticks from start to now; a start after now means midnight passed between.
std::uint32_t TicksElapsed(std::uint32_t start, std::uint32_t now);
// The whole ticks that cover `ms` milliseconds (rounded up).
std::uint32_t TicksCoveringMillis(std::uint32_t ms);
