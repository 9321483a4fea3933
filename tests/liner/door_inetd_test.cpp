// The door behind inetd, xinetd or a systemd socket unit (Accept=yes,
// StandardInput=socket): the caller's TCP connection is its standard input,
// output and error, and the pseudo-terminal stays the sysop's.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/liner/door_e2e.h"

namespace door_e2e {
namespace {

class DoorInetdTest : public DoorE2ETest {
 protected:
  void SetUp() override {
    DoorE2ETest::SetUp();
    PrepareDataFiles();
  }
  // Starts the door with the BBS's end of `call` as all three standard
  // streams, as inetd hands a door its connection.
  void StartBehindInetd(TcpCall& call, std::vector<std::string> args, std::vector<std::string> env) {
    DoorPty::Options o;
    o.Program = door_ + "/vorlin";
    o.Args = std::move(args);
    o.Env = {"PATH=/usr/bin:/bin", "RA=" + ra_};
    for (auto& e : env) o.Env.push_back(e);
    o.WorkDir = node_;
    o.CallerFd = call.caller;
    o.PassFds = {{call.bbs, 9}};
    o.InChild = [] {
      dup2(0, 10);  // the pseudo-terminal stays open: the harness takes its end for the program's
      for (int fd = 0; fd <= 2; ++fd) dup2(9, fd);
      close(9);
    };
    door = std::make_unique<DoorPty>(o);
    ASSERT_TRUE(door->Started());
  }
};

// -C0U takes descriptor 0 itself, and on standard input/output (-C0T,
// PORT=TTY) a TCP connection speaks telnet as a handed-over socket does: a
// telnet command inside the typed keys is taken out, not stored. A line for
// the sysop goes to VORLIN.LOG, never onto the caller's screen.
TEST_F(DoorInetdTest, TheConnectionOnTheStandardStreamsSpeaksTelnet) {
  struct Case {
    std::vector<std::string> Args, Env;
  };
  const Case cases[] = {
      {{"-C0U", "-N1"}, {}},
      {{"-C0T", "-N1"}, {}},
      {{"-N1"}, {"PORT=TTY"}},
  };
  std::filesystem::remove(Door("VORLIN.ANS"));  // the sysop is told of the built-in one
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Args[0] + (c.Env.empty() ? "" : " " + c.Env[0]));
    std::filesystem::remove(Door("VORLIN.LOG"));
    TcpCall call;
    ASSERT_GE(call.bbs, 0);
    caller_.Speed = 38400;
    ASSERT_EQ(WriteDemoCaller(caller_), "");
    StartBehindInetd(call, c.Args, c.Env);
    ASSERT_TRUE(door->WaitForText("TOP TEN")) << door->ScreenDump();
    door->Settle(150);
    door->Send("y");
    ASSERT_TRUE(door->WaitForText("write your line")) << door->ScreenDump();
    door->Settle(100);
    // IAC WILL TERMINAL-TYPE inside the text, and Enter as telnet's CR NUL.
    door->Send(std::string("inet\xFF\xFB\x18" "d line\r") + '\0');
    ASSERT_TRUE(door->WaitForText("\"inetd line\"")) << door->ScreenDump();
    door->Settle(150);
    door->Send("n");
    EXPECT_EQ(door->WaitExit(), 0) << door->ScreenDump();
    EXPECT_EQ(WallText(ReadBytes(Door("VORLIN.DAT")), 20), "inetd line");
    EXPECT_EQ(door->Output().find("not found"), std::string::npos) << "a sysop's line on the caller's screen";
    const std::string log = ReadWholeFile(Door("VORLIN.LOG"));
    const std::string want =
        " node 1: vorlin: " + Door("VORLIN.ANS") + " not found: the caller sees the built-in VORLIN.ANS\n";
    EXPECT_NE(log.find(want), std::string::npos) << log;
  }
}

// A start-up error behind inetd: the door's report reaches the connection
// (the program's console while the caller is on standard output), the
// sysop's line only VORLIN.LOG.
TEST_F(DoorInetdTest, AStartUpErrorsReasonGoesToTheLogFile) {
  TcpCall call;
  ASSERT_GE(call.bbs, 0);
  std::filesystem::remove(node_ + "/EXITINFO.BBS");
  StartBehindInetd(call, {"-C0U", "-N3"}, {});
  EXPECT_EQ(door->WaitExit(), 1);
  EXPECT_NE(door->Output().find("Error: EXITINFO.BBS Not Found!"), std::string::npos) << door->Output();
  EXPECT_EQ(door->Output().find("vorlin:"), std::string::npos) << door->Output();
  const std::string log = ReadWholeFile(Door("VORLIN.LOG"));
  EXPECT_NE(log.find(" node 3: vorlin: EXITINFO.BBS is neither in " + node_ + "/ nor in " + door_ + "/\n"),
            std::string::npos)
      << log;
}

}  // namespace
}  // namespace door_e2e
