// vorlincfg on the sysop's terminal (a pseudo-terminal of 80 x 25): how long
// the opening animation takes (the title bar rises one row a frame, the menu
// grows), the CPU it uses while the menu waits for a key (goal: under 0.1% of
// a core), and how soon a key reaches the screen (goal: within one frame,
// 16.7 ms).
//
// CPU time is the run time the kernel counts for the process in
// /proc/<pid>/schedstat, in nanoseconds.
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include <chrono>
#include <thread>

#include "bench/door_bench_support.h"

using namespace door_bench;

int main() {
  char tmpl[] = "/tmp/vcfg-bench-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::string dir = tmpl;
  std::filesystem::copy_file(VORLIN_BINARY_DIR "/vorlincfg", dir + "/vorlincfg");
  WriteFile(dir + "/VORLIN.CFG", {7, 2, 1, 1, 1, 1, 1, 1, 1, 0});
  const std::vector<std::string> env = {"PATH=/usr/bin:/bin", "LANG=C.UTF-8"};

  PtyRun run;
  if (!run.Start(dir + "/vorlincfg", {}, env, dir, 25)) return 1;
  // The bar over the first item is the last thing the opening draws.
  if (!run.ReadUntilQuiet("Exit & Save", 300)) {
    std::fprintf(stderr, "the menu did not arrive\n");
    run.Finish(SIGKILL);
    return 1;
  }
  const double opening = run.LastByte - run.Started;

  constexpr double kIdleSeconds = 5;
  const double cpuBefore = CpuSecondsOf(run.Pid), wallBefore = Seconds();
  while (Seconds() - wallBefore < kIdleSeconds) run.ReadSome(100);
  const double idle = (CpuSecondsOf(run.Pid) - cpuBefore) / (Seconds() - wallBefore);

  // Down moves the bar: the time from the key to the first byte of the new
  // screen, with the keys sent at different moments of the frame clock.
  constexpr int kKeys = 60;
  std::vector<double> latency;
  for (int i = 0; i < kKeys; ++i) {
    std::size_t had = run.Output.size();
    double sent = Seconds();
    run.Send("\x1b[B");
    while (run.Output.size() == had && !run.Closed && Seconds() - sent < 2) run.ReadSome(50);
    latency.push_back(run.LastByte - sent);
    run.ReadUntilQuiet("", 30);
    // The next key at another moment of the screen's frame.
    std::this_thread::sleep_for(std::chrono::microseconds(1000 * (i * 7 % 17)));
  }
  const double worst = *std::max_element(latency.begin(), latency.end());

  run.Send("\x1b");
  run.Finish();
  std::filesystem::remove_all(dir);

  std::printf("opening (title bar rise and growing menu) to the last byte: %.0f ms (24 rise frames at 60 a second are 400 ms)\n",
              opening * 1000);
  std::printf("idle CPU while the menu waits for a key: %.3f%% of a core over %.0f s (goal under 0.1%%)\n", idle * 100,
              kIdleSeconds);
  std::printf("key to screen: median %.2f ms, worst %.2f ms over %d keys (goal within one frame, 16.7 ms)\n",
              Median(latency) * 1000, worst * 1000, kKeys);
  return 0;
}
