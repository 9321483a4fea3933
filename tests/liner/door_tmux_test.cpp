// The door on a real controlling terminal: a tmux pane, as a BBS running
// doors on a pseudo-terminal, telnetd, sshd or a sysop's own window give it.
// The pseudo-terminal harness of the other end-to-end tests has no
// controlling terminal, so what only happens there is tested here.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <utime.h>

#include <string>

#include "tests/liner/door_e2e.h"
#include "tests/support/tmux_pane.h"

namespace {

using test_support::TmuxPane;
using test_support::WaitUntil;

class DoorTmuxTest : public door_e2e::DoorE2ETest {
 protected:
  void SetUp() override {
    if (!test_support::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    door_e2e::DoorE2ETest::SetUp();
  }
  // A shell line that runs the door in the node's directory, with the
  // terminal's settings saved before and after it and its exit code kept.
  std::string Script(const std::string& doorCommand) const {
    return "cd '" + node_ + "' && stty -g > '" + root_ + "/stty.before'; " + doorCommand + "; echo $? > '" + root_ +
           "/rc'; stty -g > '" + root_ + "/stty.after'";
  }
  // The same at a shell prompt: the screen cleared first, and the next
  // command ("echo done") right after the door.
  std::string AtPrompt(const std::string& doorCommand) const {
    return "cd '" + node_ + "' && stty -g > '" + root_ + "/stty.before'; clear; " + doorCommand + "; echo $? > '" +
           root_ + "/rc'; echo done; stty -g > '" + root_ + "/stty.after'";
  }
  // Every line the terminal holds, its history included, without the blank
  // rows below the last text and tmux's own "Pane is dead" line.
  static std::string TerminalLines(const TmuxPane& pane) {
    std::string all = pane.CaptureWithHistory();
    std::size_t dead = all.find("\nPane is dead");
    if (dead != std::string::npos) all.erase(dead + 1);
    while (all.size() >= 2 && all.compare(all.size() - 2, 2, "\n\n") == 0) all.pop_back();
    return all;
  }
  std::string Env() const { return "PATH=/usr/bin:/bin RA='" + ra_ + "' "; }
  bool WaitForExitCode(double seconds = 10) const {
    return WaitUntil([&] { return door_e2e::ReadWholeFile(root_ + "/stty.after").size() > 0; }, seconds);
  }
  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  std::string ExitCode() const { return door_e2e::ReadWholeFile(root_ + "/rc"); }
};

// The caller is on standard input/output, and that is the pane's terminal,
// the door's controlling terminal: the caller gets one stream (no mirror
// drawn over it), the keys reach the door without echo, and the terminal is
// put back exactly as it was.
TEST_F(DoorTmuxTest, CallerOnTheControllingTerminalGetsOneStreamAndItsSettingsBack) {
  PrepareDataFiles();
  for (const std::string& command : {"env " + Env() + "PORT=TTY '" + Door("vorlin") + "' -N1",
                                    "env " + Env() + "'" + Door("vorlin") + "' -C0T -N1"}) {
    SCOPED_TRACE(command);
    std::filesystem::remove(root_ + "/stty.after");
    TmuxPane pane(Script(command));
    ASSERT_TRUE(pane.Started());
    ASSERT_TRUE(pane.WaitForText("TOP TEN")) << pane.Capture();
    // No sysop mirror on the caller's own terminal: it would take the
    // alternate screen and draw its copy of the screen over the caller's.
    const std::string shown = pane.Settled();
    EXPECT_EQ(pane.Display("#{alternate_on}"), "0");
    for (const char* text : {"[Y] write a line", "[N] leave the wall", "lines on the wall", "\"Start Writing!\""})
      EXPECT_NE(shown.find(text), std::string::npos) << text << " in\n" << shown;
    // The line driver itself holds the terminal raw while the port is open.
    const std::string tty = pane.Display("#{pane_tty}");
    const std::string mode = test_support::RunCommand("stty -a -F " + tty);
    for (const char* flag : {"-icanon", "-echo ", "-isig", "-icrnl", "-ixon", "-opost"})
      EXPECT_NE(mode.find(flag), std::string::npos) << flag << " in " << mode;
    // A single key, without Enter, reaches the door: the authors replace the texts.
    pane.SendKeys("w");
    ASSERT_TRUE(WaitUntil([&] { return Count(pane.Capture(), "Tamrik") >= 20; })) << pane.Capture();
    pane.SendKeys("n");
    ASSERT_TRUE(WaitForExitCode()) << pane.Capture();
    EXPECT_EQ(ExitCode(), "0\n");
    EXPECT_EQ(door_e2e::ReadWholeFile(root_ + "/stty.after"), door_e2e::ReadWholeFile(root_ + "/stty.before"));
  }
}

// A sysop trying the door at a shell prompt: the usage screen and every
// start-up error reach the terminal as any command's output does, from where
// the cursor was: just the lines the door wrote (no copy of a 25-row screen,
// no status line, no blank rows), the next command's output right below them.
TEST_F(DoorTmuxTest, UsageAndStartUpErrorsAreJustTheirLinesAtThePrompt) {
  struct Case {
    const char* What;
    std::string Command;
    std::vector<std::string> Lines;  // the whole terminal, "done" the next command's
    const char* ExitCode;
  };
  const std::string door = "'" + Door("vorlin") + "'";
  const std::string rule(56, '=');
  const Case cases[] = {
      {"usage", "env " + Env() + door + " -?",
       {rule, " Usage : vorlin.exe [options]", "", " [Options] are : -C<ComPort>      Set ComPort",
        "                 -N<Node>         Set Node", "                 -E<Set>          CP437, UTF8 or AUTO",
        "                 -D<Path>         Set DropFile (without RA)",
        "                 -? or -H         This HelpScreen", rule, "", "done"},
       "1\n"},
      {"no RA setting", "env PATH=/usr/bin:/bin " + door + " -N1",
       {"Cannot find the RA environment setting!",
        "No drop file found either: looked for DOOR32.SYS, DOOR.SYS, DORINFO1.DEF in " + node_ + "/", "done"},
       "10\n"},
      {"RA names no BBS", "env PATH=/usr/bin:/bin RA=/nonexistent " + door + " -N1",
       {"\u25A0 Error: /nonexistent/CONFIG.RA Not Found!",
        "vorlin: /nonexistent/CONFIG.RA: not found (No such file or directory)", "done"},
       "1\n"},
      {"no EXITINFO.BBS", "rm -f EXITINFO.BBS; env " + Env() + door + " -N1",
       {"\u25A0 Error: EXITINFO.BBS Not Found!",
        "vorlin: EXITINFO.BBS is neither in " + node_ + "/ nor in " + door_ + "/", "done"},
       "1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    std::filesystem::remove(root_ + "/stty.after");
    TmuxPane pane(AtPrompt(c.Command));
    ASSERT_TRUE(pane.Started());
    ASSERT_TRUE(WaitForExitCode()) << pane.Capture();
    EXPECT_EQ(ExitCode(), c.ExitCode);
    pane.Settled(100);
    std::string want;
    for (const std::string& line : c.Lines) want += line + "\n";
    EXPECT_EQ(TerminalLines(pane), want);
    EXPECT_EQ(pane.Display("#{alternate_on}"), "0");
    EXPECT_EQ(door_e2e::ReadWholeFile(root_ + "/stty.after"), door_e2e::ReadWholeFile(root_ + "/stty.before"));
  }
}

// A data file that cannot be used ends the door after its session started:
// the last screen stays on the terminal, the sysop's line below it.
TEST_F(DoorTmuxTest, ADataFileErrorLeavesTheLastScreenAndTheSysopsLine) {
  PrepareDataFiles();
  std::filesystem::remove(Door("VORLIN.CFG"));
  TmuxPane pane(Script("env " + Env() + "'" + Door("vorlin") + "' -N1"));
  ASSERT_TRUE(pane.Started());
  ASSERT_TRUE(WaitForExitCode()) << pane.Capture();
  EXPECT_EQ(ExitCode(), "10\n");
  pane.Settled(100);
  const std::string shown = pane.CaptureWithHistory();
  for (const std::string& text : {std::string("ERROR: Cannot open ConfigFile, returning to : the BBS"),
                                  "vorlin: " + Door("VORLIN.CFG") + ": not found (No such file or directory)"})
    EXPECT_NE(shown.find(text), std::string::npos) << text << " in\n" << shown;
  EXPECT_EQ(pane.Display("#{alternate_on}"), "0");
  EXPECT_EQ(door_e2e::ReadWholeFile(root_ + "/stty.after"), door_e2e::ReadWholeFile(root_ + "/stty.before"));
}

// The warning about a missing screen waits while the mirror covers the
// terminal, and is on it once the door has ended.
TEST_F(DoorTmuxTest, MissingScreenWarningIsReadableAfterALocalSession) {
  PrepareDataFiles();
  std::filesystem::remove(Door("VORLIN.ANS"));
  TmuxPane pane(Script("env " + Env() + "'" + Door("vorlin") + "' -N1"));
  ASSERT_TRUE(pane.Started());
  ASSERT_TRUE(pane.WaitForText("[Y] write a line")) << pane.Capture();
  EXPECT_EQ(pane.Capture().find("not found"), std::string::npos) << "written over the mirror\n" << pane.Capture();
  pane.SendKeys("n");
  ASSERT_TRUE(WaitForExitCode()) << pane.Capture();
  pane.Settled(100);
  const std::string want = "vorlin: " + Door("VORLIN.ANS") + " not found: the caller sees the built-in VORLIN.ANS";
  EXPECT_NE(pane.CaptureWithHistory().find(want), std::string::npos) << pane.CaptureWithHistory();
}

// The README's first command: the demo runs the door in the sysop's own
// terminal and ends with one line saying how to go on.
TEST_F(DoorTmuxTest, TheDemoRunsHereAndEndsWithOneLineOnHowToGoOn) {
  const std::string demo = root_ + "/demo";
  TmuxPane pane("VORLIN_BUILD_DIR='" VORLIN_BINARY_DIR "' VORLIN_DEMO_DIR='" + demo + "' bash '" VORLIN_SOURCE_DIR
                "/tools/demo.sh'; echo $? > '" + root_ + "/rc'");
  ASSERT_TRUE(pane.Started());
  ASSERT_TRUE(pane.WaitForText("PrESS ENTER", 60)) << pane.Capture();  // the first start
  pane.SendKeys("Enter");
  ASSERT_TRUE(pane.WaitForText("TOP TEN")) << pane.Capture();
  pane.SendKeys("n");
  ASSERT_TRUE(WaitUntil([&] { return !door_e2e::ReadWholeFile(root_ + "/rc").empty(); })) << pane.Capture();
  EXPECT_EQ(ExitCode(), "0\n");
  pane.Settled(100);
  const std::string shown = pane.CaptureWithHistory();
  EXPECT_NE(shown.find("Demo over (exit code 0). Again: bash tools/demo.sh"), std::string::npos) << shown;
  EXPECT_NE(shown.find("install: bash tools/install.sh DIR"), std::string::npos) << shown;
  EXPECT_TRUE(std::filesystem::exists(demo + "/door/VORLIN.DAT"));
}

// The state letter of a process (R, S, Z ...); empty when it is gone.
std::string ProcessState(int pid) {
  std::string stat = door_e2e::ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
  std::size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() ? "" : stat.substr(close + 2, 1);
}
bool ProcessEnded(int pid) {
  std::string state = ProcessState(pid);
  return state.empty() || state == "Z";
}

// A sysop's local session whose window is closed (or whose ssh session is
// killed) ends at once, like a caller's lost carrier: exit work done.
TEST_F(DoorTmuxTest, LocalSessionEndsWhenItsTerminalGoesAway) {
  PrepareDataFiles();
  const std::string exitInfo = node_ + "/EXITINFO.BBS";
  door_e2e::BlankWrittenTime(exitInfo);
  TmuxPane pane("cd '" + node_ + "' && exec env " + Env() + "'" + Door("vorlin") + "' -N1");
  ASSERT_TRUE(pane.Started());
  ASSERT_TRUE(pane.WaitForText("TOP TEN")) << pane.Capture();
  const int pid = std::atoi(pane.Display("#{pane_pid}").c_str());
  ASSERT_GT(pid, 0);
  ASSERT_EQ(ProcessState(pid).empty(), false);
  pane.Kill();
  const bool ended = WaitUntil([&] { return ProcessEnded(pid); }, 1.0);
  if (!ended) kill(pid, SIGKILL);  // no door is left behind, whatever the outcome
  EXPECT_TRUE(ended) << "the door went on running";
  EXPECT_TRUE(WaitUntil([&] { return door_e2e::WrittenBack(exitInfo); }, 1.0));
  EXPECT_EQ(Activity(), "");  // the node's activity text is taken back
}

// A caller on a socket is not the sysop's window: closing that window leaves
// the caller's session going.
TEST_F(DoorTmuxTest, RemoteCallerStaysWhenTheSysopsTerminalGoesAway) {
  PrepareDataFiles();
  caller_.Speed = 38400;
  ASSERT_EQ(WriteDemoCaller(caller_), "");
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  const std::string port = std::to_string(ntohs(addr.sin_port));
  // bash hands the door its caller's connection as descriptor 3.
  TmuxPane pane("cd '" + node_ + "' && exec bash -c 'exec 3<>/dev/tcp/127.0.0.1/" + port + " && exec env " + Env() +
                "\"" + Door("vorlin") + "\" -C3U -N1'");
  ASSERT_TRUE(pane.Started());
  pollfd p{listener, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 10000), 1) << pane.Capture();
  int line = accept(listener, nullptr, nullptr);
  close(listener);
  ASSERT_GE(line, 0);
  std::string got;
  auto receive = [&](const std::string& text, double seconds) {
    return WaitUntil(
        [&] {
          char buf[4096];
          ssize_t n;
          while ((n = recv(line, buf, sizeof buf, MSG_DONTWAIT)) > 0) got.append(buf, std::size_t(n));
          return got.find(text) != std::string::npos;
        },
        seconds);
  };
  ASSERT_TRUE(receive("TOP TEN", 10)) << got;
  ASSERT_TRUE(pane.WaitForText("TOP TEN")) << pane.Capture();  // the mirror is in the pane
  pane.Kill();
  EXPECT_FALSE(receive("\xFF\xFF never sent", 0.5));  // time for a wrong hang-up to show
  ASSERT_EQ(send(line, "n", 1, MSG_NOSIGNAL), 1) << "the door dropped its caller";
  EXPECT_TRUE(receive("Thanks for stopping by the wall!", 10)) << got;
  close(line);
}

}  // namespace
