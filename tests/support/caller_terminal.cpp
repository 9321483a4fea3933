#include "tests/support/caller_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <cerrno>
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

int CallerScreen::PushLine(int, const void*, void* user) {
  ++static_cast<CallerScreen*>(user)->scrolled_;
  return 1;
}

CallerScreen::CallerScreen() {
  vt_ = vterm_new(24, 80);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  auto* cb = new VTermScreenCallbacks{};
  cb->sb_pushline = reinterpret_cast<int (*)(int, const VTermScreenCell*, void*)>(&CallerScreen::PushLine);
  callbacks_ = cb;
  vterm_screen_set_callbacks(screen_, cb, this);
  vterm_screen_reset(screen_, 1);
}

CallerScreen::~CallerScreen() {
  vterm_free(vt_);
  delete static_cast<VTermScreenCallbacks*>(callbacks_);
}

void CallerScreen::Show(std::string_view bytes) {
  output_ += bytes;
  std::string utf8 = utf8_ ? std::string(bytes) : Cp437ToUtf8(bytes);
  vterm_input_write(vt_, utf8.data(), utf8.size());
}

void CallerScreen::SendTo(int fd, std::string_view keys) {
  while (!keys.empty() && fd >= 0) {
    ssize_t n = write(fd, keys.data(), keys.size());
    if (n > 0) {
      keys.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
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

std::string CallerScreen::Cell(int col, int row) const {
  VTermScreenCell cell;
  VTermPos pos{row - 1, col - 1};
  std::string out;
  if (!vterm_screen_get_cell(screen_, pos, &cell)) return out;
  if (cell.chars[0] == 0) return " ";
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i) AppendUtf8(out, cell.chars[i]);
  return out;
}

std::string CallerScreen::Text(int col, int row, int count) const {
  std::string out;
  for (int i = 0; i < count && col + i <= 80; ++i) out += Cell(col + i, row);
  return out;
}

std::string CallerScreen::Row(int row) const {
  std::string out;
  for (int col = 1; col <= 80; ++col) out += Cell(col, row);
  return out;
}

int CallerScreen::Foreground(int col, int row) const {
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

bool CallerScreen::ScreenHas(std::string_view utf8) const {
  for (int row = 1; row <= 24; ++row)
    if (Row(row).find(utf8) != std::string::npos) return true;
  return false;
}

std::string CallerScreen::ScreenDump() const {
  std::string out;
  for (int row = 1; row <= 24; ++row) out += Row(row) + "\n";
  return out;
}

// --- the caller's end of a socket -----------------------------------------------

CallerTerminal::CallerTerminal(int fd) : fd_(fd) {
  if (fd_ >= 0) fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
}

CallerTerminal::~CallerTerminal() {
  if (fd_ >= 0) close(fd_);
}

bool CallerTerminal::Pump(int timeoutMs) {
  if (closed_ || fd_ < 0) return false;
  pollfd p{fd_, POLLIN, 0};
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
