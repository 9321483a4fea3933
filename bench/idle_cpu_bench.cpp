// A door waiting for a key: the CPU it uses while the caller types nothing
// (goal: well under 1% of one core), and how soon a key typed by the caller
// is answered by ReadKey.
//
// The caller is one end of a socket pair on the descriptor driver. CPU time is
// utime + stime from /proc/self/stat.
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kernel/input.h"
#include "kernel/session.h"
#include "platform/comm/comm_table.h"

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds() {
  std::ifstream in("/proc/self/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Fields after the command name (which may hold blanks) start after ")".
  std::istringstream rest(all.substr(all.rfind(')') + 2));
  std::string field;
  unsigned long utime = 0, stime = 0;
  for (int i = 3; i <= 15; ++i) {
    rest >> field;
    if (i == 14) utime = std::stoul(field);
    if (i == 15) stime = std::stoul(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The same in microseconds (/proc/self/stat counts in 10 ms steps).
double RusageSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

Clock::time_point IdleUntil;

// Ends the idle wait: the key arrives once the time is up.
void EndWaitWhenDue() {
  if (Clock::now() >= IdleUntil) PushBackKey('q');
}

}  // namespace

int main() {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return 1;
  const int door = fds[0], caller = fds[1];
  InstallCommRoutines(HandleRoutines);
  if (!Comm.OpenPort(static_cast<std::uint8_t>(door), 0)) return 1;
  Session.LocalMode = 0;
  Session.HaltOnCarrierLoss = 0;
  Session.InputSources = 2;  // the caller only: the bench may run without a terminal

  // 1. Idle: ReadKey with nothing typed for a few seconds.
  constexpr double kIdleSeconds = 3.0;
  Hooks.IdleHook = EndWaitWhenDue;
  const double cpuBefore = CpuSeconds();
  const double rusageBefore = RusageSeconds();
  const auto wallBefore = Clock::now();
  IdleUntil = wallBefore + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kIdleSeconds));
  ReadKey();
  const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
  const double cpu = CpuSeconds() - cpuBefore;
  const double precise = RusageSeconds() - rusageBefore;
  Hooks.IdleHook = nullptr;
  std::printf("idle ReadKey: %.2f s waited, %.3f s CPU, %.2f%% of one core (goal < 1%%)\n", wall, cpu,
              100.0 * cpu / wall);
  std::printf("  (getrusage: %.4f s CPU, %.3f%% of one core)\n", precise, 100.0 * precise / wall);

  // 2. Latency: a key written into the line at a random phase of the tick.
  constexpr int kSamples = 31;
  std::vector<double> latencies;
  for (int i = 0; i < kSamples; ++i) {
    Clock::time_point written;
    std::thread typist([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20 + (i * 37) % 60));
      written = Clock::now();
      (void)!write(caller, "k", 1);
    });
    ReadKey();
    const auto answered = Clock::now();
    typist.join();
    latencies.push_back(std::chrono::duration<double, std::milli>(answered - written).count());
  }
  std::sort(latencies.begin(), latencies.end());
  std::printf("key to ReadKey: median %.3f ms, max %.3f ms over %d keys (goal: within one tick, 54.9 ms)\n",
              latencies[latencies.size() / 2], latencies.back(), kSamples);

  Comm.ClosePort();
  close(caller);
  close(door);
  return 0;
}
