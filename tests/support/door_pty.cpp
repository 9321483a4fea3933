#include "tests/support/door_pty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cstring>

namespace {

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

DoorPty::DoorPty(const Options& o) {
  int slave = -1;
  struct winsize ws {};
  ws.ws_row = 24;
  ws.ws_col = 80;
  if (openpty(&master_, &slave, nullptr, nullptr, &ws) != 0) return;
  // The line starts raw, as a BBS hands a door its caller.
  struct termios t;
  tcgetattr(slave, &t);
  cfmakeraw(&t);
  tcsetattr(slave, TCSANOW, &t);

  std::vector<char*> argv, envp;
  argv.push_back(const_cast<char*>(o.Program.c_str()));
  for (const auto& a : o.Args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const auto& e : o.Env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  pid_ = fork();
  if (pid_ == 0) {
    // A session of its own without a controlling terminal: the program sees
    // only the caller's line on its standard input and output.
    setsid();
    dup2(slave, 0);
    dup2(slave, 1);
    int err = o.StderrFile.empty() ? open("/dev/null", O_WRONLY)
                                   : open(o.StderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) dup2(err, 2);
    // Passed descriptors go through numbers above the range first, so that
    // one's target cannot close another's source.
    std::vector<int> staged;
    for (const auto& [from, to] : o.PassFds) staged.push_back(fcntl(from, F_DUPFD, 256));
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
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  caller_ = o.CallerFd >= 0 ? o.CallerFd : master_;
  if (caller_ != master_) fcntl(caller_, F_SETFL, fcntl(caller_, F_GETFL) | O_NONBLOCK);
}

// Telnet commands in what the program sends are the line's, not the screen's.
std::size_t DoorPty::StripTelnet(std::string_view in, std::string& out) {
  std::size_t i = 0;
  while (i < in.size()) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    if (c != 0xFF) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    if (i + 1 >= in.size()) return i;
    unsigned char cmd = static_cast<unsigned char>(in[i + 1]);
    if (cmd == 0xFF) {
      out += '\xFF';
      i += 2;
    } else if (cmd >= 251) {  // WILL, WONT, DO, DONT and the option
      if (i + 2 >= in.size()) return i;
      i += 3;
    } else if (cmd == 250) {  // SB ... IAC SE
      std::size_t se = in.find("\xFF\xF0", i + 2);
      if (se == std::string_view::npos) return i;
      i = se + 2;
    } else {
      i += 2;
    }
  }
  return i;
}

void DoorPty::Feed(std::string_view bytes) {
  std::string data;
  if (caller_ != master_) {
    std::string all = telnetRest_ + std::string(bytes);
    std::size_t used = StripTelnet(all, data);
    telnetRest_ = all.substr(used);
  } else {
    data.assign(bytes);
  }
  Show(data);
}

DoorPty::~DoorPty() {
  if (pid_ > 0 && exitCode_ == -2) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

bool DoorPty::Pump(int timeoutMs) {
  if (closed_ || master_ < 0) return false;
  pollfd p[2] = {{master_, POLLIN, 0}, {caller_, POLLIN, 0}};
  int count = caller_ != master_ ? 2 : 1;
  if (poll(p, static_cast<nfds_t>(count), timeoutMs) <= 0) return true;
  char buf[4096];
  if (count == 2 && p[1].revents != 0) {
    ssize_t n;
    while ((n = read(caller_, buf, sizeof buf)) > 0) Feed(std::string_view(buf, static_cast<std::size_t>(n)));
  }
  for (;;) {
    ssize_t n = read(master_, buf, sizeof buf);
    if (n > 0) {
      if (count == 2)
        sysopOutput_.append(buf, static_cast<std::size_t>(n));
      else
        Feed(std::string_view(buf, static_cast<std::size_t>(n)));
      continue;
    }
    if (n < 0 && errno == EAGAIN) return true;
    if (n < 0 && errno == EINTR) continue;
    closed_ = true;  // EIO: every slave descriptor is closed
    return false;
  }
}

int DoorPty::WaitExit(double seconds) {
  if (exitCode_ != -2) return exitCode_;
  double end = Now() + seconds;
  int status = 0;
  for (;;) {
    Pump(20);
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) break;
    if (Now() > end) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      exitCode_ = -1;
      return exitCode_;
    }
  }
  while (Pump(20)) {
  }
  exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return exitCode_;
}
