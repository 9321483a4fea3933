// The clock tick (65536/1193180 s, about 18.2 a second) counted since local
// midnight, and waiting that never spins: every wait blocks in poll() on the
// registered input sources until input arrives or the next tick is due.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t kTicksPerDay = 0x1800B0;  // 1573040

std::uint32_t Ticks();
std::uint32_t TicksSince(std::uint32_t start);
void DelayTicks(std::uint16_t n);
void ReleaseTimeSlice();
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
