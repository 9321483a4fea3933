// Processor time the waits cost: an idle DelayTicks loop, and the same with a
// wait source that stays readable because nobody reads it (which must not
// turn into a busy loop). Prints the share of one core used.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "platform/files/clock.h"

namespace {

double CpuSeconds() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

void Measure(const char* what, std::uint16_t ticks) {
  double cpu0 = CpuSeconds();
  auto t0 = std::chrono::steady_clock::now();
  DelayTicks(ticks);
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  double cpu = CpuSeconds() - cpu0;
  std::printf("%-40s %6.2f s wall  %8.4f %% of a core\n", what, wall, 100.0 * cpu / wall);
}

}  // namespace

int main() {
  Measure("DelayTicks(36), no wait sources", 36);
  int fds[2];
  if (pipe(fds) != 0 || write(fds[1], "x", 1) != 1) return 1;
  AddWaitSource(fds[0]);
  Measure("DelayTicks(36), unread readable source", 36);
  RemoveWaitSource(fds[0]);
  return 0;
}
