#include <gtest/gtest.h>

#include <string>

#include "platform/console/local_screen.h"
#include "platform/runtime/exit_chain.h"

namespace {

std::uint8_t Ch(int col, int row) { return ScreenCells[(row - 1) * 160 + (col - 1) * 2]; }
std::uint8_t Attr(int col, int row) { return ScreenCells[(row - 1) * 160 + (col - 1) * 2 + 1]; }

// Every cell holds a character telling its row, and attribute = column.
void FillRowMarks() {
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      ScreenCells[(r - 1) * 160 + (c - 1) * 2] = static_cast<std::uint8_t>('A' + r - 1);
      ScreenCells[(r - 1) * 160 + (c - 1) * 2 + 1] = static_cast<std::uint8_t>(c);
    }
}

TEST(LocalScreen, ClearAndFillSetEveryCell) {
  LocalFillScreen('x', 0x1F);
  for (int i = 0; i < kScreenBytes; i += 2) ASSERT_TRUE(ScreenCells[i] == 'x' && ScreenCells[i + 1] == 0x1F) << i;
  LocalClearScreen();
  for (int i = 0; i < kScreenBytes; i += 2) ASSERT_TRUE(ScreenCells[i] == 0 && ScreenCells[i + 1] == 0x07) << i;
}

TEST(LocalScreen, WriteAtRunsIntoTheNextRowAndStopsAtTheEndOfTheScreen) {
  LocalClearScreen();
  LocalWriteAt(79, 1, "abcd", 0x1E);
  EXPECT_EQ(Ch(79, 1), 'a');
  EXPECT_EQ(Ch(80, 1), 'b');
  EXPECT_EQ(Ch(1, 2), 'c');
  EXPECT_EQ(Ch(2, 2), 'd');
  EXPECT_EQ(Attr(2, 2), 0x1E);
  EXPECT_EQ(Ch(3, 2), 0);
  EXPECT_EQ(Attr(3, 2), 0x07);

  // Colour codes are characters like any other here.
  LocalWriteAt(1, 3, "@X1F", 0x07);
  EXPECT_EQ(Ch(1, 3), '@');
  EXPECT_EQ(Ch(4, 3), 'F');

  // The last cells of the screen: nothing reaches past them.
  LocalWriteAt(79, 25, "wxyz", 0x4F);
  EXPECT_EQ(Ch(79, 25), 'w');
  EXPECT_EQ(Ch(80, 25), 'x');
  LocalWriteAt(200, 25, "q", 0x4F);  // column 200 of row 25 lies beyond the screen
  LocalWriteAt(1, 26, "q", 0x4F);
  EXPECT_EQ(Ch(80, 25), 'x');

  // Row or column 0 would lie before the screen; they count as 1.
  LocalWriteAt(0, 0, "Z", 0x02);
  EXPECT_EQ(Ch(1, 1), 'Z');
  EXPECT_EQ(Attr(1, 1), 0x02);
}

TEST(LocalScreen, ScrollUp) {
  struct Case {
    const char* what;
    int x1, y1, x2, y2, n;
    // Expected row letter in (col, row) after the scroll, for a few probes.
    struct Probe {
      int col, row;
      char letter;
    } probes[4];
  };
  const Case cases[] = {
      {"whole screen by one", 1, 1, 80, 25, 1, {{1, 1, 'B'}, {80, 24, 'Y'}, {1, 25, 'Y'}, {40, 12, 'M'}}},
      {"n = height moves nothing", 1, 1, 80, 25, 25, {{1, 1, 'A'}, {80, 25, 'Y'}, {1, 2, 'B'}, {5, 5, 'E'}}},
      {"n > height moves nothing", 1, 1, 80, 3, 7, {{1, 1, 'A'}, {1, 2, 'B'}, {1, 3, 'C'}, {1, 4, 'D'}}},
      {"reversed rows do nothing", 1, 5, 80, 4, 1, {{1, 4, 'D'}, {1, 5, 'E'}, {1, 6, 'F'}, {1, 1, 'A'}}},
      {"reversed columns do nothing", 9, 1, 8, 25, 1, {{8, 1, 'A'}, {9, 1, 'A'}, {1, 1, 'A'}, {80, 25, 'Y'}}},
      {"window by two", 10, 5, 20, 10, 2,
       {{10, 5, 'G'}, {20, 8, 'J'}, {15, 9, 'I'}, {9, 5, 'E'}}},  // rows 9-10 keep their contents; col 9 untouched
      {"window by zero", 10, 5, 20, 10, 0, {{10, 5, 'E'}, {20, 10, 'J'}, {21, 5, 'E'}, {1, 1, 'A'}}},
      {"edge columns outside the screen are cut", 0, 1, 200, 2, 1,
       {{1, 1, 'B'}, {80, 1, 'B'}, {1, 2, 'B'}, {1, 3, 'C'}}},
  };
  for (const Case& c : cases) {
    FillRowMarks();
    LocalScrollUp(c.x1, c.y1, c.x2, c.y2, c.n);
    for (const auto& p : c.probes) {
      EXPECT_EQ(Ch(p.col, p.row), p.letter) << c.what << " at " << p.col << "," << p.row;
      EXPECT_EQ(Attr(p.col, p.row), p.col) << c.what << ": attribute moves with the character";
    }
  }
}

