// A caller flooding the line: how fast the door takes 4 MB of random bytes at
// the wall, how fast it stores lines typed at full speed ("Y", 120 characters,
// Enter), and its peak resident set meanwhile. The caller is one end of a
// socket pair (-C3U).
#include <fcntl.h>
#include <poll.h>

#include <cstdio>
#include <random>

#include "bench/door_bench_support.h"

using namespace door_bench;

namespace {

// Writes all of `bytes` to the caller's end while reading what the door sends.
bool Flood(PtyRun& run, const std::string& bytes) {
  fcntl(run.Caller, F_SETFL, fcntl(run.Caller, F_GETFL) | O_NONBLOCK);
  std::size_t at = 0;
  while (at < bytes.size()) {
    pollfd p[2] = {{run.Caller, POLLIN | POLLOUT, 0}, {run.Master, POLLIN, 0}};
    if (poll(p, 2, 1000) <= 0) return false;
    if (p[1].revents) run.DrainSysop();
    if (p[0].revents & POLLIN) run.ReadSome(0);
    if (p[0].revents & POLLOUT) {
      ssize_t n = write(run.Caller, bytes.data() + at, std::min<std::size_t>(65536, bytes.size() - at));
      if (n > 0) at += static_cast<std::size_t>(n);
    }
    if (run.Closed) return false;
  }
  fcntl(run.Caller, F_SETFL, fcntl(run.Caller, F_GETFL) & ~O_NONBLOCK);
  return true;
}

}  // namespace

int main() {
  signal(SIGPIPE, SIG_IGN);  // a door that ended early shows as a failed flood
  DoorSite site;
  if (!site.Create(38400)) {
    std::fprintf(stderr, "cannot set up the door directory\n");
    return 1;
  }
  // The editor on the wall's last row: the separate one shows a display file
  // first, which drops keys typed ahead.
  LinerConfig config;
  ResetConfig(config);
  config.MaxLineWrites = 0;
  config.FancyClear = 0;
  config.SeparateEditScreen = 0;
  std::vector<std::uint8_t> configBytes(kConfigFileSize);
  EncodeConfig(config, configBytes.data());
  WriteFile(site.Door + "/VORLIN.CFG", configBytes);

  PtyRun run;
  run.CallerOnSocket = true;
  if (!run.Start(site.Door + "/vorlin", {"-C3U", "-N1"}, {"PATH=/usr/bin:/bin", "RA=" + site.Ra}, site.Node)) return 1;
  bool ok = run.ReadUntil("a line of the wall number 20", 150);

  // Random bytes, but none of the wall's keys (and no NUL, which makes the
  // next byte a scan code, nor Ctrl-R, which redraws the screen).
  std::mt19937 random(7);
  const std::string wallKeys = std::string("nNyYwWiI!*\r\x1b\x12") + '\0';
  std::string noise;
  while (noise.size() < (4u << 20)) {
    char b = static_cast<char>(random() & 0xFF);
    if (wallKeys.find(b) == std::string::npos) noise.push_back(b);
  }
  double start = Seconds();
  ok = ok && Flood(run, noise);

  run.Send("w");  // answered only once every byte before it has been taken
  ok = ok && run.ReadUntil("Tamrik", 0, 120);
  const double noiseSeconds = Seconds() - start;
  run.Send("w");
  ok = ok && run.ReadUntil("a line of the wall number 20", 100);

  constexpr int kLines = 100;
  std::string lines;
  for (int i = 0; i < kLines; ++i) {
    std::string text = "flood line " + std::to_string(i) + " ";
    lines += "y" + text + std::string(120 - text.size(), 'q') + "\r";
  }
  start = Seconds();
  ok = ok && Flood(run, lines);
  ok = ok && run.ReadUntil("flood line " + std::to_string(kLines - 1), 0, 300);
  const double lineSeconds = Seconds() - start;
  run.Send("n");
  const long kb = run.Finish();
  site.Remove();
  if (!ok) {
    std::fprintf(stderr, "the flood did not go as planned\n");
    return 1;
  }
  std::printf("random bytes at the wall: %.1f MB/s (4 MB in %.2f s)\n", 4.0 / noiseSeconds, noiseSeconds);
  std::printf("lines typed at full speed: %.0f stored per second (%d in %.2f s; each flushed to the disk)\n",
              kLines / lineSeconds, kLines, lineSeconds);
  std::printf("peak resident set during the flood: %ld KB (%.2f MB)\n", kb, kb / 1024.0);
  return 0;
}
