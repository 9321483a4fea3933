// End-to-end set-up for the sysop console: the built door runs in a tmux pane
// (its terminal is the sysop's: tmux shows the local screen, send-keys types
// on the sysop's keyboard) with its caller on the other end of a Unix socket,
// handed over as descriptor 3 (-C3U). What the caller receives is read by an
// independent terminal emulator (libvterm), so the tests can tell exactly
// what reached the caller and what stayed on the sysop's side.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "tests/liner/door_e2e.h"
#include "tests/support/caller_terminal.h"
#include "tests/support/tmux_pane.h"

namespace console_e2e {

using test_support::TmuxPane;
using test_support::WaitUntil;

// The printable text in a stream, escape sequences left out: what a
// terminal would show of it.
inline std::string VisibleText(const std::string& stream) {
  std::string text;
  for (std::size_t i = 0; i < stream.size(); ++i) {
    if (stream[i] == '\x1b' && i + 1 < stream.size() && stream[i + 1] == '[') {
      i += 2;
      while (i < stream.size() && !(stream[i] >= '@' && stream[i] <= '~')) ++i;
      continue;
    }
    if (static_cast<unsigned char>(stream[i]) >= 32) text += stream[i];
  }
  return text;
}

class ConsoleE2ETest : public door_e2e::DoorE2ETest {
 protected:
  void SetUp() override {
    if (!test_support::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    door_e2e::DoorE2ETest::SetUp();
    caller_.Speed = 38400;
    caller_.Minutes = 60;
    caller_.UsedToday = 10;
    ASSERT_EQ(WriteDemoCaller(caller_), "");
    PrepareDataFiles();
  }
  void TearDown() override {
    pane.reset();
    caller.reset();
    if (listener_ >= 0) close(listener_);
    door_e2e::DoorE2ETest::TearDown();
  }

  // The caller's minutes: the level's 60 a day, `used` of them gone today.
  void MinutesUsedToday(std::int16_t used) {
    caller_.UsedToday = used;
    ASSERT_EQ(WriteDemoCaller(caller_), "");
  }

  // Starts the door in the pane, the caller on the socket, and waits for
  // the wall on both sides (unless atWall is false). env: extra settings.
  void StartDoor(const std::string& env = "", const std::string& args = "-N1", bool atWall = true) {
    std::filesystem::remove(root_ + "/rc");
    const std::string socketPath = root_ + "/caller.sock";
    std::filesystem::remove(socketPath);
    if (listener_ >= 0) close(listener_);
    listener_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, socketPath.c_str());
    ASSERT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(listener_, 1), 0);

    const std::string command = "cd '" + node_ + "' && env PATH=/usr/bin:/bin RA='" + ra_ + "' COMSPEC=/bin/sh " +
                                env + " '" + VORLIN_BINARY_DIR + "/with_socket' '" + socketPath + "' 3 '" +
                                Door("vorlin") + "' -C3U " + args + " 2> '" + root_ + "/stderr.txt'; echo $? > '" +
                                root_ + "/rc.tmp'; mv '" + root_ + "/rc.tmp' '" + root_ + "/rc'";
    pane = std::make_unique<TmuxPane>(command);
    ASSERT_TRUE(pane->Started());
    pollfd p{listener_, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 10000), 1) << "the door did not connect\n" << pane->Capture();
    caller = std::make_unique<CallerTerminal>(accept(listener_, nullptr, nullptr));
    if (!atWall) return;
    ASSERT_TRUE(caller->WaitForText("TOP TEN")) << caller->ScreenDump();
    ASSERT_TRUE(pane->WaitForText("TOP TEN")) << pane->Capture();
    Settle();
  }

  // Both sides quiet.
  void Settle() {
    caller->Settle(150);
    pane->Settled(150);
  }
  // Sysop keys, as tmux send-keys names them.
  void Press(const std::string& keys) { pane->SendKeys(keys); }
  // The door's exit code, once it has ended ("" when it did not in time).
  std::string ExitCode(double seconds = 10) {
    WaitUntil([&] { return std::filesystem::exists(root_ + "/rc"); }, seconds);
    std::string rc = door_e2e::ReadWholeFile(root_ + "/rc");
    if (!rc.empty() && rc.back() == '\n') rc.pop_back();
    return rc;
  }
  // Rows 1-24 of the caller's screen.
  std::string CallerScreen() const { return caller->ScreenDump(); }
  // Rows 1-24 of the sysop's screen.
  std::string SysopScreen() const {
    std::string s;
    for (int row = 1; row <= 24; ++row) s += pane->Row(row) + "\n";
    return s;
  }
  // What the caller received from the byte `from` on.
  std::string ReceivedSince(std::size_t from) const { return caller->Output().substr(from); }

  // After a window of the sysop's: the sysop's screen is back as it was, and
  // since byte `sent` the caller got nothing a terminal would show (at most
  // the cursor and colour the door had), so its screen is as it was too.
  void ExpectNoTraceOfTheWindow(const std::string& sysopScreen, const std::string& callerScreen, std::size_t sent) {
    ASSERT_TRUE(WaitUntil([&] { return SysopScreen() == sysopScreen; })) << SysopScreen();
    Settle();
    EXPECT_EQ(VisibleText(ReceivedSince(sent)), "");
    EXPECT_EQ(CallerScreen(), callerScreen);
  }
  // The caller leaves from the wall: the door ends with exit code 0.
  void CallerQuits() {
    caller->Send("n");
    EXPECT_EQ(ExitCode(), "0");
  }

  std::unique_ptr<TmuxPane> pane;
  std::unique_ptr<CallerTerminal> caller;

 private:
  int listener_ = -1;
};

}  // namespace console_e2e
