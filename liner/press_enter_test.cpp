/*
 * Checks the prompt's frames as plain data, then one run of PressEnter with keys already waiting.
 */
#include "liner/press_enter.h"

#include <gtest/gtest.h>

#include "kernel/input.h"
#include "liner/liner_test_fixture.h"
#include "platform/text/strings.h"

using liner_test::LinerTest;
using liner_test::ScreenAttr;
using liner_test::ScreenText;

namespace {

TEST(PressEnter, EveryFrameReadsTheSameWordsInTheSameWidth) {
  // Frames overwrite each other in place, so a shorter one would leave letters of the one before.
  for (auto frame : kPressEnterFrames) {
    EXPECT_EQ(StripColourCodes(frame), "PrESS ENTER") << frame;
    EXPECT_EQ(VisibleLength(frame), 11);
  }
}

TEST_F(LinerTest, PressEnterShowsTheFirstFrameWhereTheCursorStoodAndEatsTheKey) {
  GotoXY(35, 9);
  // Queued before the call, so the prompt finds a key after its first frame.
  PushBackKey('x');
  PushBackKey('y');
  PressEnter();
  EXPECT_EQ(ScreenText(35, 9, 11), "PrESS ENTER");
  EXPECT_EQ(ScreenAttr(35, 9), 7);  // frame 1: a light-grey P
  EXPECT_EQ(ScreenAttr(36, 9), 8);  // before dark-grey letters
  EXPECT_EQ(ReadKey(), 'y');        // only the first key was taken
}

}  // namespace
