/*
 * Runs Shell on real commands and checks its three effects: the result it answers, what lands on
 * the sysop's terminal and what arrives at the caller's end. The fixture builds a remote session
 * on one end of a socket pair, so Drain on the other end reads what a caller would see, while a
 * plain file stands in for the terminal. Session, Hooks and Comm are shared by the whole program,
 * so setup fills them before the line is opened and teardown puts back their empty state.
 */
#include "kernel/shell.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "kernel/input.h"
#include "kernel/output.h"
#include "kernel/session.h"
#include "platform/comm/comm_table.h"
#include "platform/console/local_screen.h"
#include "platform/shell/shell.h"
#include "tests/support/scratch_dir.h"

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Everything the caller's end receives until the line stays quiet.
std::string Drain(int fd) {
  std::string got;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    // Fifty milliseconds without data end the loop, as does a poll error; text collected so far is
    // still answered.
    if (poll(&p, 1, 50) <= 0) break;
    char buf[4096];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got;
}

int gScreenHookCalls = 0;
void CountScreenHook() { ++gScreenHookCalls; }

// A remote session whose caller is on a local socket handed over as line
// type U; the sysop's terminal is a file.
class KernelShell : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.Made());
    dir = scratch_.Path();
    terminal = dir + "/terminal";
    std::ofstream(terminal).close();
    ShellSetTerminalPath(terminal);
    // COMSPEC chooses the interpreter, so a value inherited from the environment would change what
    // the tests run.
    unsetenv("COMSPEC");

    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    door = sv[0];
    peer = sv[1];
    Session = DoorSession{};
    Hooks = EventHooks{};
    Session.LocalMode = 0;
    Session.CommType = 2;
    Session.LineIsDescriptor = 1;
    Session.ComPort = static_cast<std::uint8_t>(door);
    Session.NodeNumber = 3;
    Session.ConnectSpeed = 2400;
    Session.SnapshotDir = dir + "/";
    Session.DisplayFilesDir = dir + "/";
    OpenComm();
    ASSERT_EQ(Session.CommError, 0);
    ClearPushedBackKeys();
    // Puts known text on the screen and drains it from the line, so a later "The wall" at the
    // caller's end can come only from the restored snapshot.
    LocalFillScreen(' ', 7);
    GotoXYColour(1, 1, 7);
    Write("The wall");
    Comm.FlushOutput();
    Drain(peer);
    gScreenHookCalls = 0;
  }
  void TearDown() override {
    Comm.ClosePort();
    InstallCommRoutines(NoCommRoutines);
    Session = DoorSession{};
    Hooks = EventHooks{};
    close(door);
    close(peer);
    ShellSetTerminalPath("/dev/tty");
  }
  test_support::ScratchDir scratch_{"vorlin-kshell"};
  std::string dir, terminal;
  int door = -1, peer = -1;
};

TEST_F(KernelShell, OptionsChooseTheWayAndNumbersAreFilledIn) {
  Session.ShellFileText = "list.txt";
  const std::string out = dir + "/out";
  // "*S" wins over "*M": both together take the ShellSwapped way with its output hidden, so that
  // case expects an empty terminal. Codes are cut out wherever they stand, so "echo *Svisible-not"
  // runs as "echo visible-not".
  const struct {
    std::string options;
    std::uint16_t result;
    bool swapMessage;   // ran through ShellSwapped, visible
    std::string shown;  // what reached the sysop's terminal besides the swap message
  } cases[] = {
      {"echo *N *B *P *F > " + out + "; exit 4", 4, true, ""},
      {"*Mecho direct", 0, false, "direct\n"},
      {"echo *Svisible-not", 0, false, ""},
      {"*M*Secho quiet", 0, false, ""},
      {"echo shown", 0, true, "shown\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    std::ofstream(terminal, std::ios::trunc).close();
    EXPECT_EQ(Shell(c.options), c.result);
    std::string expected = (c.swapMessage ? ShellSwapMessage() : "") + c.shown;
    EXPECT_EQ(Slurp(terminal), expected);
  }
  EXPECT_EQ(Slurp(out), "3 2400 " + std::to_string(door) + " list.txt\n");
}

TEST_F(KernelShell, CallerSeesTheNoticeButNeverTheProgram) {
  // The script records its argument count, then prints on both output streams. A count of 0 shows
  // the interpreter was started bare, without a command to run.
  std::string recorder = dir + "/interp";
  std::ofstream(recorder) << "#!/bin/sh\necho $# > " << dir << "/args; echo leak; echo leak >&2\n";
  chmod(recorder.c_str(), 0755);
  setenv("COMSPEC", recorder.c_str(), 1);
  EXPECT_EQ(Shell(""), 0);  // the sysop's shell key: an interactive interpreter
  unsetenv("COMSPEC");
  EXPECT_EQ(Slurp(dir + "/args"), "0\n");
  Comm.FlushOutput();
  std::string seen = Drain(peer);
  EXPECT_NE(seen.find("Sysop Shelled To DOS..."), std::string::npos);
  EXPECT_EQ(seen.find("leak"), std::string::npos);
  EXPECT_NE(seen.find("The wall"), std::string::npos) << "the screen is put back";
  EXPECT_NE(Slurp(terminal).find("leak\nleak\n"), std::string::npos);
}

TEST_F(KernelShell, ProgramForTheCallerReachesTheLineByPortNumber) {
  // With the line on descriptor 5 the command becomes "printf via >&5", writing to the socket the
  // program inherits.
  EXPECT_EQ(Shell("printf via >&*P"), 0);
  std::string seen = Drain(peer);
  EXPECT_NE(seen.find("via"), std::string::npos);
  EXPECT_EQ(seen.find("Sysop Shelled"), std::string::npos) << "a command shows no shell notice";
  // The line is open again afterwards.
  EXPECT_EQ(Comm.OpenPort, HandleRoutines.OpenPort);
  EXPECT_TRUE(Comm.CarrierDetect());
  Comm.SendString("again");
  Comm.FlushOutput();
  EXPECT_NE(Drain(peer).find("again"), std::string::npos);
}

TEST_F(KernelShell, ScreenHookReplacesTheClearScreen) {
  Hooks.ShellScreenHook = CountScreenHook;
  EXPECT_EQ(Shell("exit 0"), 0);
  EXPECT_EQ(gScreenHookCalls, 1);
}

TEST_F(KernelShell, LocalSessionKeepsItsNoCommTable) {
  // LineIsDescriptor stays 1 and port 0 is the number of standard input, so this session would
  // show a reopening that ignored LocalMode.
  Comm.ClosePort();
  InstallCommRoutines(NoCommRoutines);
  Session.LocalMode = 1;
  Session.ComPort = 0;
  EXPECT_EQ(Shell("exit 2"), 2);
  EXPECT_EQ(Comm.OpenPort, NoCommRoutines.OpenPort);
  EXPECT_EQ(Comm.SendString, NoCommRoutines.SendString);
}

}  // namespace
