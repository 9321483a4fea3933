// Start-up time of the door: from the start of vorlin to the last byte of the
// wall screen reaching the caller (PORT=TTY on a pseudo-terminal), beside
// `cat` of the same art file on the same kind of line, median of 101 runs each;
// the same start without RemoteAccess, from a DOOR32.SYS; and the same with
// the sysop console shown: the caller on a socket (-C3U), the pseudo-terminal
// the sysop's terminal with the mirror and status line.
#include <cstdio>
#include <filesystem>

#include "bench/door_bench_support.h"
#include "tools/drop_fixture.h"

using namespace door_bench;

int main() {
  DoorSite site;
  if (!site.Create()) {
    std::fprintf(stderr, "cannot set up the door directory\n");
    return 1;
  }
  const std::vector<std::string> env = {"PATH=/usr/bin:/bin", "PORT=TTY", "RA=" + site.Ra};
  const std::string dropNode = site.Root + "/node32";
  std::filesystem::create_directories(dropNode);
  if (!WriteTextFile(dropNode + "/DOOR32.SYS", JoinDropLines(Door32SysLines(TextDropFixture{})))) return 1;
  const std::vector<std::string> dropEnv = {"PATH=/usr/bin:/bin", "PORT=TTY"};
  // Each start comes on a settled system, a moment after the previous
  // program has ended, and the door and cat take turns at going first, so
  // that neither always runs in the wake of the other's exit.
  constexpr int kRuns = 101;
  constexpr int kQuietMs = 60;
  auto settle = [] { usleep(20000); };
  std::vector<double> door, cat, drop, pairRatios;
  auto runDoor = [&]() -> bool {
    PtyRun run;
    if (!run.Start(site.Door + "/vorlin", {"-N1"}, env, site.Node)) return false;
    // The wall's last entry is drawn last; then the door waits for a key.
    if (!run.ReadUntilQuiet("a line of the wall number 20", kQuietMs)) {
      std::fprintf(stderr, "the wall screen did not arrive\n");
      run.Finish(SIGKILL);
      return false;
    }
    door.push_back(run.LastByte - run.Started);
    run.Finish(SIGTERM);
    return true;
  };
  auto runCat = [&]() -> bool {
    PtyRun plain;
    if (!plain.Start("/bin/cat", {site.Door + "/VORLIN.ANS"}, env, site.Node)) return false;
    plain.Finish();
    cat.push_back(plain.LastByte - plain.Started);
    return true;
  };
  for (int i = 0; i < kRuns; ++i) {
    const bool catFirst = i % 2 == 1;
    if (!(catFirst ? runCat() : runDoor())) return 1;
    settle();
    if (!(catFirst ? runDoor() : runCat())) return 1;
    settle();
    pairRatios.push_back(door.back() / cat.back());

    PtyRun fromDrop;
    if (!fromDrop.Start(site.Door + "/vorlin", {}, dropEnv, dropNode)) return 1;
    if (!fromDrop.ReadUntilQuiet("a line of the wall number 20", kQuietMs)) {
      std::fprintf(stderr, "the wall screen did not arrive from DOOR32.SYS\n");
      fromDrop.Finish(SIGKILL);
      return 1;
    }
    drop.push_back(fromDrop.LastByte - fromDrop.Started);
    fromDrop.Finish(SIGTERM);
    settle();
  }
  site.Remove();

  DoorSite remote;
  if (!remote.Create(38400)) {
    std::fprintf(stderr, "cannot set up the door directory\n");
    return 1;
  }
  const std::vector<std::string> socketEnv = {"PATH=/usr/bin:/bin", "RA=" + remote.Ra, "LANG=C.UTF-8"};
  std::vector<double> withConsole;
  std::size_t sysopBytes = 0;
  for (int i = 0; i < kRuns; ++i) {
    PtyRun run;
    run.CallerOnSocket = true;
    if (!run.Start(remote.Door + "/vorlin", {"-C3U", "-N1"}, socketEnv, remote.Node)) return 1;
    if (!run.ReadUntilQuiet("a line of the wall number 20", kQuietMs)) {
      std::fprintf(stderr, "the wall screen did not arrive on the socket\n");
      run.Finish(SIGKILL);
      return 1;
    }
    withConsole.push_back(run.LastByte - run.Started);
    run.DrainSysop();
    sysopBytes = run.SysopBytes;
    run.Finish(SIGTERM);
  }
  remote.Remove();

  double d = Median(door) * 1000, c = Median(cat) * 1000, t = Median(drop) * 1000;
  double w = Median(withConsole) * 1000;
  std::printf("door start to last byte of the wall screen: median %.2f ms (%d runs; goal under 10 ms)\n", d, kRuns);
  std::printf("the same from DOOR32.SYS, without RA:       median %.2f ms\n", t);
  std::printf("cat of VORLIN.ANS on the same line:         median %.2f ms\n", c);
  std::printf("door / cat:                                 %.2fx (goal at most 1.05x)\n", d / c);
  std::printf("door / cat, median of the %d pairs:          %.2fx\n", kRuns, Median(pairRatios));
  std::printf("the same with the sysop console on a terminal, caller on a socket: median %.2f ms "
              "(goal under 3 ms; the sysop's terminal got %zu bytes)\n",
              w, sysopBytes);
  return 0;
}
