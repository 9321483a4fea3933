// The sysop keys on a real terminal: the door in a tmux pane, its caller on a
// socket. Row 25 and the windows are read from the pane; the caller's stream
// shows what reached the line.
#include <string>

#include "tests/console/console_e2e.h"

namespace console_e2e {
namespace {

std::string Pad(const std::string& s, std::size_t n) { return s.size() < n ? s + std::string(n - s.size(), ' ') : s; }

// Mode 1 of the status line for the demo caller on a 38400 line.
std::string UserRow(const std::string& node, const std::string& minutes) {
  return Pad(" Demo Caller", 33) + "Sec: 100    Baud: 38400  Node: " + Pad(node, 4) + "Time: " + Pad(minutes, 6);
}

TEST_F(ConsoleE2ETest, StatusLineModesAndTimeKeysStayOnTheSysopsSide) {
  StartDoor();
  const std::string callerScreen = CallerScreen();
  const std::size_t sent = caller->Output().size();
  EXPECT_EQ(pane->Row(25), UserRow("1", "50"));

  Press("PPage PPage NPage");
  ASSERT_TRUE(WaitUntil([&] { return pane->Row(25) == UserRow("1", "51"); })) << pane->Row(25);

  Press("F1");
  ASSERT_TRUE(WaitUntil([&] { return pane->Row(25) == Pad(" Press Alt-H for Help", 80); })) << pane->Row(25);
  Press("F1");
  const std::string info = "  Group: " + Pad("Somewhere", 38) + "Sec:   100   Birth: 06-15-80";
  ASSERT_TRUE(WaitUntil([&] { return pane->Row(25) == Pad(info, 80); })) << pane->Row(25);
  Press("F1");
  ASSERT_TRUE(WaitUntil([&] { return pane->Row(25) == std::string(80, ' '); })) << pane->Row(25);
  Press("F1");
  ASSERT_TRUE(WaitUntil([&] { return pane->Row(25) == UserRow("1", "51"); })) << pane->Row(25);

  Settle();
  EXPECT_EQ(ReceivedSince(sent), "");
  EXPECT_EQ(CallerScreen(), callerScreen);
  EXPECT_EQ(caller->Output().find("Sec:"), std::string::npos);

  // The caller leaves: the drop file has the time the sysop gave (60 - 51).
  CallerQuits();
  auto exitInfo = door_e2e::ReadBytes(node_ + "/EXITINFO.BBS");
  ASSERT_EQ(exitInfo.size(), 2363u);
  EXPECT_EQ(exitInfo[721] | exitInfo[722] << 8, 9);
}

TEST_F(ConsoleE2ETest, NodesOfTwoAndThreeDigitsKeepTheLineInPlace) {
  for (const std::string node : {"42", "255"}) {
    SCOPED_TRACE(node);
    caller_.Node = static_cast<std::uint8_t>(std::stoi(node));
    ASSERT_EQ(WriteDemoCaller(caller_), "");
    StartDoor("", "-N" + node);
    EXPECT_EQ(pane->Row(25), UserRow(node, "50"));
    CallerQuits();
  }
}

TEST_F(ConsoleE2ETest, HelpWindowListsTheKeysInOrderAndNeverReachesTheCaller) {
  StartDoor();
  const std::string sysopScreen = SysopScreen();
  const std::string callerScreen = CallerScreen();
  const std::size_t sent = caller->Output().size();

  Press("M-h");
  ASSERT_TRUE(pane->WaitForText("Show this Helpscreen")) << pane->Capture();
  const char* lines[][2] = {{"Alt-H", "Show this Helpscreen"}, {"F1", "Change StatusBar"},
                            {"F2", "Simple Chat"},         {"F3", "Shell to Dos"},
                            {"F8", "Show a file"},          {"F9", "Leave Door"},
                            {"F10", "Kick User!"},          {"PageUp", "Increase Time"},
                            {"PageDown", "Decrease Time"},  {"Alt-F10", "Hangup Modem"}};
  for (int i = 0; i < 10; ++i) {
    const std::string row = pane->Row(i + 3);
    EXPECT_EQ(row.substr(0, 6), " \u2551  ") << row;  // inside the double frame
    EXPECT_NE(row.find(Pad(std::string(" ") + lines[i][0], 14) + lines[i][1]), std::string::npos) << row;
  }
  EXPECT_NE(pane->Row(13).find("\u255a\u2550"), std::string::npos);  // the bottom of the frame
  caller->Send("typed during help");
  Settle();
  EXPECT_EQ(ReceivedSince(sent), "");

  // The keys the caller typed during the window were thrown away, not taken as menu keys.
  Press("Space");
  ExpectNoTraceOfTheWindow(sysopScreen, callerScreen, sent);
  CallerQuits();
}

TEST_F(ConsoleE2ETest, ShowAFileOnTheSysopsScreenOnly) {
  const std::string notes = root_ + "/notes.txt";
  door_e2e::WriteBytes(notes, {});
  {
    std::ofstream(notes) << "@X0ESysop's own notes\r\nsecond line\r\n";
  }
  StartDoor();
  const std::string sysopScreen = SysopScreen();
  const std::string callerScreen = CallerScreen();
  const std::size_t sent = caller->Output().size();

  // Escape in the box.
  Press("F8");
  ASSERT_TRUE(pane->WaitForText("View File:")) << pane->Capture();
  EXPECT_NE(pane->Row(12).find(std::string("\u2591\u2591\u2591\u2591")), std::string::npos) << pane->Row(12);
  Press("-l nothing");
  Press("Escape");
  ASSERT_TRUE(WaitUntil([&] { return SysopScreen() == sysopScreen; })) << SysopScreen();

  // A name that does not exist (the last one is offered: Ctrl-Y empties it).
  Press("F8");
  ASSERT_TRUE(pane->WaitForText("NOTHING")) << pane->Capture();
  Press("C-y");
  Press("-l '" + root_ + "/missing.txt'");
  Press("Enter");
  ASSERT_TRUE(WaitUntil([&] { return SysopScreen() == sysopScreen; })) << SysopScreen();

  // An existing file, under its heading, until a key; then the wall again.
  Press("F8");
  ASSERT_TRUE(pane->WaitForText("View File:")) << pane->Capture();
  Press("C-y");
  Press("-l '" + notes + "'");
  Press("Enter");
  ASSERT_TRUE(pane->WaitForText("second line")) << pane->Capture();
  EXPECT_NE(pane->Row(1).find("Viewing "), std::string::npos) << pane->Row(1);
  EXPECT_NE(pane->Row(1).find("NOTES.TXT"), std::string::npos) << pane->Row(1);
  EXPECT_EQ(pane->Row(3).substr(0, 19), "Sysop's own notes  ");
  Press("Space");
  ExpectNoTraceOfTheWindow(sysopScreen, callerScreen, sent);
  CallerQuits();
}

TEST_F(ConsoleE2ETest, ChatTypedFromBothSidesThenTheCallersScreenComesBack) {
  StartDoor();
  const std::string callerScreen = CallerScreen();
  Press("F2");
  ASSERT_TRUE(caller->WaitForText("Sysop Is Here!")) << caller->ScreenDump();
  ASSERT_TRUE(pane->WaitForText("Sysop Is Here!")) << pane->Capture();
  caller->Send("hello sysop\r");
  ASSERT_TRUE(pane->WaitForText("hello sysop")) << pane->Capture();
  Press("-l 'hi caller'");
  ASSERT_TRUE(caller->WaitForText("hi caller")) << caller->ScreenDump();
  EXPECT_TRUE(caller->ScreenHas("hello sysop"));
  EXPECT_EQ(caller->Foreground(1, 3), 11);  // the caller's text in light cyan
  EXPECT_EQ(caller->Foreground(1, 4), 9);   // the sysop's in light blue
  caller->Send("\x1b");                     // the caller's Escape does not end the chat
  Settle();
  EXPECT_TRUE(caller->ScreenHas("Sysop Is Here!"));

  Press("Escape");
  ASSERT_TRUE(caller->WaitForText("TOP TEN")) << caller->ScreenDump();
  Settle();
  EXPECT_EQ(CallerScreen(), callerScreen);
  CallerQuits();
}

TEST_F(ConsoleE2ETest, ShellRunsOnTheSysopsTerminalAndTheDoorComesBack) {
  StartDoor();
  const std::string callerScreen = CallerScreen();
  const std::string sysopScreen = SysopScreen();
  Press("F3");
  ASSERT_TRUE(caller->WaitForText("Sysop Shelled To DOS...")) << caller->ScreenDump();
  ASSERT_TRUE(WaitUntil([&] { return pane->Display("#{alternate_on}") == "0"; })) << pane->Capture();
  Press("-l 'echo shell-was-''here'");
  Press("Enter");
  ASSERT_TRUE(pane->WaitForText("shell-was-here")) << pane->Capture();
  EXPECT_EQ(caller->Output().find("shell-was"), std::string::npos);
  Press("-l exit");
  Press("Enter");
  ASSERT_TRUE(caller->WaitForText("TOP TEN")) << caller->ScreenDump();
  ASSERT_TRUE(pane->WaitForText("TOP TEN")) << pane->Capture();
  Settle();
  EXPECT_EQ(CallerScreen(), callerScreen);
  EXPECT_EQ(SysopScreen(), sysopScreen);
  // The door goes on: the caller's keys work.
  CallerQuits();
}

TEST_F(ConsoleE2ETest, LeaveTheDoorWritesTheDropFileBack) {
  door_e2e::WriteBytes(ra_ + "/USERDOES.1", {'I', 'n', ' ', 'a', ' ', 'm', 'e', 'n', 'u', '\r', '\n'});
  StartDoor();
  caller->Send("i");  // the information screen, which has an activity of its own
  ASSERT_TRUE(caller->WaitForText("Info and helpscreen")) << caller->ScreenDump();
  EXPECT_EQ(Activity(), "BKM Vorlin v1.10 - Viewing Info\r\n");
  Press("F9");
  EXPECT_EQ(ExitCode(), "0");
  EXPECT_TRUE(caller->WaitClosed());
  EXPECT_EQ(Activity(), "In a menu\r\n");
  auto exitInfo = door_e2e::ReadBytes(node_ + "/EXITINFO.BBS");
  ASSERT_EQ(exitInfo.size(), 2363u);
  EXPECT_EQ(exitInfo[721] | exitInfo[722] << 8, 10);
  EXPECT_EQ(exitInfo[1310], ':');  // the time it was written back
}

TEST_F(ConsoleE2ETest, KickShowsTheHeadingOrTheTemplateThenHangsUp) {
  for (bool withTemplate : {false, true}) {
    SCOPED_TRACE(withTemplate ? "KICKUSER.ANS" : "heading");
    if (withTemplate) std::ofstream(Door("KICKUSER.ANS")) << "@X0CYou were shown the door.\r\n";
    StartDoor();
    Press("F10");
    EXPECT_EQ(ExitCode(), "0");
    EXPECT_TRUE(caller->WaitClosed());
    if (withTemplate) {
      EXPECT_TRUE(caller->ScreenHas("You were shown the door.")) << caller->ScreenDump();
      EXPECT_FALSE(caller->ScreenHas("Sysop Kicked You Out!"));
    } else {
      EXPECT_TRUE(caller->ScreenHas("Sysop Kicked You Out!")) << caller->ScreenDump();
    }
  }
}

TEST_F(ConsoleE2ETest, HangUpDropsTheLineWithoutAWord) {
  StartDoor();
  const std::size_t sent = caller->Output().size();
  Press("M-F10");
  EXPECT_EQ(ExitCode(), "0");
  EXPECT_TRUE(caller->WaitClosed());
  EXPECT_EQ(VisibleText(ReceivedSince(sent)), "");
}

}  // namespace
}  // namespace console_e2e
