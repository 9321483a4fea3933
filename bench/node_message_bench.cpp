// Online messages between nodes: the CPU a door uses while it waits at the
// wall with the message poll on (goal: under 0.1% of one core), and how soon
// a message appended for its node shows on its caller's screen (goal: within
// 0.6 s, median of 20).
//
// The door runs on node 2 for a caller on a pseudo-terminal; this program
// plays node 1 and appends each message with the door's own writer routine.
// The door's CPU time is read in nanoseconds from /proc/<pid>/schedstat.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bbs/message_file.h"
#include "bbs/ra_unit.h"
#include "bench/door_bench_support.h"
#include "platform/files/file_record.h"

using namespace door_bench;

int main() {
  DoorSite site;
  if (!site.Create()) {
    std::fprintf(stderr, "cannot set up the BBS\n");
    return 1;
  }
  PtyRun door;
  door.Start(site.Door + "/vorlin", {"-N2"},
             {"PATH=/usr/bin:/bin", "PORT=TTY", "RA=" + site.Ra, "MARAUDER=" + site.Ra}, site.Node);
  if (!door.ReadUntilQuiet("TOP TEN", 300)) {
    std::fprintf(stderr, "the door did not reach its wall\n");
    door.Finish(SIGTERM);
    site.Remove();
    return 1;
  }

  // Idle at the wall: ten seconds of nothing typed.
  const double idleSeconds = 10;
  double cpu0 = CpuSecondsOf(door.Pid), t0 = Seconds();
  while (Seconds() - t0 < idleSeconds) door.ReadSome(100);
  double cpu = (CpuSecondsOf(door.Pid) - cpu0) / (Seconds() - t0) * 100;

  // One look of the poll, as the door does it every half second.
  SemaphoreDir = site.Ra + "/";
  const std::string path = OnlineMessagePath(2);
  const int looks = 20000;
  double l0 = Seconds();
  int found = 0;
  for (int i = 0; i < looks; ++i) found += FileExists(path) ? 1 : 0;
  double lookMicros = (Seconds() - l0) / looks * 1e6;

  // Node 1 to node 2: from the append to the heading on the caller's screen.
  std::vector<double> latencies;
  for (int round = 0; round < 20; ++round) {
    double pause = Seconds() + 0.1 + (round * 37 % 50) / 100.0;  // lands anywhere in the poll's half second
    while (Seconds() < pause) door.ReadSome(20);
    door.SearchFrom = door.Output.size();
    double appended = Seconds();
    AppendOnlineMessage(path, OnlineMessageText(1, "Anna One", {"round " + std::to_string(round)}));
    double end = appended + 5;
    while (door.Output.find("Online Message Received", door.SearchFrom) == std::string::npos && Seconds() < end &&
           !door.Closed)
      door.ReadSome(2);
    if (door.Output.find("Online Message Received", door.SearchFrom) == std::string::npos) {
      std::fprintf(stderr, "round %d: the message did not show\n", round);
      break;
    }
    latencies.push_back(door.LastByte - appended);
    door.ReadUntilQuiet("Enter - Continue", 100);
    door.Send("\r");
    door.ReadUntilQuiet("", 200);
  }
  door.Send("n");
  door.Finish();
  site.Remove();

  std::sort(latencies.begin(), latencies.end());
  std::printf("idle at the wall with polling on: %.3f %% of one core over %.0f s (goal: under 0.1 %%)\n", cpu,
              idleSeconds);
  std::printf("one look for the message file: %.1f us (%d found); two looks a second: %.4f %% of one core\n",
              lookMicros, found, lookMicros * 2 / 1e6 * 100);
  if (!latencies.empty())
    std::printf("node 1 -> node 2, %zu messages: median %.0f ms, min %.0f ms, max %.0f ms (goal: median within 600 ms)\n",
                latencies.size(), Median(latencies) * 1000, latencies.front() * 1000, latencies.back() * 1000);
  return latencies.size() == 20 ? 0 : 1;
}
