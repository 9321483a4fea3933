/*
 * Checks the encoders byte by byte: each test passes tables or ranges of positions, attributes or
 * text straight to a function and compares what comes back. Nothing is sent to a caller and no
 * session is set up. Cursor and colour changes are encoded from an old and a new state, and one
 * test feeds the colour sequences back through the parser to close the loop.
 */
#include <gtest/gtest.h>

#include "kernel/output.h"

namespace {

struct MoveCase {
  int ox, oy, nx, ny;
  // Compared as zero-terminated text, which works because rows and columns count from 1, so no
  // expected form holds a zero byte.
  const char* ansi;
  const char* avatar;
};

TEST(CursorMoveTest, ShortestFormsInBothTerminals) {
  // The AVATAR absolute move is 16h 08h row column, row first: column 80, row 24 ends in 18h 50h.
  // One column left is a single backspace in both forms, against four bytes for ESC [1D.
  const MoveCase cases[] = {
      {5, 5, 5, 5, "", ""},
      {9, 5, 1, 5, "\r", "\r"},
      {3, 5, 10, 5, "\x1b[7C", "\x16\x08\x05\x0a"},
      {3, 5, 4, 5, "\x1b[1C", "\x16\x08\x05\x04"},
      {10, 5, 9, 5, "\b", "\b"},
      {10, 5, 4, 5, "\x1b[6D", "\x16\x08\x05\x04"},
      {7, 5, 7, 6, "\n", "\n"},
      {7, 5, 7, 9, "\x1b[4B", "\x16\x08\x09\x07"},
      {7, 9, 7, 2, "\x1b[7A", "\x16\x08\x02\x07"},
      {40, 5, 1, 6, "\r\n", "\r\n"},
      {40, 5, 1, 7, "\x1b[7;1H", "\x16\x08\x07\x01"},
      {1, 1, 80, 24, "\x1b[24;80H", "\x16\x08\x18\x50"},
      {255, 255, 3, 4, "\x1b[4;3H", "\x16\x08\x04\x03"},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ox << "," << c.oy << " -> " << c.nx << "," << c.ny);
    EXPECT_EQ(AnsiCursorMove(c.ox, c.oy, c.nx, c.ny), c.ansi);
    EXPECT_EQ(AvatarCursorMove(c.ox, c.oy, c.nx, c.ny), c.avatar);
  }
}

// Bold and blink are only switched off by a reset to 07h, after which whatever differs from 07h is
// sent again. 1Eh to 17h loses bold, so it gives 0, then 44 for the blue background; the grey
// foreground is already there.
TEST(ColourChangeTest, AnsiForms) {
  struct Case {
    int from, to;
    const char* seq;
  } cases[] = {
      {0x07, 0x07, ""},
      {0x07, 0x0E, "\x1b[1;33m"},
      {0x0F, 0x01, "\x1b[0;34m"},
      {0x1F, 0x07, "\x1b[m"},
      {0x07, 0x1F, "\x1b[1;44m"},
      {0x07, 0x87, "\x1b[5m"},
      {0x07, 0x9E, "\x1b[1;5;33;44m"},
      {0x0E, 0x0C, "\x1b[31m"},
      {0x0C, 0x04, "\x1b[0;31m"},
      {0x03, 0x0B, "\x1b[1m"},
      {0x1E, 0x17, "\x1b[0;44m"},
      // Blink off needs the reset even when the foreground is grey.
      {0x87, 0x07, "\x1b[m"},
      {0x87, 0x17, "\x1b[0;44m"},
      {0xFF, 0x1F, "\x1b[0;1;44m"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.from << " -> " << c.to);
    EXPECT_EQ(AnsiColourChange(std::uint8_t(c.from), std::uint8_t(c.to)), c.seq);
  }
}

TEST(ColourChangeTest, ParsedBackGivesTheNewAttribute) {
  // Every change the engine sends, read by its own interpreter from the old
  // attribute, lands on the new one (blink included).
  for (int from = 0; from < 256; ++from) {
    for (int to = 0; to < 256; ++to) {
      std::string seq = AnsiColourChange(std::uint8_t(from), std::uint8_t(to));
      if (seq.empty()) continue;
      // Stops at the first bad pair. Dropping the ESC keeps the message from colouring the
      // terminal that shows it.
      ASSERT_EQ(ParseAnsiColour(seq, std::uint8_t(from)), to) << from << " -> " << to << " via " << seq.substr(1);
    }
  }
}

// Parameters apply from left to right on the current attribute: from 07h, 31 gives 04h and 42 then
// gives 24h.
TEST(ParseAnsiColourTest, CharacterByCharacterRules) {
  struct Case {
    const char* seq;
    int current, result;
  } cases[] = {
      {"\x1b[m", 0x1E, 0x07},
      {"\x1b[1;33m", 0x03, 0x0E},
      {"\x1b[0;1;44;37m", 0x0A, 0x1F},
      {"\x1b[5m", 0x07, 0x87},
      {"\x1b[38m", 0x02, 0x02},   // digit above 7: consumed, nothing changes
      {"\x1b[3m", 0x02, 0x02},    // "3" without a digit
      {"\x1b[10m", 0x1E, 0x07},   // "1" then "0": the reset wins
      {"\x1b[31;42m", 0x07, 0x24},
      {"\x1b[?;9m", 0x17, 0x17},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.seq).substr(1));
    EXPECT_EQ(ParseAnsiColour(c.seq, std::uint8_t(c.current)), c.result);
  }
}

// A packed run takes three bytes (19h, character, count), so three equal characters stay plain. In
// "----====" the first four are packed and the last four are not, giving seven bytes for eight.
TEST(AvatarPackTest, RunsOfFourInsideFiveAtTheEnd) {
  struct Case {
    // Some expected literals are split after \x19 because a following "a" would be read as another
    // hex digit.
    std::string in, out;
  } cases[] = {
      {"abc", "abc"},
      {"aaab", "aaab"},
      {"aaaab", std::string("\x19" "a\x04" "b")},
      {"xaaaa", "xaaaa"},                            // four at the end: as is
      {"xaaaaa", std::string("\x19" "a\x05", 3).insert(0, "x")},
      {"----====", std::string("\x19-\x04====")},
      {std::string(80, '-'), std::string("\x19-\x50")},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(AvatarPack(c.in), c.out);
  }
}

TEST(ColourOfCodeTest, DigitArithmetic) {
  EXPECT_EQ(ColourOfCode("@X0F"), 0x0F);
  // Only the first four characters count; text after them is ignored.
  EXPECT_EQ(ColourOfCode("@X1E rest"), 0x1E);
  EXPECT_EQ(ColourOfCode("@XF0"), 0xF0);
  EXPECT_EQ(ColourOfCode("@X0"), 0x07);   // too short
  EXPECT_EQ(ColourOfCode("@x0F"), 0x07);  // lower-case x is no code
  EXPECT_EQ(ColourOfCode("#X0F"), 0x07);
  // Other characters give what the arithmetic yields: 'G' - 55 = 16, so
  // (0 * 16 + 16) or 16 = 10h; ':' - 48 = 10 - 7 = 3.
  EXPECT_EQ(ColourOfCode("@X0G"), 0x10);
  EXPECT_EQ(ColourOfCode("@X:0"), 0x30);
}

}  // namespace
