// The kernel's timed events, off by default and on with VORLIN_EVENTS=1: a
// caller starting with three minutes, the sysop taking the last minute, and
// time running out while the caller writes a line.
#include <string>

#include "tests/console/console_e2e.h"

namespace console_e2e {
namespace {

constexpr const char* kEventsOn = "VORLIN_EVENTS=1";

// Snapshot files left in the door's directory (the demo BBS has no semaphore directory).
int SnapshotFiles(const std::string& dir) {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().filename().string().find("_VORLIN.G") != std::string::npos) ++n;
  return n;
}

class EventsE2ETest : public ConsoleE2ETest {
 protected:
  // The events on and a minute left: the caller is warned at once, and past
  // the warning comes the wall.
  void StartWithTheLastMinute() {
    MinutesUsedToday(59);
    StartDoor(kEventsOn, "-N1", false);
    ASSERT_TRUE(caller->WaitForText("Only 1 Minute(s) Left!")) << caller->ScreenDump();
    caller->Send("\r");
    ASSERT_TRUE(caller->WaitForText("TOP TEN")) << caller->ScreenDump();
    Settle();
  }
};

TEST_F(EventsE2ETest, ACallerWithThreeMinutesIsWarnedOnlyWithEvents) {
  MinutesUsedToday(57);
  StartDoor();
  EXPECT_FALSE(caller->ScreenHas("Minute(s) Left!")) << caller->ScreenDump();
  EXPECT_NE(pane->Row(25).find("Time: 3 "), std::string::npos) << pane->Row(25);
  CallerQuits();

  StartDoor(kEventsOn, "-N1", false);
  ASSERT_TRUE(caller->WaitForText("Only 3 Minute(s) Left!")) << caller->ScreenDump();
  EXPECT_TRUE(pane->WaitForText("Only 3 Minute(s) Left!")) << pane->Capture();
  caller->Send("\r");
  ASSERT_TRUE(caller->WaitForText("TOP TEN")) << caller->ScreenDump();
  EXPECT_FALSE(caller->ScreenHas("Minute(s) Left!"));
  CallerQuits();
}

TEST_F(EventsE2ETest, TakingTheLastMinuteEndsTheSessionOnlyWithEvents) {
  MinutesUsedToday(59);
  StartDoor();
  Press("NPage");
  ASSERT_TRUE(WaitUntil([&] { return pane->Row(25).find("Time: 0 ") != std::string::npos; })) << pane->Row(25);
  Press("NPage");  // nothing below 0
  caller->Send("w");  // the door goes on
  ASSERT_TRUE(caller->WaitForText("\"Tamrik\"")) << caller->ScreenDump();
  EXPECT_NE(pane->Row(25).find("Time: 0 "), std::string::npos) << pane->Row(25);
  CallerQuits();

  // The drop file now says the day's time is used up: the minute comes back.
  StartWithTheLastMinute();
  Press("NPage");
  ASSERT_TRUE(caller->WaitForText("Your Time is Up!")) << caller->ScreenDump();
  EXPECT_TRUE(caller->WaitClosed());
  EXPECT_EQ(ExitCode(), "0");
}

TEST_F(EventsE2ETest, TimeUpInsideTheEditorStoresNothingAndWritesTheBbsFilesBack) {
  door_e2e::WriteBytes(ra_ + "/USERDOES.1", {'I', 'n', ' ', 'a', ' ', 'm', 'e', 'n', 'u', '\r', '\n'});
  const auto wallBefore = door_e2e::ReadBytes(Door("VORLIN.DAT"));
  StartWithTheLastMinute();
  caller->Send("y");
  ASSERT_TRUE(caller->WaitForText("write your line")) << caller->ScreenDump();
  caller->Send("half a line");
  ASSERT_TRUE(caller->WaitForText("half a line")) << caller->ScreenDump();
  EXPECT_EQ(Activity(), "BKM Vorlin v1.10 - Entering A Line\r\n");
  EXPECT_EQ(SnapshotFiles(door_), 1);

  Press("NPage");
  ASSERT_TRUE(caller->WaitForText("Your Time is Up!")) << caller->ScreenDump();
  EXPECT_TRUE(caller->WaitClosed());
  EXPECT_EQ(ExitCode(), "0");
  EXPECT_EQ(door_e2e::ReadBytes(Door("VORLIN.DAT")), wallBefore);
  EXPECT_EQ(SnapshotFiles(door_), 0);
  EXPECT_EQ(Activity(), "In a menu\r\n");
  auto exitInfo = door_e2e::ReadBytes(node_ + "/EXITINFO.BBS");
  ASSERT_EQ(exitInfo.size(), 2363u);
  // Time up leaves the caller one minute, as the BBS expects after the event.
  EXPECT_EQ(exitInfo[721] | exitInfo[722] << 8, 59);
}

TEST_F(EventsE2ETest, WithoutEventsTheEditorGoesOnAtZeroMinutes) {
  MinutesUsedToday(59);
  StartDoor();
  caller->Send("y");
  ASSERT_TRUE(caller->WaitForText("write your line")) << caller->ScreenDump();
  Press("NPage");
  ASSERT_TRUE(WaitUntil([&] { return pane->Row(25).find("Time: 0 ") != std::string::npos; })) << pane->Row(25);
  caller->Send("stored anyway\r");
  ASSERT_TRUE(caller->WaitForText("TOP TEN")) << caller->ScreenDump();
  EXPECT_EQ(door_e2e::WallText(door_e2e::ReadBytes(Door("VORLIN.DAT")), 20), "stored anyway");
  CallerQuits();
}

TEST_F(EventsE2ETest, ALostCarrierEndsWithOneWithoutEventsAndZeroWithThem) {
  for (const std::string& env : {std::string(), std::string(kEventsOn)}) {
    SCOPED_TRACE(env.empty() ? "events off" : "events on");
    StartDoor(env);
    caller.reset();  // the caller hangs up
    EXPECT_EQ(ExitCode(), env.empty() ? "1" : "0");
    // Either way the drop file is written back.
    EXPECT_EQ(door_e2e::ReadBytes(node_ + "/EXITINFO.BBS")[1310], ':');
  }
}

}  // namespace
}  // namespace console_e2e
