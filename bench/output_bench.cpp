// Output engine figures: Write throughput (local screen plus an ANSI, AVATAR
// or UTF-8 caller on a discarding line), also with the sysop console running
// (its status line hook runs after every Write and every carrier check),
// beside libvterm with its screen layer fed the same bytes, the bytes a
// caller gets per byte of screen stream in each mode, and the number of
// write() calls for one full screen on a real descriptor.
//
// output_bench [FILE]: FILE holds the screen stream (code page 437 bytes with
// ANSI codes, as a display file has them); without it a built-in stream of
// generated ANSI art is used.
#include <sys/socket.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "console/sysop_console.h"
#include "kernel/output.h"
#include "kernel/session.h"
#include "platform/comm/comm_table.h"
#include "platform/comm/line_io.h"
#include "platform/console/cp437_utf8.h"
#include "platform/console/local_screen.h"

namespace {

std::size_t gDiscarded = 0;

CommRoutines DiscardingLine() {
  CommRoutines t = NoCommRoutines;
  t.CarrierDetect = [] { return true; };
  t.SendChar = [](std::uint8_t) { ++gDiscarded; };
  t.SendString = [](std::string_view s) { gDiscarded += s.size(); };
  t.ExchangeSetting = [](std::uint8_t v) { return v; };
  return t;
}

struct Lcg {
  std::uint32_t state = 12345;
  unsigned Next(unsigned n) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % n;
  }
};

// ANSI art as BBS screens have it: a clear, framed rows, colour changes every
// few characters, shading and box drawing, cursor positioning, some rows that
// run past column 80 and wrap.
std::string ScreenStream(std::size_t atLeast) {
  static const char kFg[] = "01234567";
  static const unsigned char kArt[] = {0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDF, 0xC4, 0xCD, 0xB3, 0xBA, 0xFE, 0xFA};
  Lcg rnd;
  std::string s;
  while (s.size() < atLeast) {
    s += "\x1b[0m\x1b[2J\x1b[1;1H";
    s += "\x1b[1;36m\xc9" + std::string(78, char(0xCD)) + "\xbb\r\n";
    for (int row = 2; row <= 23; ++row) {
      int col = 1;
      if (rnd.Next(4) == 0) {
        int c = 1 + int(rnd.Next(20));
        s += "\x1b[" + std::to_string(row) + ";" + std::to_string(c) + "H";
        col = c;
      }
      int width = rnd.Next(6) == 0 ? 86 : 79;  // some rows wrap
      while (col < width) {
        int run = 2 + int(rnd.Next(6));
        switch (rnd.Next(4)) {
          case 0: s += "\x1b[1;3" + std::string(1, kFg[rnd.Next(8)]) + "m"; break;
          case 1: s += "\x1b[0;3" + std::string(1, kFg[rnd.Next(8)]) + ";4" + kFg[rnd.Next(8)] + "m"; break;
          case 2: s += "\x1b[3" + std::string(1, kFg[rnd.Next(8)]) + "m"; break;
          default: break;
        }
        for (int i = 0; i < run && col < width; ++i, ++col) {
          s += rnd.Next(3) ? char(kArt[rnd.Next(sizeof kArt)]) : char('a' + rnd.Next(26));
        }
        if (rnd.Next(10) == 0 && col < width - 4) {
          s += "\x1b[2C";
          col += 2;
        }
      }
      if (width == 79) s += "\r\n";
    }
    s += "\x1b[24;1H\x1b[0;1;37m" + std::string(40, ' ') + "\x1b[K";
  }
  return s;
}

// The stream as a display file hands it to Write: pieces of at most 255.
std::vector<std::string_view> Pieces(const std::string& s) {
  std::vector<std::string_view> v;
  for (std::size_t i = 0; i < s.size(); i += 255) v.push_back(std::string_view(s).substr(i, 255));
  return v;
}

