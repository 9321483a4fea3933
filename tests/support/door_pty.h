// Runs a program as a caller would meet it: on a pseudo-terminal with no
// controlling terminal (so the program finds no sysop terminal), keys typed
// into the master side, and what the program sends the caller shown on the
// caller's screen (tests/support/caller_terminal.h).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/caller_terminal.h"
#include "tests/support/pty_spawn.h"

class DoorPty : public CallerScreen {
 public:
  // The program and how it starts (tests/support/pty_spawn.h), and:
  struct Options : test_support::PtyProgram {
    // The caller's end of a connection the program was handed (a TCP socket
    // speaking telnet): the screen is then what arrives there, keys go there,
    // and the pseudo-terminal is the sysop's (its output kept apart).
    int CallerFd = -1;
  };

  explicit DoorPty(const Options& options);
  ~DoorPty() override;

  bool Started() const { return pid_ > 0; }
  // Types keys (raw bytes) on the caller's side.
  void Send(std::string_view keys) { SendTo(caller_, keys); }
  // Waits for the program to end; answers its exit code, or -1 when it did
  // not end in time (it is then killed) or ended by a signal.
  int WaitExit(double seconds = 20);

  // With CallerFd: what the program wrote on its standard output.
  const std::string& SysopOutput() const { return sysopOutput_; }
  pid_t Pid() const { return pid_; }

 protected:
  bool Pump(int timeoutMs) override;  // false when the program's side is closed

 private:

  void Feed(std::string_view bytes);
  std::size_t StripTelnet(std::string_view bytes, std::string& out);

  pid_t pid_ = -1;
  int master_ = -1;
  int caller_ = -1;        // CallerFd, or the master
  std::string sysopOutput_;
  std::string telnetRest_;  // a command cut by the end of a read
  bool closed_ = false;
  int exitCode_ = -2;
};