TEST(LocalScreen, CursorIsKeptAndClamped) {
  struct Case {
    int col, row, wantCol, wantRow;
  };
  const Case cases[] = {{1, 1, 1, 1}, {80, 25, 80, 25}, {40, 12, 40, 12}, {0, 0, 1, 1}, {81, 26, 80, 25}, {255, 3, 80, 3}};
  for (const Case& c : cases) {
    LocalGotoXY(static_cast<std::uint8_t>(c.col), static_cast<std::uint8_t>(c.row));
    std::uint8_t col = 0, row = 0;
    LocalWhereXY(col, row);
    EXPECT_EQ(col, c.wantCol) << c.col << "," << c.row;
    EXPECT_EQ(row, c.wantRow) << c.col << "," << c.row;
  }
}

TEST(LocalScreen, ScreenToColourText) {
  struct Case {
    std::string cells;  // character, attribute, ...
    std::string want;
  };
  const Case cases[] = {
      {std::string("A\x07 \x0F", 4), "@X07A "},           // the blank shares background 0
      {std::string(" \x80", 2), " "},                      // same as the starting attribute
      {std::string(" \x8F", 2), " "},                      // a blank on background 8 needs no code
      {std::string("x\x80", 2), "x"},
      {std::string(" \x1F", 2), "@X1F "},                  // a blank on a new background
      {std::string("\0\x4E\xFF\x4E", 4), "@X4E  "},        // 0 and FFh show as blanks
      {std::string("Q\x00", 2), "@X00 "},                  // attribute 0 blanks the character
      {std::string("a\x0F" "b\x0F" "c\x1F", 6), "@X0Fab@X1Fc"},
      {std::string("a\x0E" " \x0F" "b\x0F", 6), "@X0Ea @X0Fb"},  // the blank leaves 0E current
  };
  for (const Case& c : cases) {
    std::string got = ScreenToColourText(reinterpret_cast<const std::uint8_t*>(c.cells.data()),
                                         static_cast<std::uint8_t>(c.cells.size() / 2));
    EXPECT_EQ(got, c.want);
  }

  // Every cell a new colour: five characters a cell, cut off at 250 or more.
  std::uint8_t cells[255 * 2];
  for (int i = 0; i < 255; ++i) {
    cells[i * 2] = 'z';
    cells[i * 2 + 1] = static_cast<std::uint8_t>(i % 2 ? 0x1F : 0x2F);
  }
  EXPECT_EQ(ScreenToColourText(cells, 255).size(), 250u);
  std::uint8_t plain[255 * 2];
  for (int i = 0; i < 255; ++i) {
    plain[i * 2] = 'p';
    plain[i * 2 + 1] = 0x07;
  }
  std::string p = ScreenToColourText(plain, 255);
  EXPECT_EQ(p.size(), 250u);  // "@X07" + 246 characters
  EXPECT_EQ(p.substr(0, 5), "@X07p");
  EXPECT_EQ(ScreenToColourText(plain, 0), "");
}

TEST(LocalScreen, ConsoleCharActsOnControlsAndKeepsTheCellColours) {
  LocalFillScreen(' ', 0x1E);
  LocalGotoXY(1, 1);
  for (char c : std::string("ab\bX\r\nZ")) LocalConsoleChar(static_cast<std::uint8_t>(c));
  EXPECT_EQ(Ch(1, 1), 'a');
  EXPECT_EQ(Ch(2, 1), 'X');  // BS moved back over b
  EXPECT_EQ(Ch(1, 2), 'Z');
  EXPECT_EQ(Attr(1, 2), 0x1E);
  std::uint8_t col, row;
  LocalWhereXY(col, row);
  EXPECT_EQ(col, 2);
  EXPECT_EQ(row, 2);

  LocalConsoleChar('\b');
  LocalConsoleChar('\b');  // no further than column 1
  LocalWhereXY(col, row);
  EXPECT_EQ(col, 1);
  LocalConsoleChar(7);  // the bell draws nothing
  LocalWhereXY(col, row);
  EXPECT_EQ(col, 1);
  EXPECT_EQ(Ch(1, 2), 'Z');
  LocalConsoleChar('\t');
  LocalWhereXY(col, row);
  EXPECT_EQ(col, 9);

  // Column 80 wraps; at the bottom a line feed scrolls the whole screen.
  LocalWriteAt(1, 1, "top", 0x1E);
  LocalWriteAt(1, 2, "second", 0x1E);
  LocalGotoXY(80, 25);
  LocalConsoleChar('E');
  EXPECT_EQ(Ch(80, 24), 'E');
  EXPECT_EQ(Ch(1, 1), 's');  // row 1 went off the top
  EXPECT_EQ(Ch(1, 25), ' ');
  LocalWhereXY(col, row);
  EXPECT_EQ(col, 1);
  EXPECT_EQ(row, 25);
  LocalConsoleChar('\n');
  EXPECT_EQ(Ch(80, 23), 'E');
  LocalWhereXY(col, row);
  EXPECT_EQ(row, 25);
}

// The local console registers itself for the fatal error report: the report
// stands on a cleared screen with the cursor at the top.
TEST(LocalScreen, FatalReportFindsTheScreenCleared) {
  ASSERT_NE(BeforeFatalReport, nullptr);
  LocalFillScreen('x', 0x1F);
  LocalGotoXY(40, 12);
  BeforeFatalReport();
  EXPECT_EQ(ScreenCells[0], 0);
  EXPECT_EQ(ScreenCells[kScreenBytes - 1], 0x07);
  std::uint8_t col = 0, row = 0;
  LocalWhereXY(col, row);
  EXPECT_EQ(col, 1);
  EXPECT_EQ(row, 1);
}

}  // namespace