void StartSession(bool avatar, const CommRoutines& line, bool utf8 = false) {
  Session = DoorSession{};
  Session.LocalMode = 0;
  Session.OutputTargets = 3;
  Session.AvatarMode = avatar;
  Session.Utf8Mode = utf8;
  InstallCommRoutines(line);
  LocalFillScreen(' ', 7);
  LocalGotoXY(1, 1);
  ResetOutput();
}

// libvterm as a terminal emulator runs it: the screen layer on, the whole
// stream in one call. With utf8 off it reads the code page 437 bytes as they
// are, one cell a byte, as the door's own engine does.
void VtermParse(const std::string& bytes, bool utf8) {
  VTerm* vt = vterm_new(25, 80);
  vterm_set_utf8(vt, utf8 ? 1 : 0);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_reset(screen, 1);
  vterm_input_write(vt, bytes.data(), bytes.size());
  vterm_free(vt);
}

// The best time of each routine over `runs` rounds, the routines taking
// turns in every round, so that a load from elsewhere on the machine falls on
// all of them alike and the ratios between them hold.
std::vector<double> BestSecondsInTurn(int runs, const std::vector<std::function<void()>>& fns) {
  std::vector<double> best(fns.size(), 1e9);
  for (int r = 0; r < runs; ++r) {
    for (std::size_t i = 0; i < fns.size(); ++i) {
      auto t0 = std::chrono::steady_clock::now();
      fns[i]();
      auto t1 = std::chrono::steady_clock::now();
      best[i] = std::min(best[i], std::chrono::duration<double>(t1 - t0).count());
    }
  }
  return best;
}

std::string ToUtf8(const std::string& cp437) {
  std::string out(cp437.size() * kUtf8PerCp437, '\0');
  out.resize(Cp437ToUtf8(cp437, out.data()));
  return out;
}

// write() calls for one full screen through the descriptor driver, and the
// bytes that arrived.
std::uint32_t WritesForOneScreen(const std::string& oneScreen, const CommRoutines& line, bool utf8,
                                 std::size_t& received) {
  int sv[2];
  socketpair(AF_UNIX, SOCK_STREAM, 0, sv);
  received = 0;
  std::thread reader([&] {
    char buf[65536];
    ssize_t n;
    while ((n = read(sv[1], buf, sizeof buf)) > 0) received += std::size_t(n);
  });
  StartSession(false, line, utf8);
  Session.CommType = 2;
  Session.LineIsDescriptor = 1;
  Session.ComPort = std::uint8_t(sv[0]);
  OpenComm();
  std::uint32_t before = LineWriteCalls;
  for (auto p : Pieces(oneScreen)) Write(p);
  Comm.FlushOutput();
  std::uint32_t writes = LineWriteCalls - before;
  Comm.ClosePort();
  InstallCommRoutines(NoCommRoutines);
  shutdown(sv[0], SHUT_WR);
  reader.join();
  close(sv[0]);
  close(sv[1]);
  return writes;
}

}  // namespace

