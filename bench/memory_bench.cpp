// Peak memory of a door session: the whole process's maximum resident set
// (wait4 ru_maxrss) for a caller who opens the wall, writes a line, looks at
// the authors and the information screen and quits.
#include <cstdio>

#include "bench/door_bench_support.h"

using namespace door_bench;

int main() {
  DoorSite site;
  if (!site.Create()) {
    std::fprintf(stderr, "cannot set up the door directory\n");
    return 1;
  }
  const std::vector<std::string> env = {"PATH=/usr/bin:/bin", "PORT=TTY", "RA=" + site.Ra};
  PtyRun run;
  if (!run.Start(site.Door + "/vorlin", {"-N1"}, env, site.Node)) return 1;
  bool ok = run.ReadUntil("a line of the wall number 20", 150);
  run.Send("y");
  ok = ok && run.ReadUntil("write your line", 150);
  run.Send("measuring the memory of a session\r");
  ok = ok && run.ReadUntil("TOP TEN", 200);
  run.Send("w");
  ok = ok && run.ReadUntil("Tamrik", 150);
  run.Send("i");
  ok = ok && run.ReadUntil("Easter eggs", 150);
  run.Send("\r");
  ok = ok && run.ReadUntil("TOP TEN", 150);
  run.Send("n");
  long kb = run.Finish();
  site.Remove();
  if (!ok) {
    std::fprintf(stderr, "the session did not go as planned\n");
    return 1;
  }
  std::printf("door session peak resident set: %ld KB (%.2f MB; goal under 8 MB)\n", kb, kb / 1024.0);
  return 0;
}
