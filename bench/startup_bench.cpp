// Start-up time of the door: from the start of vorlin to the last byte of the
// wall screen reaching the caller (PORT=TTY on a pseudo-terminal), beside
// `cat` of the same art file on the same kind of line, median of 101 runs each;
// the same start without RemoteAccess, from a DOOR32.SYS; the CPU time both
// take up to their write (each stopped there by a seccomp filter); and the
// same with the sysop console shown: the caller on a socket (-C3U), the
// pseudo-terminal the sysop's terminal with the mirror and status line.
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>

#include "bench/door_bench_support.h"
#include "tools/drop_fixture.h"

using namespace door_bench;

namespace {

// In the child before the program: the program is killed as it makes its
// first write to standard output (the door's wall, cat's file), so that its
// CPU time is that of its start alone, without what it does afterwards.
void StopAtFirstWrite() {
  struct sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_write, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, args[0])),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 1, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  struct sock_fprog program = {sizeof filter / sizeof filter[0], filter};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) != 0)
    _exit(97);
}

// The CPU time (user and system) of a start up to its first write, in
// microseconds; negative when the program was not stopped there.
double CpuToFirstWrite(const std::string& program, const std::vector<std::string>& args,
                       const std::vector<std::string>& env, const std::string& dir) {
  const test_support::PtyProgram p{.Program = program, .Args = args, .Env = env, .WorkDir = dir,
                                   .StderrFile = {}, .PassFds = {}, .InChild = StopAtFirstWrite};
  int master = -1;
  const pid_t pid = test_support::SpawnOnPty(p, master);
  if (pid < 0) return -1;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  close(master);
  if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGSYS) return -1;
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 + usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
}

}  // namespace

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
  // The same starts by the CPU time they take up to the write of the wall
  // (the door) or of the file (cat): what the machine's delivery through the
  // pseudo-terminal and its scheduling add to the times above is left out.
  std::vector<double> doorCpu, catCpu;
  for (int i = 0; i < kRuns; ++i) {
    const double a = CpuToFirstWrite(site.Door + "/vorlin", {"-N1"}, env, site.Node);
    const double b = CpuToFirstWrite("/bin/cat", {site.Door + "/VORLIN.ANS"}, env, site.Node);
    if (a < 0 || b < 0) break;  // no seccomp here: the line is left out
    doorCpu.push_back(a);
    catCpu.push_back(b);
    usleep(3000);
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
  if (!doorCpu.empty())
    std::printf("CPU time up to the write of the wall / file: door %.0f us, cat %.0f us: %.2fx\n", Median(doorCpu),
                Median(catCpu), Median(doorCpu) / Median(catCpu));
  std::printf("the same with the sysop console on a terminal, caller on a socket: median %.2f ms "
              "(goal under 3 ms; the sysop's terminal got %zu bytes)\n",
              w, sysopBytes);
  return 0;
}
