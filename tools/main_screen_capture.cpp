// screen_capture: runs the door for a caller on a pseudo-terminal, plays a
// short visit (the wall, the editor with a line typed, the wall with it, the
// information screen) and writes what the caller's terminal shows at each
// step as an 80 x 24 ANSI file in code page 437, for tools/screenshots.sh to
// render. The door's own output stream is fed into libvterm, an independent
// terminal emulator, so the pictures show what a caller really gets.
//
//   screen_capture DOOR NODE_DIR RA_DIR OUT_DIR
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/console/cp437_glyphs.h"

namespace {

constexpr int kRows = 24, kCols = 80;

struct Door {
  pid_t pid = -1;
  int master = -1;
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
};

// Feeds what the door sent (code page 437) into the emulator as UTF-8; ASCII
// and the control bytes go as they are.
void Feed(Door& d, const char* bytes, std::size_t n) {
  std::string utf8;
  for (std::size_t i = 0; i < n; ++i) {
    std::uint8_t b = static_cast<std::uint8_t>(bytes[i]);
    if (b < 0x80) {
      utf8.push_back(bytes[i]);
      continue;
    }
    char out[4];
    utf8.append(out, EncodeUtf8(Cp437ToUnicode(b), out));
  }
  vterm_input_write(d.vt, utf8.data(), utf8.size());
}

// Reads until the door has been quiet for quietMs, or for at most maxMs (an
// animated prompt never stops); false when the door has ended.
bool Settle(Door& d, int quietMs = 500, int maxMs = 2000) {
  const auto start = std::chrono::steady_clock::now();
  auto last = start;
  for (;;) {
    pollfd p{d.master, POLLIN, 0};
    int r = poll(&p, 1, 50);
    auto now = std::chrono::steady_clock::now();
    if (r > 0) {
      char buf[8192];
      ssize_t n = read(d.master, buf, sizeof buf);
      if (n <= 0) return false;
      Feed(d, buf, static_cast<std::size_t>(n));
      last = now;
    } else if (now - last > std::chrono::milliseconds(quietMs)) {
      return true;
    }
    if (now - start > std::chrono::milliseconds(maxMs)) return true;
  }
}

void Type(Door& d, const std::string& keys) {
  for (char c : keys) {
    (void)!write(d.master, &c, 1);
    Settle(d, 30, 300);
  }
}

std::string RowText(Door& d, int row) {
  std::string s;
  for (int col = 0; col < kCols; ++col) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(d.screen, VTermPos{row, col}, &cell);
    s += cell.chars[0] && cell.chars[0] < 128 ? static_cast<char>(cell.chars[0]) : ' ';
  }
  return s;
}

bool ScreenHas(Door& d, const std::string& text) {
  for (int r = 0; r < kRows; ++r)
    if (RowText(d, r).find(text) != std::string::npos) return true;
  return false;
}

// ANSI colour number 0-7 and brightness of a cell colour.
void Colour(const VTermColor& c, bool foreground, int& index, bool& bright) {
  index = foreground ? 7 : 0;
  bright = false;
  if (VTERM_COLOR_IS_INDEXED(&c)) {
    index = c.indexed.idx & 7;
    bright = c.indexed.idx >= 8;
  }
}

// The emulator's screen as an ANSI file: each row placed with a cursor move,
// so no renderer's idea of column 80 can shift it.
bool WriteScreen(Door& d, const std::string& path) {
  std::string out = "\x1b[0m\x1b[2J";
  for (int row = 0; row < kRows; ++row) {
    out += "\x1b[" + std::to_string(row + 1) + ";1H";
    std::string last;
    for (int col = 0; col < kCols; ++col) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(d.screen, VTermPos{row, col}, &cell);
      int fg, bg;
      bool fgBright, bgBright;
      Colour(cell.fg, true, fg, fgBright);
      Colour(cell.bg, false, bg, bgBright);
      if (cell.attrs.bold) fgBright = true;
      if (cell.attrs.blink) bgBright = true;
      std::string sgr = "\x1b[0;" + std::string(fgBright ? "1;" : "") + (bgBright ? "5;" : "") + "3" +
                        std::to_string(fg) + ";4" + std::to_string(bg) + "m";
      if (sgr != last) out += sgr;
      last = sgr;
      std::uint8_t b = ' ';
      if (cell.chars[0] != 0 && !UnicodeToCp437(cell.chars[0], b)) b = '?';
      out.push_back(static_cast<char>(b));
    }
  }
  out += "\x1b[0m";
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << out;
  return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fputs("usage: screen_capture DOOR NODE_DIR RA_DIR OUT_DIR\n", stderr);
    return 2;
  }
  const std::string door = argv[1], node = argv[2], ra = argv[3], outDir = argv[4];
  Door d;
  winsize ws{};
  ws.ws_row = kRows;
  ws.ws_col = kCols;
  d.pid = forkpty(&d.master, nullptr, nullptr, &ws);
  if (d.pid < 0) {
    std::perror("forkpty");
    return 1;
  }
  if (d.pid == 0) {
    if (chdir(node.c_str()) != 0) _exit(127);
    setenv("PORT", "TTY", 1);
    setenv("RA", ra.c_str(), 1);
    execl(door.c_str(), door.c_str(), "-N1", static_cast<char*>(nullptr));
    _exit(127);
  }
  d.vt = vterm_new(kRows, kCols);
  vterm_set_utf8(d.vt, 1);
  d.screen = vterm_obtain_screen(d.vt);
  vterm_screen_reset(d.screen, 1);

  bool ok = Settle(d);
  if (ok && ScreenHas(d, "PrESS ENTER")) {  // a first start: the door made its files
    Type(d, "\r");
    ok = Settle(d);
  }
  struct Step {
    const char* keys;
    const char* waitFor;  // on the screen when the step is done
    const char* picture;  // written after the step; nullptr: none
  };
  const Step steps[] = {
      {"y", "write your line", nullptr},
      {"Hello from the README!", "Hello from the README!", "editor.ans"},
      {"\r", "TOP TEN", "wall.ans"},
      {"i", "", "info.ans"},
  };
  for (const Step& s : steps) {
    if (!ok) break;
    Type(d, s.keys);
    ok = Settle(d) && ScreenHas(d, s.waitFor);
    if (!ok) std::fprintf(stderr, "screen_capture: \"%s\" did not show after \"%s\"\n", s.waitFor, s.keys);
    if (ok && s.picture) ok = WriteScreen(d, outDir + "/" + s.picture);
  }
  kill(d.pid, SIGTERM);
  int status = 0;
  waitpid(d.pid, &status, 0);
  vterm_free(d.vt);
  close(d.master);
  return ok ? 0 : 1;
}
