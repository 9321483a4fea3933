// Support for the door's benchmarks: a temporary BBS with a copy of the
// built door, and programs run for a caller on a pseudo-terminal (PORT=TTY,
// no controlling terminal), with the time of every byte they send.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "tests/support/door_install.h"
#include "tests/support/pty_spawn.h"
#include "tools/ra_fixture.h"

namespace door_bench {

inline double Seconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

inline void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A door directory that has run before (so no first-start notice), an RA
// directory and a node directory with a local caller's drop file.
struct DoorSite {
  std::string Root, Door, Ra, Node;

  // speed: the caller's line rate in the drop file (0: logged in locally).
  bool Create(std::uint16_t speed = 0) {
    char tmpl[] = "/tmp/vbench-XXXXXX";
    if (!mkdtemp(tmpl)) return false;
    Root = tmpl;
    Door = Root + "/door";
    Ra = Root + "/ra";
    Node = Root + "/node";
    test_support::InstallDoor(Door);
    DemoCaller caller;
    caller.RaDir = Ra;
    caller.ExitInfoDir = Node;
    caller.Speed = speed;
    if (!WriteDemoCaller(caller).empty()) return false;
    // The defaults, without the per-run limit and the animated clear.
    LinerConfig config;
    ResetConfig(config);
    config.MaxLineWrites = 0;
    config.FancyClear = 0;
    std::vector<std::uint8_t> configBytes(kConfigFileSize);
    EncodeConfig(config, configBytes.data());
    WriteFile(Door + "/VORLIN.CFG", configBytes);
    std::vector<std::uint8_t> dat(1700, 0);
    for (int e = 0; e < 20; ++e) {
      std::string author = "Tamrik", text = "a line of the wall number " + std::to_string(e + 1);
      dat[e * 85] = static_cast<std::uint8_t>(author.size());
      std::copy(author.begin(), author.end(), dat.begin() + e * 85 + 1);
      dat[e * 85 + 36] = static_cast<std::uint8_t>(text.size());
      std::copy(text.begin(), text.end(), dat.begin() + e * 85 + 37);
    }
    WriteFile(Door + "/VORLIN.DAT", dat);
    WriteFile(Door + "/VORLIN.USR", std::vector<std::uint8_t>(64600, 0));
    WriteFile(Door + "/VORLIN.STT", {1, 0, 1, 0, 1, 0});
    // On the disk before anything is timed: the writing back of a program
    // file copied a moment ago would otherwise fall inside the runs, as it
    // never does for an installed door.
    ::sync();
    return true;
  }
  void Remove() { std::filesystem::remove_all(Root); }
};

// A program on a pseudo-terminal, as the caller's line; or, with
// CallerOnSocket, the pseudo-terminal is the sysop's terminal and the caller
// is one end of a socket pair that the program gets as descriptor 3 (-C3U).
struct PtyRun {
  bool CallerOnSocket = false;
  pid_t Pid = -1;
  int Master = -1;
  int Caller = -1;          // the caller's end: the socket, or the master
  std::size_t SysopBytes = 0;  // with CallerOnSocket: what the sysop's terminal got
  double Started = 0;     // just before the fork
  double LastByte = 0;    // when the last byte read so far arrived
  std::string Output;
  std::size_t SearchFrom = 0;  // output before the last keys sent is not searched
  bool Closed = false;

  bool Start(const std::string& program, const std::vector<std::string>& args,
             const std::vector<std::string>& env, const std::string& dir, unsigned short rows = 24) {
    int sv[2] = {-1, -1};
    if (CallerOnSocket && socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) return false;
    test_support::PtyProgram p;
    p.Program = program;
    p.Args = args;
    p.Env = env;
    p.WorkDir = dir;
    p.Rows = rows;
    if (CallerOnSocket) p.PassFds = {{sv[1], 3}};
    Started = Seconds();
    Pid = test_support::SpawnOnPty(p, Master);
    Caller = CallerOnSocket ? sv[0] : Master;
    if (CallerOnSocket) close(sv[1]);
    return Pid > 0;
  }

  // With CallerOnSocket: takes in what the sysop's terminal was sent.
  void DrainSysop() {
    char buf[8192];
    pollfd p{Master, POLLIN, 0};
    while (poll(&p, 1, 0) > 0) {
      ssize_t n = read(Master, buf, sizeof buf);
      if (n <= 0) return;
      SysopBytes += static_cast<std::size_t>(n);
    }
  }

  // Reads until `text` has arrived (since the last keys sent) and then
  // nothing for `quietMs`, or the program's side closes. False on a time-out.
  // A door throws away keys typed while it shows a display file, so each key
  // waits for the screen before it.
  bool ReadUntilQuiet(const std::string& text, int quietMs, double timeout = 10) {
    double end = Seconds() + timeout;
    while (Seconds() < end) {
      pollfd p[2] = {{Caller, POLLIN, 0}, {Master, POLLIN, 0}};
      int r = poll(p, CallerOnSocket ? 2 : 1, quietMs);
      if (CallerOnSocket && p[1].revents) DrainSysop();
      if (r == 0 || !p[0].revents) {
        if (r == 0 && Output.find(text, SearchFrom) != std::string::npos) return true;
        continue;
      }
      char buf[8192];
      ssize_t n = read(Caller, buf, sizeof buf);
      if (n <= 0) {
        Closed = true;
        return Output.find(text, SearchFrom) != std::string::npos;
      }
      LastByte = Seconds();
      Output.append(buf, static_cast<std::size_t>(n));
    }
    return false;
  }

  // Reads until `text` has arrived (since the last keys sent), then goes on
  // reading for `settleMs` (an animated prompt never falls quiet).
  bool ReadUntil(const std::string& text, int settleMs, double timeout = 10) {
    double end = Seconds() + timeout;
    while (Output.find(text, SearchFrom) == std::string::npos) {
      if (Seconds() > end || Closed) return false;
      ReadSome(20);
    }
    double settled = Seconds() + settleMs / 1000.0;
    while (Seconds() < settled && !Closed) ReadSome(20);
    return true;
  }

  void ReadSome(int timeoutMs) {
    pollfd p[2] = {{Caller, POLLIN, 0}, {Master, POLLIN, 0}};
    if (poll(p, CallerOnSocket ? 2 : 1, timeoutMs) <= 0) return;
    if (CallerOnSocket && p[1].revents) DrainSysop();
    if (!p[0].revents) return;
    char buf[8192];
    ssize_t n = read(Caller, buf, sizeof buf);
    if (n <= 0) {
      Closed = true;
      return;
    }
    LastByte = Seconds();
    Output.append(buf, static_cast<std::size_t>(n));
  }

  void Send(const std::string& keys) {
    SearchFrom = Output.size();
    if (write(Caller, keys.data(), keys.size()) < 0) Closed = true;
  }

  // Waits for the program; answers its peak resident set in kilobytes.
  long Finish(int signal = 0) {
    if (signal) kill(Pid, signal);
    while (!Closed) ReadSome(50);
    int status = 0;
    rusage usage{};
    wait4(Pid, &status, 0, &usage);
    if (Caller != Master) close(Caller);
    close(Master);
    return usage.ru_maxrss;
  }
};

// The CPU time a process has run, from /proc/<pid>/schedstat (nanoseconds).
inline double CpuSecondsOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  unsigned long long ns = 0;
  in >> ns;
  return static_cast<double>(ns) / 1e9;
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace door_bench
