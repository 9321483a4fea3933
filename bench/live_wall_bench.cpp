// The live wall: the CPU doors use while they sit at their walls and look
// for other nodes' lines (goal: under 0.1% of one core each, with 2, 8 and
// 32 doors in one door directory), and how soon a line stored by one node
// shows on the walls of 8 doors (goal: within a second, median and worst).
//
// Every door runs on its own node with its caller on a socket (-C3U); this
// program plays one more node and stores each line with the door's own
// routines (StoreLine, CountLine, CountStoredLine), so the time of the store
// is known to the microsecond. The doors' CPU time is read in nanoseconds
// from /proc/<pid>/schedstat.
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/door_bench_support.h"
#include "liner/liner_state.h"
#include "liner/stats.h"
#include "liner/tally.h"
#include "liner/wall.h"
#include "platform/files/file_stamp.h"
#include "platform/files/paths.h"

using namespace door_bench;

namespace {

struct Doors {
  DoorSite Site;
  std::vector<std::unique_ptr<PtyRun>> Runs;

  // Every node's drop file first (each writing rewrites the BBS's own files,
  // which a starting door reads), then the doors.
  bool Start(int count) {
    for (int n = 1; n <= count; ++n) {
      DemoCaller caller;
      caller.RaDir = Site.Ra;
      caller.ExitInfoDir = Node(n);
      caller.Name = caller.Handle = "Bench Caller " + std::to_string(n);
      caller.Node = static_cast<std::uint8_t>(n);
      caller.Speed = 38400;
      if (!WriteDemoCaller(caller).empty()) return false;
    }
    for (int n = 1; n <= count; ++n) {
      const std::string node = Node(n);
      auto run = std::make_unique<PtyRun>();
      run->CallerOnSocket = true;
      if (!run->Start(Site.Door + "/vorlin", {"-C3U", "-N" + std::to_string(n)},
                      {"PATH=/usr/bin:/bin", "RA=" + Site.Ra}, node))
        return false;
      Runs.push_back(std::move(run));
    }
    for (std::size_t i = 0; i < Runs.size(); ++i) {
      if (Runs[i]->ReadUntilQuiet("TOP TEN", 200, 30)) continue;
      std::fprintf(stderr, "door %zu: %s\n", i + 1, Runs[i]->Output.substr(0, 400).c_str());
      return false;
    }
    Pump(1.0);
    return true;
  }
  std::string Node(int n) const { return Site.Root + "/node" + std::to_string(n); }
  // Reads what every door sends, a little from each in turn.
  void Pump(double seconds) {
    const double end = Seconds() + seconds;
    while (Seconds() < end)
      for (auto& run : Runs) run->ReadSome(1);
  }
  void Stop() {
    for (auto& run : Runs) run->Send("n");
    for (auto& run : Runs) run->Finish();
    Runs.clear();
  }
};

// Each door's CPU share over `seconds` at the wall, in per cent of one core.
std::vector<double> IdleShares(Doors& doors, double seconds) {
  std::vector<double> before;
  for (auto& run : doors.Runs) before.push_back(CpuSecondsOf(run->Pid));
  const double t0 = Seconds();
  doors.Pump(seconds);
  const double elapsed = Seconds() - t0;
  std::vector<double> shares;
  for (std::size_t i = 0; i < doors.Runs.size(); ++i)
    shares.push_back((CpuSecondsOf(doors.Runs[i]->Pid) - before[i]) / elapsed * 100);
  return shares;
}

bool IdlePhase(int count, double seconds) {
  Doors doors;
  if (!doors.Site.Create() || !doors.Start(count)) {
    std::fprintf(stderr, "%d doors did not reach their walls\n", count);
    doors.Stop();
    doors.Site.Remove();
    return false;
  }
  std::vector<double> shares = IdleShares(doors, seconds);
  std::sort(shares.begin(), shares.end());
  std::printf("%2d doors idle at their walls for %.0f s: median %.3f %%, worst %.3f %% of one core per door "
              "(goal: under 0.1 %%)\n",
              count, seconds, Median(shares), shares.back());
  doors.Stop();
  doors.Site.Remove();
  return true;
}

}  // namespace

