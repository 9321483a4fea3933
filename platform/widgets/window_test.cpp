// Windows: the frame, the shadow and the growing animation draw what they
// should, and closing puts back the screen under the window cell for cell.
#include "platform/widgets/window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/screen_cells.h"

namespace {

using test_support::ScreenAttr;
using test_support::ScreenChar;
using test_support::ScreenText;

// Every cell different from its neighbours, so a misplaced copy shows.
void FillPattern() {
  // Characters repeat after 90 cells and attributes after 251, so the pair repeats after 22590,
  // far beyond the 2000 cells of the screen. Attributes stay at 1 or above.
  for (int i = 0; i < kScreenBytes / 2; ++i) {
    ScreenCells[i * 2] = std::uint8_t(33 + i % 90);
    ScreenCells[i * 2 + 1] = std::uint8_t(i % 251 + 1);
  }
}

std::vector<std::uint8_t> Snapshot() { return std::vector<std::uint8_t>(ScreenCells, ScreenCells + kScreenBytes); }

// The first cell that differs, or "" when the screens are equal.
std::string FirstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  // Two bytes a cell, 160 a row: byte 161 is the attribute at column 1, row 2.
  for (int i = 0; i < kScreenBytes; ++i)
    if (a[i] != b[i])
      return "column " + std::to_string(i / 2 % 80 + 1) + ", row " + std::to_string(i / 160 + 1);
  return "";
}

// Edges as 1-based columns and rows, both ends included.
struct Rect {
  int l, t, r, b;
};

TEST(TextWindowTest, ClosingPutsBackTheScreenCellForCell) {
  // Ordinary windows, the whole screen, a corner where no shadow fits, a place where a single
  // shadow column fits, and a window of the minimum three rows at the bottom left.
  const Rect rects[] = {{3, 3, 32, 16}, {23, 3, 56, 22}, {6, 5, 34, 7}, {1, 1, 80, 25},
                        {60, 20, 80, 25}, {70, 10, 79, 24}, {1, 23, 10, 25}};
  for (const Rect& q : rects)
    for (bool shadow : {false, true})
      for (bool grow : {false, true}) {
        FillPattern();
        auto before = Snapshot();
        TextWindow w;
        OpenWindow(w, q.l, q.t, q.r, q.b, 0x1E, 1, shadow, grow);
        // Without this, an OpenWindow that drew nothing would pass the comparison below.
        EXPECT_NE(Snapshot(), before);
        CloseWindow(w);
        EXPECT_EQ(FirstDifference(Snapshot(), before), "")
            << q.l << "," << q.t << "-" << q.r << "," << q.b << " shadow " << shadow << " grow " << grow;
        CloseWindow(w);  // a second close changes nothing
        EXPECT_EQ(FirstDifference(Snapshot(), before), "");
      }
}

TEST(TextWindowTest, WindowsClosedInReverseOrderRestoreEachOther) {
  FillPattern();
  auto before = Snapshot();
  TextWindow outer, inner;
  OpenWindow(outer, 3, 3, 32, 16, 0x1E, 1, true, true);
  auto withOuter = Snapshot();
  // Overlaps the outer window in columns 23 to 32, so the inner record holds part of the outer
  // frame and its shadow. Closing outer first would leave those cells to be put back over the
  // restored screen.
  OpenWindow(inner, 23, 3, 56, 22, 0x1F, 2, true, true);
  CloseWindow(inner);
  EXPECT_EQ(FirstDifference(Snapshot(), withOuter), "");
  CloseWindow(outer);
  EXPECT_EQ(FirstDifference(Snapshot(), before), "");
}