int main(int argc, char** argv) {
  std::string stream;
  if (argc > 1) {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "output_bench: %s: cannot be read\n", argv[1]);
      return 1;
    }
    stream.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (stream.empty()) {
      std::fprintf(stderr, "output_bench: %s: empty\n", argv[1]);
      return 1;
    }
  } else {
    stream = ScreenStream(200 * 1024);
  }
  const auto pieces = Pieces(stream);
  const CommRoutines line = DiscardingLine();
  const int runs = 15;
  const double mb = double(stream.size()) / 1e6;

  // Bytes a caller gets in each mode.
  auto bytesSent = [&](bool avatar, bool utf8) {
    StartSession(avatar, line, utf8);
    gDiscarded = 0;
    for (auto p : pieces) Write(p);
    return gDiscarded;
  };
  const std::size_t ansiBytes = bytesSent(false, false);
  const std::size_t avatarBytes = bytesSent(true, false);
  const std::size_t utf8Bytes = bytesSent(false, true);

  // The sysop console's hooks, put in place only for its own runs.
  const EventHooks plainHooks = Hooks;
  SysopConsoleStart();
  const EventHooks consoleHooks = Hooks;
  Hooks = plainHooks;

  const std::string utf8 = ToUtf8(stream);
  auto writeAll = [&](bool avatar, bool utf8Line) {
    StartSession(avatar, line, utf8Line);
    for (auto p : pieces) Write(p);
  };
  const std::vector<double> best = BestSecondsInTurn(
      runs, {
                [&] { writeAll(false, false); },  // local screen and an ANSI caller
                [&] { writeAll(true, false); },   // an AVATAR caller
                [&] {                             // an ANSI caller, the sysop console on
                  Hooks = consoleHooks;
                  StartSession(false, line);
                  Session.UserName = "Demo Caller";
                  Session.MinutesLeft = 60;
                  for (auto p : pieces) Write(p);
                  Hooks = plainHooks;
                },
                // libvterm with its screen on the same bytes, and on their
                // UTF-8 form (the same characters, as a UTF-8 terminal gets them).
                [&] { VtermParse(stream, false); },
                [&] { VtermParse(utf8, true); },
                [&] { writeAll(false, true); },  // a UTF-8 caller
            });
  const double writeSec = best[0], avatarSec = best[1], consoleSec = best[2], vtermSec = best[3],
               vtermUtf8Sec = best[4], utf8Sec = best[5];

  std::size_t screenEnd = stream.find("\x1b[0m\x1b[2J", 10);
  std::string oneScreen = stream.substr(0, screenEnd);
  std::size_t received = 0, receivedUtf8 = 0;
  std::uint32_t writes = WritesForOneScreen(oneScreen, line, false, received);
  std::uint32_t writesUtf8 = WritesForOneScreen(oneScreen, line, true, receivedUtf8);

  std::printf("stream: %zu bytes (about %zu screens of ANSI art)\n", stream.size(), stream.size() / oneScreen.size());
  std::printf("Write, local screen + ANSI caller:   %8.1f MB/s, %.2fx libvterm on the same bytes (goal 3x)\n",
              mb / writeSec, vtermSec / writeSec);
  std::printf("Write, local screen + AVATAR caller: %8.1f MB/s\n", mb / avatarSec);
  std::printf("Write, ANSI caller, sysop console:   %8.1f MB/s, %.2fx libvterm on the same bytes (goal 1.5x)\n",
              mb / consoleSec, vtermSec / consoleSec);
  std::printf("libvterm with its screen, the same bytes (code page 437, UTF-8 off), one call: %8.1f MB/s\n",
              mb / vtermSec);
  std::printf("Write, local screen + UTF-8 caller:  %8.1f MB/s, %.2fx libvterm on the stream as UTF-8\n",
              mb / utf8Sec, vtermUtf8Sec / utf8Sec);
  std::printf("libvterm with its screen, the stream as UTF-8 (%zu bytes, UTF-8 on), one call: %8.1f MB/s of "
              "UTF-8, %.1f MB/s per stream byte\n",
              utf8.size(), double(utf8.size()) / 1e6 / vtermUtf8Sec, mb / vtermUtf8Sec);
  std::printf("bytes to an ANSI caller / stream:    %8.3f\n", double(ansiBytes) / double(stream.size()));
  std::printf("bytes to an AVATAR caller / stream:  %8.3f\n", double(avatarBytes) / double(stream.size()));
  std::printf("bytes to a UTF-8 caller / stream:    %8.3f (libvterm's UTF-8 stream: %.3f)\n",
              double(utf8Bytes) / double(stream.size()), double(utf8.size()) / double(stream.size()));
  std::printf("one full screen (%zu bytes in, %zu bytes out) through the descriptor driver: %u write() calls "
              "(driver counter LineWriteCalls)\n",
              oneScreen.size(), received, writes);
  std::printf("the same screen to a UTF-8 caller (%zu bytes out): %u write() calls\n", receivedUtf8, writesUtf8);
  return 0;
}
