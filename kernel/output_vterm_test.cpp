// An independent terminal emulator, given the bytes an ANSI caller receives,
// shows the same screen as the local cells.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "kernel/output.h"
#include "kernel/output_test_line.h"
#include "kernel/output_test_vterm.h"

namespace {

// Writes a long text of random pieces: colours (ANSI and "@X"), positions and
// relative moves, words with box-drawing characters, tabs, backspaces, line
// ends and scrolling at the bottom, clears. Keeps away from column 80, where
// the emulator holds the wrap that a BBS terminal makes at once.
void WriteMixedText(Lcg& rnd, int pieces) {
  static const char* kWords[] = {"wall", "line", "\xc4\xc4\xc4\xc4", "\xb3\xba", "\xda\xc4\xbf", "caller", "Sysop",
                                 "\xb0\xb1\xb2\xdb", "x", "the end"};
  for (int i = 0; i < pieces; ++i) {
    switch (rnd.Next(14)) {
      case 0:
        Write("\x1b[" + std::to_string(rnd.Next(2)) + ";" + std::to_string(30 + rnd.Next(8)) + ";" +
              std::to_string(40 + rnd.Next(8)) + "m");
        break;
      case 1: {
        static const char kHex[] = "0123456789ABCDEF";
        Write(std::string("@X") + kHex[rnd.Next(16)] + kHex[rnd.Next(16)]);
        break;
      }
      case 2:
        Write("\x1b[" + std::to_string(1 + rnd.Next(24)) + ";" + std::to_string(1 + rnd.Next(70)) + "H");
        break;
      case 3: {
        static const char kMoves[] = "ABCD";
        Write("\x1b[" + std::to_string(1 + rnd.Next(6)) + kMoves[rnd.Next(4)]);
        break;
      }
      case 4:
        if (Session.CursorX < 70) Write("\t");
        break;
      case 5:
        if (Session.CursorX > 1) Write("\b");
        break;
      case 6:
        // Line ends scroll at the bottom; the emulator fills the new line in
        // the current background, the local screen in black: keep it black.
        Write("@X0" + std::string(1, "123456789ABCDEF"[rnd.Next(15)]) + "\r\n");
        break;
      case 7:
        if (rnd.Next(8) == 0) Write("\x1b[2J");
        break;
      case 8:
        Write("\x1b[K");
        break;
      case 9:
        Write(rnd.Next(2) ? "\x1b[5m" : "\x1b[0m");
        break;
      case 10:
        if (rnd.Next(4) == 0) Write("\x1b[24;1H");
        break;
      default: {
        std::string word = kWords[rnd.Next(10)];
        if (Session.CursorX + word.size() >= 80) Write("@X07\r\n");
        Write(word + " ");
        if (Session.CursorX >= 80) Write("\r");
        break;
      }
    }
  }
}

TEST_F(OutputTest, EmulatorShowsWhatTheLocalScreenShows) {
  VTermJudge judge;
  Write("\x1b[2J");
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    Lcg rnd{seed};
    WriteMixedText(rnd, 400);
    judge.Feed(Sent());
    ClearSent();
    ASSERT_TRUE(judge.MatchesLocalScreen()) << "seed " << seed;
    int col = 0, row = 0;
    judge.Cursor(col, row);
    ASSERT_EQ(col, Session.CursorX) << "seed " << seed;
    ASSERT_EQ(row, Session.CursorY) << "seed " << seed;
  }
}

TEST_F(OutputTest, EmulatorAgreesOnAvatarInput) {
  VTermJudge judge;
  // AVATAR codes in the text are re-encoded as ANSI for this caller. (The
  // emulator does not take ESC [ u as a restore, so saved positions are
  // left to the byte tests.)
  Write("\x0c\x16\x01\x1e" "avatar\x16\x08\x05\x0a" "moved\x19\xcd\x0a\x16\x07\r\n");
  Write("\x16\x08\x0c\x14" "row 12\x16\x03\x16\x03up\x16\x05\x16\x05\x16\x04" "down\x16\x02" "blink");
  judge.Feed(Sent());
  EXPECT_TRUE(judge.MatchesLocalScreen());
}

}  // namespace
