// The status line: each mode's text and colours column by column, node
// numbers of one to three digits, and the rule that the screen cells (and so
// the sysop's terminal) change only when what the row shows changes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "console/sysop_console.h"
#include "platform/console/local_screen.h"
#include "platform/console/sysop_terminal.h"
#include "platform/files/clock.h"
#include "tests/support/screen_cells.h"

namespace {

using test_support::ScreenAttr;
using test_support::ScreenText;

// The colours of row 25 as letters: L label (3Eh), V value (3Fh), B blank (0Fh).
std::string RowColours() {
  std::string s;
  for (int c = 1; c <= 80; ++c) {
    switch (ScreenAttr(c, 25)) {
      case 0x3E: s += 'L'; break;
      case 0x3F: s += 'V'; break;
      case 0x0F: s += 'B'; break;
      default: s += '?'; break;
    }
  }
  return s;
}

std::string Repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

class StatusLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Session = DoorSession{};
    Session.UserName = "Demo Caller";
    Session.SecurityLevel = 100;
    Session.LocalMode = 0;
    Session.ConnectSpeed = 38400;
    Session.MinutesLeft = 42;
    StatusLineMode = 1;
    LocalClearScreen();
    Hooks = EventHooks{};
    Hooks.StatusHook = DrawStatusLine;
    StatusLineBeforeWaits();
  }
  void TearDown() override {
    Session = DoorSession{};
    Hooks = EventHooks{};
    StatusLineMode = 1;
  }
};

struct UserInfoCase {
  const char* name;
  std::uint8_t node;
  std::uint8_t localMode;
  std::uint16_t minutes;
  const char* userName;
  std::string text;     // the whole row
  std::string colours;  // per column
};

TEST_F(StatusLineTest, UserInformationAtItsColumns) {
  // Columns 1-32 name, 34 "Sec: ", 39 level, 46 "Baud: ", 52 speed, 59
  // "Node: ", 65-67 node, 69 "Time: ", 75 minutes.
  const std::string head = " Demo Caller                     Sec: 100    Baud: 38400  Node: ";
  const std::string headColours = Repeat('V', 32) + Repeat('L', 32);
  const std::vector<UserInfoCase> cases = {
      {"OneDigitNode", 7, 0, 42, "Demo Caller", head + "7   Time: 42    ",
       headColours + "V" + Repeat('L', 9) + Repeat('V', 6)},
      {"TwoDigitNode", 42, 0, 42, "Demo Caller", head + "42  Time: 42    ",
       headColours + "VV" + Repeat('L', 8) + Repeat('V', 6)},
      {"ThreeDigitNode", 255, 0, 42, "Demo Caller", head + "255 Time: 42    ",
       headColours + "VVV" + Repeat('L', 7) + Repeat('V', 6)},
      {"NoTimeLimit", 1, 0, 65535, "Demo Caller", head + "1   Time: -     ",
       headColours + "V" + Repeat('L', 9) + Repeat('V', 6)},
      {"LocalAndNoName", 1, 1, 65534, "",
       " Unknown                         Sec: 100    Baud: Local  Node: 1   Time: 65534 ",
       headColours + "V" + Repeat('L', 9) + Repeat('V', 6)},
  };
  for (const UserInfoCase& c : cases) {
    SCOPED_TRACE(c.name);
    Session.NodeNumber = c.node;
    Session.LocalMode = c.localMode;
    Session.MinutesLeft = c.minutes;
    Session.UserName = c.userName;
    DrawStatusLine();
    EXPECT_EQ(ScreenText(1, 25, 80), c.text);
    EXPECT_EQ(RowColours(), c.colours);
  }
}

TEST_F(StatusLineTest, TheOtherModesAndTheCycle) {
  Session.StatusInfoLine = " Group: Somewhere                             Sec:   100   Birth: 06-15-80";
  StatusLineMode = 2;
  DrawStatusLine();
  EXPECT_EQ(ScreenText(1, 25, 80), " Press Alt-H for Help" + Repeat(' ', 59));
  EXPECT_EQ(RowColours(), Repeat('L', 80));

  StatusLineMode = 3;
  DrawStatusLine();
  const int infoLength = static_cast<int>(Session.StatusInfoLine.size());
  EXPECT_EQ(ScreenText(1, 25, 80), " " + Session.StatusInfoLine.str() + Repeat(' ', 79 - infoLength));
  EXPECT_EQ(RowColours(), Repeat('L', 80));

  // A full 80-character information line is cut at the end of the row, and
  // nothing spills into screen memory beyond it.
  const std::string full = Repeat('x', 79) + "y";
  Session.StatusInfoLine = std::string_view(full);
  ReleaseTimeSlice();  // a new information line shows from the next wait
  DrawStatusLine();
  EXPECT_EQ(ScreenText(1, 25, 80), " " + Repeat('x', 79));

  StatusLineMode = 0;
  DrawStatusLine();
  EXPECT_EQ(ScreenText(1, 25, 80), Repeat(' ', 80));
  EXPECT_EQ(RowColours(), Repeat('B', 80));

  // A mode out of range reads as blank; the exit hook blanks whatever is shown.
  StatusLineMode = 1;
  DrawStatusLine();
  ClearStatusLine();
  EXPECT_EQ(ScreenText(1, 25, 80), Repeat(' ', 80));
  EXPECT_EQ(RowColours(), Repeat('B', 80));
}

TEST_F(StatusLineTest, RowIsPutBackBeforeTheNextWaitWhenSomethingElseOverwroteIt) {
  DrawStatusLine();
  const std::string shown = ScreenText(1, 25, 80);
  LocalWriteAt(1, 25, "garbage", 0x07);
  ReleaseTimeSlice();  // the door waits: the sysop's terminal is redrawn now
  EXPECT_EQ(ScreenText(1, 25, 80), shown);
  EXPECT_EQ(ScreenAttr(1, 25), 0x3F);

  // Between waits a change of what the row shows is drawn at once.
  Session.MinutesLeft = 7;
  DrawStatusLine();
  EXPECT_EQ(ScreenText(69, 25, 12), "Time: 7     ");
}

// What the sysop's terminal receives: bytes only when a cell of the row changes.
class StatusLineTerminalTest : public StatusLineTest {
 protected:
  void SetUp() override {
    StatusLineTest::SetUp();
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    fcntl(master_, F_SETFL, O_NONBLOCK);
    ASSERT_TRUE(SysopTerminalOpen(slave_));
  }
  void TearDown() override {
    SysopTerminalClose();
    close(slave_);
    close(master_);
    StatusLineTest::TearDown();
  }
  std::string Drain() {
    std::string all;
    char buf[4096];
    for (;;) {
      pollfd p{master_, POLLIN, 20};
      if (poll(&p, 1, 20) <= 0) break;
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      all.append(buf, static_cast<std::size_t>(n));
    }
    return all;
  }
  int master_ = -1, slave_ = -1;
};

TEST_F(StatusLineTerminalTest, TheTerminalIsWrittenOnlyWhenACellChanges) {
  DrawStatusLine();
  SysopTerminalRefresh();
  EXPECT_NE(Drain().find("Demo Caller"), std::string::npos);

  for (int i = 0; i < 200; ++i) {
    DrawStatusLine();
    SysopTerminalRefresh();
  }
  EXPECT_EQ(Drain(), "");

  Session.MinutesLeft = 41;
  DrawStatusLine();
  SysopTerminalRefresh();
  const std::string update = Drain();
  EXPECT_NE(update.find("1"), std::string::npos);
  EXPECT_EQ(update.find("Demo"), std::string::npos) << "only the changed cell is sent";
}

}  // namespace
