// Column 80 on both kinds of terminal: the bytes the caller gets after a
// character lands in column 80 read the same on a terminal that wraps at once
// (BBS terminals) and on one that waits for the next character (libvterm,
// like xterm); escape sequences the engine passes on leave both screens equal
// to the local one.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "kernel/output.h"
#include "kernel/output_test_line.h"
#include "kernel/output_test_vterm.h"
#include "tests/support/immediate_wrap_terminal.h"

namespace {

using test_support::ImmediateWrapTerminal;

// Writes the text as a display file hands it over: pieces of at most 255.
void WriteInPieces(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); i += 255) Write(std::string_view(text).substr(i, 255));
}

class WrapJudgeTest : public OutputTest {
 protected:
  // Both terminals are given what was sent since the last look; their
  // characters must be the local screen's, and their cursors the model's.
  void ExpectBothShowTheLocalScreen(const char* what) {
    std::string sent = Sent();
    ClearSent();
    vterm_.Feed(sent);
    immediate_.Feed(sent);
    ASSERT_TRUE(vterm_.MatchesLocalScreen()) << what;
    for (int row = 1; row <= 24; ++row) {
      for (int col = 1; col <= 80; ++col) {
        std::uint8_t local = CharAt(col, row);
        if (local == 0) local = ' ';
        ASSERT_EQ(immediate_.At(col, row), local) << what << ": immediate wrap, cell " << col << "," << row;
      }
    }
    ASSERT_EQ(immediate_.Col(), Session.CursorX) << what;
    ASSERT_EQ(immediate_.Row(), Session.CursorY) << what;
    int col = 0, row = 0;
    vterm_.Cursor(col, row);
    ASSERT_EQ(col, Session.CursorX) << what;
    ASSERT_EQ(row, Session.CursorY) << what;
  }

  VTermJudge vterm_;
  ImmediateWrapTerminal immediate_;
};

std::string Row80(char fill, const char* colour = "@X0B") {
  return std::string(colour) + std::string(30, fill) + "@X0E" + std::string(50, char(0xDB));
}

TEST_F(WrapJudgeTest, DisplayFileWithFullRows) {
  std::string file = "\x1b[2J";
  file += Row80('=') + "\r\n";                       // art rows that fill column 80, each with CR LF
  file += Row80('-') + "\r\n";
  file += Row80('a') + "\x1b[2Aup";                  // a relative move after the wrap
  file += "\r\n\r\n\r\n" + Row80('b') + "\x1b[Kkept\r\n";  // erase right after the wrap
  file += Row80('c') + "\tafter tab\r\n";
  file += Row80('d') + "\bback\r\n";
  file += Row80('e') + "\x1b[5Cright\r\n";
  file += Row80('f') + "\x1b[?25l\x1b[12Gcolumn\x1b[?25h\r\n";  // passed on / acted on
  file += "@X07abcdefghij\x1b[4D\x1b[2X\x1b[1P\x1b[2@\r\n";
  file += Row80('g') + "\x1b[3d\x1b[2Erow\x1b[1Fx\r\n";
  file += "\x1b[24;1H" + Row80('h') + "\r\nbottom";     // the bottom row: the terminal scrolls
  file += "\x1b[24;1H" + Row80('i') + "\x1b[1Aabove";  // a move after the bottom row's wrap
  file += "\x1b[24;1H" + Row80('j') + "\x1b[K\r\n" + Row80('k') + Row80('l') + "@X07end";
  WriteInPieces(file);
  ExpectBothShowTheLocalScreen("display file");
}

// Text that ends in column 80, then any of the things that may follow it.
// Backgrounds stay black: a terminal fills a scrolled-in row with the
// current background, the local screen with black.
TEST_F(WrapJudgeTest, RandomTextEndingInColumnEighty) {
  static const char* kFollowers[] = {
      "\r\n", "\n", "\r", "\x1b[2A", "\x1b[B", "\x1b[3C", "\x1b[4D", "\x1b[K", "\t", "\b", "@X0C", "\x1b[1;32m",
      "\x1b[0m", "\x1b[?25l", "\x1b[7G", "\x1b[2X", "\x1b[3P", "\x1b[2@", "\x1b[5d", "\x1b[E", "\x1b[2F",
      "\x1b[24;1H", "\x1b[10;70H", "word", "\x1b[2J",
  };
  for (std::uint32_t seed = 1; seed <= 30; ++seed) {
    Lcg rnd{seed};
    std::string text;
    for (int step = 0; step < 300; ++step) {
      unsigned col = Session.CursorX;
      std::string run(81 - col, char("ab\xb0\xc4\xdbxyz"[rnd.Next(8)]));
      Write(run);
      Write(kFollowers[rnd.Next(sizeof kFollowers / sizeof kFollowers[0])]);
      if (rnd.Next(3) == 0) Write("@X0" + std::string(1, "123456789ABCDEF"[rnd.Next(15)]));
    }
    Write("\r\n!");  // the cursors of both kinds meet again
    ExpectBothShowTheLocalScreen(("seed " + std::to_string(seed)).c_str());
  }
}

struct AfterWrapCase {
  const char* name;
  int row;                 // the row whose column 80 is written
  std::string follower;
  std::string ansi, avatar;  // bytes after the 80 characters
};

TEST_F(OutputTest, BytesAfterColumnEighty) {
  const AfterWrapCase cases[] = {
      {"plain text costs nothing", 10, "x", "x", "x"},
      {"colour costs nothing", 10, "\x1b[1;33mx", "\x1b[1;33mx", "\x16\x01\x0ex"},
      {"cr lf", 10, "\r\nx", "\x1b[12;1Hx", "\x16\x08\x0c\x01x"},
      {"cr alone stays", 10, "\rx", "x", "x"},
      {"relative move", 10, "\x1b[3C", "\x1b[11;4H", "\x16\x08\x0b\x04"},
      {"erase", 10, "\x1b[K", "\x1b[11;1H\x1b[K", "\x16\x08\x0b\x01\x16\x07"},
      {"save", 10, "\x1b[s", "\x1b[11;1H\x1b[s", "\x16\x08\x0b\x01\x1b[s"},
      {"passed on", 10, "\x1b[?25l", "\x1b[11;1H\x1b[?25l", "\x16\x08\x0b\x01\x1b[?25l"},
      {"clear", 10, "\x1b[2J", "\x1b[H\x1b[2J", "\x0c"},
      {"bottom, cr lf", 24, "\r\nx", "x", "x"},
      {"bottom, erase", 24, "\x1b[K", " \r\x1b[K", " \r\x16\x07"},
      {"bottom, up", 24, "\x1b[2A", " \x1b[22;1H", " \x16\x08\x16\x01"},
      {"bottom, new line", 24, "", " \r\n", " \r\n"},
  };
  for (const AfterWrapCase& c : cases) {
    for (bool avatar : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (avatar ? ", avatar" : ", ansi"));
      Session = DoorSession{};
      Session.LocalMode = 0;
      Session.AvatarMode = avatar;
      Session.CurrentColour = avatar ? 3 : 7;
      GotoXY(1, std::uint8_t(c.row));
      Write(std::string(80, 'w'));
      ClearSent();
      if (c.follower.empty()) NewLine();
      else Write(c.follower);
      EXPECT_EQ(Sent(), avatar ? c.avatar : c.ansi);
    }
  }
}

}  // namespace
