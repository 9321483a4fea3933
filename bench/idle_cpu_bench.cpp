// A door waiting for a key: the CPU it uses while the caller types nothing
// (goal: well under 1% of one core), and how soon a key typed by the caller
// is answered by ReadKey; then the same wait at the wall with the sysop
// console on a terminal (a pseudo-terminal here): its CPU (goal under 0.1%)
// and what the sysop's terminal is sent meanwhile (goal: only the cells of
// row 25 that change, here the minute counter once).
//
// The caller is one end of a socket pair on the descriptor driver. CPU time is
// utime + stime from /proc/self/stat.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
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

#include "console/sysop_console.h"
#include "kernel/input.h"
#include "kernel/session.h"
#include "kernel/timers.h"
#include "platform/comm/comm_table.h"
#include "platform/console/local_screen.h"
#include "platform/console/sysop_terminal.h"
#include "platform/files/clock.h"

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

// CPU of the calling thread only (the door's; not the bench's reader thread).
double ThreadCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

Clock::time_point IdleUntil;

// Ends the idle wait: the key arrives once the time is up.
// Says when, as a waiting-loop routine should.
void EndWaitWhenDue() {
  const auto now = Clock::now();
  if (now >= IdleUntil) return PushBackKey('q');
  const double tick = 65536.0 / 1193180.0;
  WakeWithinTicks(std::uint32_t(std::chrono::duration<double>(IdleUntil - now).count() / tick) + 1);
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

  // 3. Idle at the wall with the console's status line on the sysop's
  // terminal; a minute is due one second into the wait.
  int master = -1, slave = -1;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return 1;
  if (!SysopTerminalOpen(slave)) return 1;
  SysopConsoleStart();
  Session.UserName = "Demo Caller";
  Session.MinutesLeft = 60;
  LocalFillScreen(' ', 7);
  LocalWriteAt(1, 1, "the wall", 7);
  KeyPressed();
  SysopTerminalRefresh();
  struct Arrival {
    double at;
    std::string bytes;
  };
  std::vector<Arrival> arrivals;
  bool reading = true;
  const auto readerStart = Clock::now();
  std::thread reader([&] {
    char buf[65536];
    while (reading) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 200) <= 0) continue;
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      arrivals.push_back({std::chrono::duration<double>(Clock::now() - readerStart).count(),
                          std::string(buf, static_cast<std::size_t>(n))});
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the first full drawing arrives
  const std::size_t firstDrawing = arrivals.size();
  Session.MinuteTicks = kTicksPerMinute - 18;  // about a second before the next minute
  Hooks.IdleHook = EndWaitWhenDue;
  const double consoleCpuBefore = ThreadCpuSeconds();
  const auto consoleWallBefore = Clock::now();
  IdleUntil = consoleWallBefore + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kIdleSeconds));
  ReadKey();
  const double consoleWall = std::chrono::duration<double>(Clock::now() - consoleWallBefore).count();
  const double consoleCpu = ThreadCpuSeconds() - consoleCpuBefore;
  Hooks.IdleHook = nullptr;
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  reading = false;
  reader.join();
  std::size_t idleBytes = 0;
  std::string shown;
  for (std::size_t i = firstDrawing; i < arrivals.size(); ++i) {
    idleBytes += arrivals[i].bytes.size();
    for (char c : arrivals[i].bytes) shown += (c == '\x1b') ? std::string("ESC") : std::string(1, c);
    shown += " | ";
  }
  std::printf("idle at the wall with the status line on the sysop's terminal: %.2f s, %.3f%% of one core "
              "(goal < 0.1%%)\n",
              consoleWall, 100.0 * consoleCpu / consoleWall);
  std::printf("  the sysop's terminal got %zu writes, %zu bytes while idle (minutes left now %u): %s\n",
              arrivals.size() - firstDrawing, idleBytes, Session.MinutesLeft, shown.c_str());
  SysopTerminalClose();
  close(slave);
  close(master);

  Comm.ClosePort();
  close(caller);
  close(door);
  return 0;
}
