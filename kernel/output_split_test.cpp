// A text cut into pieces anywhere gives the same screen and the same bytes as
// the whole text (codes held over between Writes).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kernel/output.h"
#include "kernel/output_test_line.h"

namespace {

struct Outcome {
  std::string sent;
  std::vector<std::uint8_t> cells;
  int x, y, colour;
  bool operator==(const Outcome& o) const {
    return sent == o.sent && cells == o.cells && x == o.x && y == o.y && colour == o.colour;
  }
};

class SplitTest : public OutputTest {
 protected:
  Outcome WriteInPieces(std::string_view text, const std::vector<std::size_t>& cuts, bool avatar) {
    SetUp();
    Session.AvatarMode = avatar;
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
      Write(text.substr(from, cut - from));
      from = cut;
    }
    Write(text.substr(from));
    Outcome o{Sent(), std::vector<std::uint8_t>(ScreenCells, ScreenCells + kScreenBytes), Session.CursorX,
              Session.CursorY, Session.CurrentColour};
    return o;
  }
};

// Cutting between "@" and "X" is the one place where pieces differ: outside
// display files a lone "@" at the end of a text is a character.
bool CutAllowed(std::string_view text, std::size_t at) { return at == 0 || text[at - 1] != '@'; }

const std::string kMixed =
    "Hi \x1b[1;33mYellow\x1b[0m @X1Fblue@X07 \x1b[5;10Hpos\x1b[2Ctab\tx\x1b[K\r\n"
    "line2\x1b[s\x1b[3A\x1b[u\x1b[31;42mgr\x1b[?7hok\x1b[m\x1b" "c@end\b\b\x1b[12;70H"
    "wrapping past the edge\x1b[24;1H\r\n\r\nscrolled\x1b[2J\x1b[10;10H@X4Ecleared\x1b[6n!";

TEST_F(SplitTest, TwoPiecesCutAnywhere) {
  for (bool avatar : {false, true}) {
    Outcome whole = WriteInPieces(kMixed, {}, avatar);
    for (std::size_t k = 1; k < kMixed.size(); ++k) {
      if (!CutAllowed(kMixed, k)) continue;
      ASSERT_TRUE(WriteInPieces(kMixed, {k}, avatar) == whole) << "cut at " << k << (avatar ? " avatar" : " ansi");
    }
  }
}

TEST_F(SplitTest, ThreePiecesCutAnywhere) {
  const std::string text = "a\x1b[1;44mB\x1b[12;34Hc@X0Ed\x1b[3Ce\x1b[0;31mf\x1b" "g";
  Outcome whole = WriteInPieces(text, {}, false);
  for (std::size_t i = 1; i < text.size(); ++i) {
    for (std::size_t j = i; j < text.size(); ++j) {
      if (!CutAllowed(text, i) || !CutAllowed(text, j)) continue;
      ASSERT_TRUE(WriteInPieces(text, {i, j}, false) == whole) << "cuts at " << i << " and " << j;
    }
  }
}

TEST_F(SplitTest, HeldPartNotUsedIsWrittenAgain) {
  // A held-over code whose interpreter takes less than the held part (here an
  // interpreter that holds "@AB" and then only takes the "@"): the held
  // characters are written before the new text, none is lost.
  AtCodeInterpreter = [] () -> std::uint8_t {
    CodeWorkArea& c = Session.Code;
    std::string_view b = c.CodeBuffer.view();
    if (b.size() < 4 && c.PendingCode == 0) {
      c.PendingCode = 2;
      return std::uint8_t(b.size());
    }
    c.PendingCode = 0;
    WritePlain("@");
    return 1;
  };
  Write("x@AB");
  EXPECT_EQ(Sent(), "x");
  Write("CD");
  EXPECT_EQ(Sent(), "x@ABCD");
  EXPECT_EQ(RowText(1, 1, 6), "x@ABCD");
}

}  // namespace
