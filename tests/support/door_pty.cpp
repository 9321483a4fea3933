#include "tests/support/door_pty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <cstring>

namespace {

// Unicode of code page 437's upper half (128 to 255).
constexpr std::uint16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string Cp437ToUtf8(std::string_view s) {
  std::string out;
  for (unsigned char c : s) AppendUtf8(out, c < 0x80 ? c : kCp437High[c - 0x80]);
  return out;
}

int DoorPty::PushLine(int, const void*, void* user) {
  ++static_cast<DoorPty*>(user)->scrolled_;
  return 1;
}

DoorPty::DoorPty(const Options& o) {
  vt_ = vterm_new(24, 80);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  auto* cb = new VTermScreenCallbacks{};
  cb->sb_pushline = reinterpret_cast<int (*)(int, const VTermScreenCell*, void*)>(&DoorPty::PushLine);
  callbacks_ = cb;
  vterm_screen_set_callbacks(screen_, cb, this);
  vterm_screen_reset(screen_, 1);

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
  output_ += data;
  std::string utf8 = Cp437ToUtf8(data);
  vterm_input_write(vt_, utf8.data(), utf8.size());
}

DoorPty::~DoorPty() {
  if (pid_ > 0 && exitCode_ == -2) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  vterm_free(vt_);
  delete static_cast<VTermScreenCallbacks*>(callbacks_);
}

void DoorPty::Send(std::string_view keys) {
  while (!keys.empty() && caller_ >= 0) {
    ssize_t n = write(caller_, keys.data(), keys.size());
    if (n > 0) {
      keys.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      Pump(5);
    } else {
      break;
    }
  }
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

bool DoorPty::WaitForText(std::string_view utf8, double seconds) {
  double end = Now() + seconds;
  while (!ScreenHas(utf8)) {
    if (Now() > end) return false;
    if (!Pump(20) && !ScreenHas(utf8)) return false;
  }
  return true;
}

void DoorPty::Settle(int quietMs, double seconds) {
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

std::string DoorPty::Cell(int col, int row) const {
  VTermScreenCell cell;
  VTermPos pos{row - 1, col - 1};
  std::string out;
  if (!vterm_screen_get_cell(screen_, pos, &cell)) return out;
  if (cell.chars[0] == 0) return " ";
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i) AppendUtf8(out, cell.chars[i]);
  return out;
}

std::string DoorPty::Text(int col, int row, int count) const {
  std::string out;
  for (int i = 0; i < count && col + i <= 80; ++i) out += Cell(col + i, row);
  return out;
}

std::string DoorPty::Row(int row) const {
  std::string out;
  for (int col = 1; col <= 80; ++col) out += Cell(col, row);
  return out;
}

int DoorPty::Foreground(int col, int row) const {
  static constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  VTermScreenCell cell;
  VTermPos pos{row - 1, col - 1};
  if (!vterm_screen_get_cell(screen_, pos, &cell)) return -1;
  int idx = 7;
  if (VTERM_COLOR_IS_INDEXED(&cell.fg)) idx = cell.fg.indexed.idx;
  int pc = kAnsiToPc[idx & 7] + (idx >= 8 ? 8 : 0);
  if (cell.attrs.bold) pc |= 8;
  return pc;
}

bool DoorPty::ScreenHas(std::string_view utf8) const {
  for (int row = 1; row <= 24; ++row)
    if (Row(row).find(utf8) != std::string::npos) return true;
  return false;
}

std::string DoorPty::ScreenDump() const {
  std::string out;
  for (int row = 1; row <= 24; ++row) out += Row(row) + "\n";
  return out;
}
