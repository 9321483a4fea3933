// The door idle at its wall with the sysop console shown: the built door,
// its caller on a socket (-C3U), a pseudo-terminal as the sysop's terminal
// with the mirror and the status line. Over ten seconds of nothing typed:
// the door's CPU (goal: under 0.1% of one core) and what the sysop's terminal
// is sent (goal: nothing, as no cell of the screen changes; a minute passing
// would send the new minute count alone, see idle_cpu_bench). Beside it the
// same door for a caller on standard input/output (PORT=TTY, no sysop
// terminal), for what the door's wait costs without the console's terminal.
// The door's CPU time is read in nanoseconds from /proc/<pid>/schedstat.
#include <cstdio>
#include <string>

#include "bench/door_bench_support.h"

using namespace door_bench;

int main() {
  DoorSite site;
  if (!site.Create(38400)) {
    std::fprintf(stderr, "cannot set up the BBS\n");
    return 1;
  }
  constexpr int kRuns = 3;
  constexpr double kIdleSeconds = 10;
  for (int run = 0; run < 2 * kRuns; ++run) {
    const bool console = run % 2 == 0;
    PtyRun door;
    door.CallerOnSocket = console;
    if (console)
      door.Start(site.Door + "/vorlin", {"-C3U", "-N1"}, {"PATH=/usr/bin:/bin", "RA=" + site.Ra, "LANG=C.UTF-8"},
                 site.Node);
    else
      door.Start(site.Door + "/vorlin", {"-C0T", "-N1"}, {"PATH=/usr/bin:/bin", "RA=" + site.Ra}, site.Node);
    if (!door.ReadUntilQuiet("TOP TEN", 300)) {
      std::fprintf(stderr, "the door did not reach its wall\n");
      door.Finish(SIGTERM);
      site.Remove();
      return 1;
    }
    door.DrainSysop();
    const std::size_t drawn = door.SysopBytes;
    const std::size_t sent = door.Output.size();
    const double cpu0 = CpuSecondsOf(door.Pid), t0 = Seconds();
    while (Seconds() - t0 < kIdleSeconds) door.ReadSome(100);
    door.DrainSysop();
    const double cpu = (CpuSecondsOf(door.Pid) - cpu0) / (Seconds() - t0) * 100;
    if (console)
      std::printf("idle at the wall with the sysop console shown: %.3f %% of one core over %.0f s "
                  "(goal: under 0.1 %%); the sysop's terminal got %zu bytes meanwhile (%zu for the first drawing), "
                  "the caller %zu\n",
                  cpu, kIdleSeconds, door.SysopBytes - drawn, drawn, door.Output.size() - sent);
    else
      std::printf("  the same door for a caller on standard input/output, no sysop terminal: %.3f %% of one core\n",
                  cpu);
    door.Send("n");
    door.Finish();
  }
  site.Remove();
  return 0;
}