int main() {
  std::signal(SIGPIPE, SIG_IGN);  // a door that has gone must not end the measurement
  bool ok = IdlePhase(2, 10) && IdlePhase(32, 10);

  // Eight doors: idle first, then lines stored by another node.
  Doors doors;
  if (!doors.Site.Create() || !doors.Start(8)) {
    std::fprintf(stderr, "8 doors did not reach their walls\n");
    doors.Stop();
    doors.Site.Remove();
    return 1;
  }
  std::vector<double> shares = IdleShares(doors, 10);
  std::sort(shares.begin(), shares.end());
  std::printf(" 8 doors idle at their walls for 10 s: median %.3f %%, worst %.3f %% of one core per door "
              "(goal: under 0.1 %%)\n",
              Median(shares), shares.back());

  // What one look costs when nothing changed: a stat() of each of the three files.
  ProgramFilesDir = doors.Site.Door;
  const char* names[] = {"VORLIN.DAT", "VORLIN.USR", "VORLIN.STT"};
  FileStamp stamps[3];
  for (int f = 0; f < 3; ++f) stamps[f] = StampFile(ProgramFilePath(names[f]));
  const int looks = 20000;
  int unchanged = 0;
  const double l0 = Seconds();
  for (int i = 0; i < looks; ++i)
    for (int f = 0; f < 3; ++f) unchanged += FileUnchanged(stamps[f], ProgramFilePath(names[f])) ? 1 : 0;
  const double lookMicros = (Seconds() - l0) / looks * 1e6;
  std::printf("one look with nothing changed (three stat calls): %.1f us; two looks a second: %.4f %% of one core\n",
              lookMicros, lookMicros * 2 / 1e6 * 100);

  if (!LoadStats() || !LoadWall() || !LoadUsers()) {
    std::fprintf(stderr, "cannot load the door's files\n");
    doors.Stop();
    doors.Site.Remove();
    return 1;
  }
  CountCall();
  std::vector<double> latencies;
  const int rounds = 20;
  for (int round = 0; round < rounds && ok; ++round) {
    doors.Pump(0.1 + (round * 37 % 50) / 100.0);  // lands anywhere in the look's half second
    const std::string text = "bench line number " + std::to_string(round);
    for (auto& run : doors.Runs) run->SearchFrom = run->Output.size();
    const double stored = Seconds();
    StoreLine(text, "Bench Node");
    CountLine("Bench Node");
    ++LinesThisCall;
    CountStoredLine();
    std::vector<bool> seen(doors.Runs.size(), false);
    std::size_t left = doors.Runs.size();
    while (left > 0 && Seconds() < stored + 5) {
      for (std::size_t i = 0; i < doors.Runs.size(); ++i) {
        if (seen[i]) continue;
        PtyRun& run = *doors.Runs[i];
        run.ReadSome(1);
        if (run.Output.find(text, run.SearchFrom) == std::string::npos) continue;
        seen[i] = true;
        --left;
        latencies.push_back(run.LastByte - stored);
      }
    }
    if (left > 0) {
      std::fprintf(stderr, "round %d: %zu walls did not show the line\n", round, left);
      ok = false;
    }
    doors.Pump(0.7);  // the rest of the update (places, figures)
  }
  SaveStats();
  ReleaseUsers();
  doors.Stop();
  doors.Site.Remove();

  std::sort(latencies.begin(), latencies.end());
  if (!latencies.empty())
    std::printf("a stored line on 8 walls, %zu arrivals: median %.0f ms, worst %.0f ms, best %.0f ms "
                "(goal: within 1000 ms)\n",
                latencies.size(), Median(latencies) * 1000, latencies.back() * 1000, latencies.front() * 1000);
  return ok && latencies.size() == 8u * rounds ? 0 : 1;
}
