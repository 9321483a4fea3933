/*
 * Reads the door's output only while a test waits or its keys find the line full; there is no
 * reader thread. Each wait calls Pump in short steps, and Pump passes what arrived to Show, which
 * adds it to the raw output and the emulated screen. A false from Pump means the line has closed,
 * not that nothing came.
 */
#include "tests/support/caller_terminal.h"

#include <fcntl.h>
#include <poll.h>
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

CallerScreen::CallerScreen() = default;
CallerScreen::~CallerScreen() = default;

void CallerScreen::Show(std::string_view bytes) {
  output_ += bytes;
  if (utf8_) {
    judge_.FeedUtf8(bytes);
  } else {
    judge_.FeedCp437(bytes);
  }
}

void CallerScreen::SendTo(int fd, std::string_view keys) {
  while (!keys.empty() && fd >= 0) {
    ssize_t n = write(fd, keys.data(), keys.size());
    if (n > 0) {
      keys.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      // The door may itself be stuck writing to a full line; taking its output lets it get back to
      // reading keys.
      Pump(5);
    } else {
      break;
    }
  }
}

bool CallerScreen::WaitForText(std::string_view utf8, double seconds) {
  double end = Now() + seconds;
  while (!ScreenHas(utf8)) {
    if (Now() > end) return false;
    // The last Pump can deliver the text and find the line closed in the same call, so the screen
    // is checked once more.
    if (!Pump(20) && !ScreenHas(utf8)) return false;
  }
  return true;
}

void CallerScreen::Settle(int quietMs, double seconds) {
  double end = Now() + seconds;
  std::size_t seen = output_.size();
  double quietSince = Now();
  while (Now() < end) {
    if (!Pump(20)) return;
    if (output_.size() != seen) {
      seen = output_.size();
      quietSince = Now();
    } else if ((Now() - quietSince) * 1000 >= quietMs) {
      return;
    }
  }
}

// --- the caller's end of a socket -----------------------------------------------

CallerTerminal::CallerTerminal(int fd) : fd_(fd) {
  // Without O_NONBLOCK the read loop in Pump would hang once the waiting bytes are used up.
  if (fd_ >= 0) fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
}

CallerTerminal::~CallerTerminal() {
  if (fd_ >= 0) close(fd_);
}

bool CallerTerminal::Pump(int timeoutMs) {
  if (closed_ || fd_ < 0) return false;
  pollfd p{fd_, POLLIN, 0};
  // A timeout reports the line as still open.
  if (poll(&p, 1, timeoutMs) <= 0) return true;
  char buf[4096];
  for (;;) {
    ssize_t n = read(fd_, buf, sizeof buf);
    if (n > 0) {
      Show(std::string_view(buf, static_cast<std::size_t>(n)));
      continue;
    }
    if (n < 0 && errno == EAGAIN) return true;
    if (n < 0 && errno == EINTR) continue;
    closed_ = true;  // end of file or a reset: the door's side is gone
    return false;
  }
}

bool CallerTerminal::WaitClosed(double seconds) {
  double end = Now() + seconds;
  while (Pump(20)) {
    if (Now() > end) return false;
  }
  return true;
}
