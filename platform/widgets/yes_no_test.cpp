/*
 * Queues keys with Type, runs AskYesNo on a cleared screen, and then checks the answer, the
 * keyboard, the cursor and the cell. The keys must be queued first because AskYesNo does not
 * return until one of them settles the question.
 */
#include "platform/widgets/yes_no.h"

#include <gtest/gtest.h>

#include "platform/console/local_screen.h"
#include "platform/widgets/screen_helpers.h"
#include "platform/widgets/widget_test_keys.h"
#include "tests/support/screen_cells.h"

namespace {

using namespace widget_test;

TEST(AskYesNoTest, LettersAnswerBlankSwitchesEnterTakesEscapeGivesTheDefault) {
  struct Case {
    bool byDefault;
    std::initializer_list<Key> keys;
    bool want;
  } cases[] = {
      {false, {{'y'}}, true},
      {false, {{'Y'}}, true},
      {true, {{'n'}}, false},
      {false, {kEnter}, false},
      {false, {{' '}, kEnter}, true},
      {false, {{' '}, {' '}, kEnter}, false},
      {false, {{' '}, kEsc}, false},
      {true, {{' '}, kEsc}, true},
      {false, {{'x'}, {'1'}, Ext(kKeyUp), {' '}, kEnter}, true},  // other keys are ignored
      {false, {Ext(0x20), kEnter}, false},  // an extended key with a blank's code (Alt-Down) is no blank
  };
  for (const Case& c : cases) {
    LocalFillScreen(' ', 7);
    // Hidden beforehand, so the shape check below shows that AskYesNo restores what it found.
    CursorOff();
    Type(c.keys);
    EXPECT_EQ(AskYesNo(c.byDefault, 32, 6, 0x3B), c.want);
    // A key still waiting would mean the question ended too early, and it would go on to answer
    // the next case.
    EXPECT_FALSE(LocalKeyPressed());
    EXPECT_EQ(LocalCursorShape(), kCursorHidden);
  }
}

TEST(AskYesNoTest, TheCellShowsTheAnswerWithTheCursorOnIt) {
  LocalFillScreen(' ', 7);
  Type({{' '}, kEnter});
  EXPECT_TRUE(AskYesNo(false, 32, 6, 0x3B));
  EXPECT_EQ(test_support::ScreenChar(32, 6), 'Y');
  EXPECT_EQ(test_support::ScreenAttr(32, 6), 0x3B);
  std::uint8_t col, row;
  LocalWhereXY(col, row);
  EXPECT_EQ(col, 32);
  EXPECT_EQ(row, 6);
}

}  // namespace
