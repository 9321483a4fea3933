// A screen stream written whole goes the quick ways (runs of text found eight
// bytes at a time and copied in one piece, colour and cursor sequences acted
// on straight from the text); the same stream written one byte at a time
// inside a display file goes the general way (every code held over in the
// code buffer and continued, every character a piece of its own). Both must
// send the caller the same bytes and leave the same screen, cursor and colour.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/output.h"
#include "kernel/output_test_line.h"

namespace {

// ANSI art and its mishaps: colours in every form the parser takes, moves
// (also past the screen's edges), sequences it passes on or breaks off, an
// ESC before other bytes, AVATAR codes, line controls, rows running past
// column 80 and scrolling at the bottom, box drawing and text. No "@" codes:
// the engine's own "@" interpreter holds no lone "@" over (the macro
// language's does), so a code cut after its "@" reads differently.
std::string RandomStream(Lcg& r, std::size_t length) {
  static const char* const kOdd[] = {"\x1b[?25l", "\x1b[?25h", "\x1b[2J",   "\x1b[K",       "\x1b[s",
                                     "\x1b[u",    "\x1b[=1h",  "\x1b[1 q",  "\x1bX",        "\x1b",
                                     "\x1b[",     "\x1b[12",   "\x1b[5;\x07m", "\x1b[0;1;5;37;41m", "\x1b[255;255H",
                                     "\x1b[300C", "\x1b[;m",   "\x1b[3;m",  "\x1b[38;5;1m", "\x1b[4X",
                                     "\x1b[=5m", "\x1b[>1;2H", "\x1b[1:2m", "\x1b[2 C"};
  static const char* const kControls[] = {"\r\n", "\r", "\n", "\b", "\t", "\x0c", "\x16\x01\x1f", "\x16\x08\x05\x05",
                                          "\x19" "A\x05", "\x16\x07", "\x07"};
  std::string s;
  while (s.size() < length) {
    switch (r.Next(16)) {
      case 0:
        s += "\x1b[" + std::to_string(r.Next(3)) + ";3" + std::to_string(r.Next(10)) + ";4" +
             std::to_string(r.Next(9)) + "m";
        break;
      case 1: s += "\x1b[" + std::to_string(r.Next(6)) + "m"; break;
      case 2: s += "\x1b[m"; break;
      case 3:
        s += "\x1b[" + std::to_string(r.Next(30)) + ";" + std::to_string(r.Next(90)) + (r.Next(2) ? "H" : "f");
        break;
      case 4: s += "\x1b[" + std::to_string(r.Next(9)) + "ABCD"[r.Next(4)]; break;
      case 5: s += kOdd[r.Next(sizeof kOdd / sizeof *kOdd)]; break;
      case 6: s += kControls[r.Next(sizeof kControls / sizeof *kControls)]; break;
      case 9: s += std::string(40 + r.Next(60), char(0xB0 + r.Next(4))); break;
      default: {
        int n = 1 + int(r.Next(12));
        for (int i = 0; i < n; ++i) {
          unsigned k = r.Next(10);
          s += k < 6 ? char('a' + r.Next(26)) : char(0x80 + r.Next(128));
        }
        break;
      }
    }
  }
  return s;
}

struct Outcome {
  std::string sent;
  std::vector<std::uint8_t> cells;
  std::uint8_t x = 0, y = 0, colour = 0, localX = 0, localY = 0;
};

class OutputPiecesAgree : public OutputTest {
 protected:
  Outcome Run(const std::string& stream, bool bytewise, bool utf8) {
    test_support::ResetSession(CaptureRoutines());
    Session.LocalMode = 0;
    Session.OutputTargets = 3;
    Session.Utf8Mode = utf8;
    Session.InDisplayFile = 1;
    ResetOutput();
    ClearSent();
    if (bytewise) {
      for (char c : stream) Write(std::string_view(&c, 1));
    } else {
      Write(stream);
    }
    SettlePendingCode();
    Outcome o;
    o.sent = Sent();
    o.cells.assign(ScreenCells, ScreenCells + kScreenBytes);
    o.x = Session.CursorX;
    o.y = Session.CursorY;
    o.colour = Session.CurrentColour;
    LocalWhereXY(o.localX, o.localY);
    return o;
  }
};

TEST_F(OutputPiecesAgree, WholeStreamAndByteAtATimeGiveTheSameScreenAndBytes) {
  // An ANSI caller and a UTF-8 one (an AVATAR caller's repeats are packed
  // within a piece, so its bytes depend on the pieces).
  const bool kUtf8[] = {false, true};
  for (std::uint32_t seed = 1; seed <= 150; ++seed) {
    Lcg rnd{seed};
    const std::string stream = RandomStream(rnd, 200 + rnd.Next(1500));
    const bool utf8 = kUtf8[seed % 2];
    const Outcome whole = Run(stream, false, utf8);
    const Outcome bytes = Run(stream, true, utf8);
    ASSERT_EQ(whole.sent, bytes.sent) << "seed " << seed;
    ASSERT_TRUE(whole.cells == bytes.cells) << "seed " << seed;
    ASSERT_EQ(whole.x, bytes.x) << "seed " << seed;
    ASSERT_EQ(whole.y, bytes.y) << "seed " << seed;
    ASSERT_EQ(whole.colour, bytes.colour) << "seed " << seed;
    ASSERT_EQ(whole.localX, bytes.localX) << "seed " << seed;
    ASSERT_EQ(whole.localY, bytes.localY) << "seed " << seed;
  }
}

}  // namespace
