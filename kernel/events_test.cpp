// The events that end the program, the time warning and the sysop chat.
#include <gtest/gtest.h>

#include <string>

#include "kernel/input.h"
#include "kernel/input_test_support.h"
#include "kernel/output.h"
#include "kernel/session.h"
#include "kernel/snapshots.h"
#include "kernel/timers.h"
#include "platform/console/keyboard.h"
#include "platform/files/clock.h"

namespace {

using input_test::CallerLineTest;
using input_test::ScreenText;

using EventTest = CallerLineTest;
using EventDeathTest = CallerLineTest;

TEST_F(EventDeathTest, ShowEventShowsTheTextAndEndsWithZero) {
  EXPECT_EXIT(
      {
        ShowEvent("NOSUCHTEMPLATE", "Wake Up!", false);
        std::exit(5);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_NE(Received().find("Wake Up!"), std::string::npos);
  EXPECT_EXIT(
      {
        ShowEvent("", "", false);
        std::exit(5);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(Received(), "");
}

TEST_F(EventDeathTest, TimeUpEndsTheSession) {
  Session.MinutesLeft = 0;
  Session.ComPort = 0;  // no modem to hang up
  EXPECT_EXIT(
      {
        TimeCheckEvent();
        std::exit(5);
      },
      ::testing::ExitedWithCode(0), "");
}

// The child of the death test shares the line, so what it sent can be read.
TEST_F(EventDeathTest, EventTemplateIsShownWhenThereIsOne) {
  {
    std::FILE* f = std::fopen((snapshotDir_ / "WAKEUP.ANS").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("Template for @USER@", f);
    std::fclose(f);
  }
  Session.UserName = "Bob";
  EXPECT_EXIT(
      {
        WakeUpEvent();
        std::exit(5);
      },
      ::testing::ExitedWithCode(0), "");
  // The child's output went to the caller's end of the line.
  const std::string sent = Received();
  EXPECT_NE(sent.find("Template for Bob"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("Wake Up!"), std::string::npos);
}

TEST_F(EventTest, TimeWarningWithMinutesLeft) {
  for (std::uint16_t left : {4, 65535}) {
    Session.MinutesLeft = left;
    TimeCheckEvent();  // nothing: more than three minutes
    EXPECT_EQ(Received(), "");
  }
}

TEST_F(EventTest, OneMinutePassingWarnsAndRestoresTheScreen) {
  Hooks.MinuteHook = TimeCheckEvent;
  Hooks.PressEnterHook = PressEnterPrompt;
  Session.MinutesLeft = 2;
  Write("@X1EThe wall");
  GotoXY(4, 6);
  Received();
  PushBackKey(13);
  Session.LastTick = (Ticks() + kTicksPerDay - 1092) % kTicksPerDay;
  UpdateTimers();
  EXPECT_EQ(Session.MinutesLeft, 1);
  const std::string sent = Received();
  EXPECT_NE(sent.find("Only 1 Minute(s) Left!"), std::string::npos) << sent;
  EXPECT_NE(sent.find("Press Enter"), std::string::npos);
  EXPECT_FALSE(KeyPressed()) << "the Enter was taken";
  EXPECT_EQ(ScreenText(1, 1, 8), "The wall");
  EXPECT_EQ(Session.CursorX, 4);
  EXPECT_EQ(Session.CursorY, 6);
  EXPECT_EQ(Session.TimeWarningActive, 0);
  EXPECT_EQ(Session.SnapshotDepth, 0);
}

TEST_F(EventTest, TimeWarningDoesNotStartInsideItself) {
  Session.MinutesLeft = 2;
  Session.TimeWarningActive = 1;
  TimeCheckEvent();
  EXPECT_EQ(Received(), "");
}

// --- the sysop chat ---------------------------------------------------------

int gIdleRounds = 0;
// Once the caller's keys are read, the sysop types "x" and then Escape.
void SysopTypesAfterTheCaller() {
  if (++gIdleRounds == 1) {
    LocalStuffKey('x', 0x2D);
    LocalStuffKey(27, 0x01);
  }
}

TEST_F(EventTest, ChatShowsBothSidesAndOnlyTheSysopEndsIt) {
  gIdleRounds = 0;
  Hooks.IdleHook = SysopTypesAfterTheCaller;
  Write("before the chat");
  GotoXY(2, 3);
  Received();
  Type("hi\x1b");  // the caller's Escape does not end the chat
  SysopChat();
  const std::string sent = Received();
  EXPECT_NE(sent.find("Sysop Is Here!"), std::string::npos) << sent;
  const auto callerText = sent.find("\x1b[36mhi");    // light cyan
  const auto sysopText = sent.find("\x1b[34mx");      // light blue
  EXPECT_NE(callerText, std::string::npos) << sent;
  EXPECT_NE(sysopText, std::string::npos) << sent;
  EXPECT_LT(callerText, sysopText);
  EXPECT_EQ(ScreenText(1, 1, 15), "before the chat");
  EXPECT_EQ(Session.CursorX, 2);
  EXPECT_EQ(Session.CursorY, 3);
  EXPECT_EQ(Session.ChatActive, 0);
}

TEST_F(EventTest, ChatKeysAndLostCarrier) {
  Type("ab\x08");
  Type(std::string("\x0c@CLS@\r", 7));
  std::thread hangUp([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    CallerHangsUp();
  });
  SysopChat();  // ends with 11 when the line drops
  hangUp.join();
  EXPECT_EQ(Session.ChatActive, 0);
}

TEST_F(EventTest, ChatDoesNotStartInsideItself) {
  Session.ChatActive = 1;
  SysopChat();
  EXPECT_EQ(Received(), "");
  EXPECT_EQ(Session.SnapshotDepth, 0);
}

}  // namespace
