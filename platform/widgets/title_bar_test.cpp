/*
 * Checks the title bar's full travel and the cell helpers under it by reading characters and
 * attributes back from the screen. Each test first fills the screen with a visible character, so
 * wiped and untouched cells can be told apart.
 */
#include "platform/widgets/title_bar.h"

#include <gtest/gtest.h>

#include "platform/console/local_screen.h"
#include "platform/widgets/screen_helpers.h"
#include "tests/support/screen_cells.h"

namespace {

using test_support::ScreenAttr;
using test_support::ScreenText;

bool RowsBlank(int from, int to) {
  for (int r = from; r <= to; ++r)
    for (int c = 1; c <= 80; ++c)
      if (test_support::ScreenChar(c, r) != 0 || ScreenAttr(c, r) != 0) return false;
  return true;
}

TEST(TitleBarTest, RisesToTheTopWipingTheScreenAndFallsOffTheBottom) {
  LocalFillScreen('#', 0x4E);
  TitleBarRise(" Vorlin v1.10 - Config", 0x19);
  // The text has 22 characters, so (80 - 22) / 2 = 29 blanks stand on either side.
  std::string want = std::string(29, ' ') + " Vorlin v1.10 - Config" + std::string(29, ' ');
  EXPECT_EQ(ScreenText(1, 1, 80), want);
  for (int c = 1; c <= 80; ++c) ASSERT_EQ(ScreenAttr(c, 1), 0x19);
  EXPECT_TRUE(RowsBlank(2, 25));
  TitleBarFall();
  EXPECT_TRUE(RowsBlank(1, 25));
}

TEST(ScreenHelpersTest, RunsGoOnIntoTheNextRowAndStopAtTheScreenEnd) {
  LocalFillScreen('.', 0x07);
  // Four cells from column 79: 79 and 80 on row 1, then 1 and 2 on row 2.
  SetAttrRun(79, 1, 4, 0x1F);
  EXPECT_EQ(ScreenAttr(80, 1), 0x1F);
  EXPECT_EQ(ScreenAttr(2, 2), 0x1F);
  EXPECT_EQ(ScreenAttr(3, 2), 0x07);
  LocalWriteAt(1, 25, "bottom", 0x4F);
  MoveCells(1, 25, 80, 1, 26);  // off the screen: the row is only blanked
  EXPECT_TRUE(RowsBlank(25, 25));
  EXPECT_EQ(ScreenText(1, 24, 3), "...");
  LocalWriteAt(1, 3, "abc", 0x4F);
  MoveCells(1, 3, 3, 10, 4);
  EXPECT_EQ(ScreenText(10, 4, 3), "abc");
  EXPECT_EQ(ScreenAttr(10, 4), 0x4F);
  EXPECT_EQ(ScreenText(1, 3, 4), std::string(3, '\0') + ".");
}

}  // namespace
