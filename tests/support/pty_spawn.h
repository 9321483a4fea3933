// Starting a program as a BBS starts a door for a caller: on a new
// pseudo-terminal in raw mode, in a session of its own without a controlling
// terminal (so it finds no sysop terminal), with chosen descriptors handed
// over. Shared by the tests' DoorPty and the benchmarks' runner.
#pragma once

#include <fcntl.h>
#include <pty.h>
#include <sys/types.h>
#include <termios.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

struct PtyProgram {
  std::string Program;                // path of the program file
  std::vector<std::string> Args;      // arguments after the program name
  std::vector<std::string> Env;       // the whole environment, "NAME=value"
  std::string WorkDir;                // working directory of the program
  std::string StderrFile;             // standard error goes here (empty: /dev/null)
  // Descriptors the program inherits: {ours, the number it gets}. All
  // others above 2 are closed in the program.
  std::vector<std::pair<int, int>> PassFds;
  std::function<void()> InChild;      // run in the child just before the program (limits, user)
  unsigned short Rows = 24;
};

// Starts the program; answers its process id (-1 when it could not be
// started) and sets `master` to the caller's side of the terminal.
inline pid_t SpawnOnPty(const PtyProgram& o, int& master) {
  int slave = -1;
  winsize ws{};
  ws.ws_row = o.Rows;
  ws.ws_col = 80;
  if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return -1;
  // The line starts raw, as a BBS hands a door its caller.
  termios t{};
  tcgetattr(slave, &t);
  cfmakeraw(&t);
  tcsetattr(slave, TCSANOW, &t);

  std::vector<char*> argv, envp;
  argv.push_back(const_cast<char*>(o.Program.c_str()));
  for (const auto& a : o.Args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const auto& e : o.Env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    dup2(slave, 0);
    dup2(slave, 1);
    int err = o.StderrFile.empty() ? open("/dev/null", O_WRONLY)
                                   : open(o.StderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) dup2(err, 2);
    // Passed descriptors go through numbers above the range first, so that
    // one's target cannot close another's source.
    std::vector<int> staged;
    for (const auto& p : o.PassFds) staged.push_back(fcntl(p.first, F_DUPFD, 256));
    auto passed = [&](int fd) {
      for (const auto& p : o.PassFds)
        if (p.second == fd) return true;
      return false;
    };
    for (int fd = 3; fd < 256; ++fd)
      if (!passed(fd)) close(fd);
    for (std::size_t i = 0; i < staged.size(); ++i) {
      dup2(staged[i], o.PassFds[i].second);
      close(staged[i]);
    }
    if (!o.WorkDir.empty() && chdir(o.WorkDir.c_str()) != 0) _exit(126);
    if (o.InChild) o.InChild();
    execve(o.Program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  close(slave);
  if (pid < 0) {
    close(master);
    master = -1;
  }
  return pid;
}

}  // namespace test_support
