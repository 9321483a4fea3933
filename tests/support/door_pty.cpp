/*
 * Starts a program on a pseudo-terminal and turns what it sends into screen contents. Pump moves
 * the output along: with a separate caller descriptor, that stream loses its telnet commands and
 * goes to the screen while the terminal's output is kept as the sysop's; otherwise the terminal
 * itself feeds the screen. WaitExit keeps pumping until the program ends, and an exitCode_ of -2
 * means it has not been reaped yet.
 */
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
  pid_ = test_support::SpawnOnPty(o, master_);
  if (pid_ < 0) return;
  // Pump reads until EAGAIN, so a blocking descriptor would hang it once the data ran out.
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
    // A cut command answers the index of its first byte. "A" FF FB puts out "A" and returns 1, so
    // Feed keeps the last two bytes and puts them before the next read.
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
  // Once WaitExit has reaped the child its number may belong to another process, so the kill is
  // only for one not yet reaped.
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
  // A timeout also answers true: the result tells whether the terminal is still open, not whether
  // anything arrived.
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
    // Reading while waiting matters: a program blocked on a full terminal buffer would never reach
    // its exit.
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
  // Output written just before the exit can still be waiting in the terminal, so it is read until
  // Pump reports the end.
  while (Pump(20)) {
  }
  exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return exitCode_;
}