TEST(TextWindowTest, FrameClearsTheInsideAndTheShadowDarkensWhatIsUnder) {
  FillPattern();
  auto before = Snapshot();
  TextWindow w;
  OpenWindow(w, 3, 3, 32, 16, 0x1E, 1, true, false);
  EXPECT_EQ(ScreenText(3, 3, 30), "\xDA" + std::string(28, '\xC4') + "\xBF");
  EXPECT_EQ(ScreenText(3, 9, 30), "\xB3" + std::string(28, ' ') + "\xB3");
  EXPECT_EQ(ScreenText(3, 16, 30), "\xC0" + std::string(28, '\xC4') + "\xD9");
  for (int row = 3; row <= 16; ++row)
    for (int col = 3; col <= 32; ++col) ASSERT_EQ(ScreenAttr(col, row), 0x1E) << col << "," << row;
  // Byte offset of a cell in the snapshot, character first: (1, 2) gives 160.
  auto at = [&](int col, int row) { return (row - 1) * 160 + (col - 1) * 2; };
  // Right shadow: columns 33-34, rows 4-17; bottom shadow: row 17, columns 4-32.
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) {
      bool inWindow = col >= 3 && col <= 32 && row >= 3 && row <= 16;
      // The corner, columns 33 and 34 of row 17, belongs to the right shadow; the bottom shadow
      // ends under the right frame edge.
      bool shadow = (col >= 33 && col <= 34 && row >= 4 && row <= 17) || (row == 17 && col >= 4 && col <= 32);
      if (inWindow) continue;
      EXPECT_EQ(ScreenChar(col, row), before[at(col, row)]) << col << "," << row;  // characters kept
      EXPECT_EQ(ScreenAttr(col, row), shadow ? 0x08 : before[at(col, row) + 1]) << col << "," << row;
    }
  CloseWindow(w);
}

TEST(TextWindowTest, ShadowStopsAtTheScreenEdges) {
  struct Case {
    Rect q;
    std::vector<Rect> shadow;  // the shadowed cells
  } cases[] = {
      {{60, 20, 80, 25}, {}},                            // bottom and right edges: no shadow at all
      {{60, 20, 79, 25}, {{80, 21, 80, 25}}},            // one column of right shadow, down to row 25
      {{10, 20, 40, 24}, {{41, 21, 42, 25}, {11, 25, 40, 25}}},
  };
  for (const Case& c : cases) {
    FillPattern();
    auto before = Snapshot();
    TextWindow w;
    OpenWindow(w, c.q.l, c.q.t, c.q.r, c.q.b, 0x1E, 1, true, false);
    for (int row = 1; row <= 25; ++row)
      for (int col = 1; col <= 80; ++col) {
        // Window cells carry the frame's attribute and are skipped.
        if (col >= c.q.l && col <= c.q.r && row >= c.q.t && row <= c.q.b) continue;
        bool shadow = false;
        // A cell is expected dark when it lies in one of the listed rectangles; an empty list
        // leaves false, so the pattern's attribute must be untouched.
        for (const Rect& s : c.shadow) shadow |= col >= s.l && col <= s.r && row >= s.t && row <= s.b;
        ASSERT_EQ(ScreenAttr(col, row), shadow ? 0x08 : before[(row - 1) * 160 + (col - 1) * 2 + 1])
            << "window " << c.q.l << "," << c.q.t << " cell " << col << "," << row;
      }
    CloseWindow(w);
  }
}

TEST(TextWindowTest, GrowingEndsOnTheSameScreenAsDrawingAtOnce) {
  for (std::uint8_t style = 0; style < 4; ++style) {
    FillPattern();
    TextWindow a;
    OpenWindow(a, 6, 5, 34, 7, 0x3F, style, true, false);
    auto direct = Snapshot();
    // Puts the pattern back, so the growing window opens over the same cells and its shadow can
    // match.
    CloseWindow(a);
    TextWindow b;
    // Grows from column 20, row 6 in seven steps: two columns a side reach 6 and 34, while the
    // rows arrive in the first.
    OpenWindow(b, 6, 5, 34, 7, 0x3F, style, true, true);
    EXPECT_EQ(FirstDifference(Snapshot(), direct), "") << int(style);
    CloseWindow(b);
  }
  // The double and block styles take their own corners.
  LocalFillScreen(' ', 7);
  // Five columns leave three fill pieces between the corners.
  DrawFrame(1, 1, 5, 3, 2, 0x07);
  EXPECT_EQ(ScreenText(1, 1, 5), "\xC9\xCD\xCD\xCD\xBB");
  DrawFrame(1, 1, 5, 3, 3, 0x07);
  EXPECT_EQ(ScreenText(1, 3, 5), "\xFE\xC4\xC4\xC4\xFE");
}

}  // namespace
