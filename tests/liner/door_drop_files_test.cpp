// The door on a BBS without RemoteAccess: started with DOOR32.SYS, DOOR.SYS
// or DORINFO1.DEF, the caller on a socket handed over by descriptor, on
// standard input/output, or local; and the drop files it must refuse.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include "tests/liner/door_e2e.h"
#include "tools/drop_fixture.h"

namespace door_e2e {
namespace {

class DropFileE2ETest : public DoorE2ETest {
 protected:
  void SetUp() override {
    DoorE2ETest::SetUp();
    std::filesystem::remove(node_ + "/EXITINFO.BBS");
    PrepareDataFiles();
    anna_.Name = "Anna Caller";
    anna_.Handle = "Annie";
  }
  void WriteDrop(const std::string& name, const std::vector<std::string>& lines, std::string_view end = "\r\n") {
    ASSERT_TRUE(WriteTextFile(node_ + "/" + name, JoinDropLines(lines, end)));
  }
  // Starts the door without RA: `env` beside PATH, the caller's end of a
  // socket when the caller is on one.
  void StartDoor(std::vector<std::string> args, std::vector<std::string> env, int callerFd = -1,
                 std::vector<std::pair<int, int>> pass = {}) {
    DoorPty::Options o;
    o.Program = door_ + "/vorlin";
    o.Args = std::move(args);
    o.Env = {"PATH=/usr/bin:/bin"};
    for (auto& e : env) o.Env.push_back(e);
    o.WorkDir = node_;
    o.StderrFile = root_ + "/stderr.txt";
    o.CallerFd = callerFd;
    o.PassFds = std::move(pass);
    door = std::make_unique<DoorPty>(o);
    ASSERT_TRUE(door->Started());
  }
  // At the wall: writes `text` on the wall's own row and leaves; answers the
  // exit code.
  int WriteAndQuit(const std::string& text) {
    EXPECT_TRUE(door->WaitForText("TOP TEN")) << door->ScreenDump() << Stderr();
    door->Settle(150);
    door->Send("y");
    EXPECT_TRUE(door->WaitForText("write your line")) << door->ScreenDump();
    door->Settle(100);
    door->Send(text + "\r");
    EXPECT_TRUE(door->WaitForText("\"" + text + "\"")) << door->ScreenDump();
    door->Settle(150);
    door->Send("n");
    return door->WaitExit();
  }
  std::string NewestAuthor() { return WallAuthor(ReadBytes(Door("VORLIN.DAT")), 20); }
  std::string NewestText() { return WallText(ReadBytes(Door("VORLIN.DAT")), 20); }
  // Nothing of RemoteAccess appears in the node's directory: no EXITINFO.BBS,
  // no activity file; only the drop file the BBS wrote.
  void ExpectOnlyTheDropFile(const std::string& name) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(node_)) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{name});
  }

  TextDropFixture anna_;
};

TEST_F(DropFileE2ETest, SocketDoorWithDoor32Sys) {
  TcpCall call;
  ASSERT_GE(call.bbs, 0);
  anna_.LineType = 2;
  anna_.LineHandle = 5;
  anna_.Rate = 38400;
  WriteDrop("door32.sys", Door32SysLines(anna_));
  StartDoor({"-D" + node_}, {}, call.caller, {{call.bbs, 5}});
  EXPECT_EQ(WriteAndQuit("over the socket"), 0) << Stderr();
  EXPECT_EQ(NewestAuthor(), "Annie");  // handles are the authors by default
  EXPECT_EQ(NewestText(), "over the socket");
  ExpectOnlyTheDropFile("door32.sys");

  // The BBS's connection outlives the door: it still carries both ways.
  const char back[] = "back at the BBS";
  ASSERT_EQ(write(call.bbs, back, sizeof back - 1), static_cast<ssize_t>(sizeof back - 1));
  std::string seen;
  char buf[256];
  for (int tries = 0; tries < 100 && seen.find(back) == std::string::npos; ++tries) {
    pollfd p{call.caller, POLLIN, 0};
    if (poll(&p, 1, 20) > 0) {
      ssize_t n = read(call.caller, buf, sizeof buf);
      if (n <= 0) break;
      seen.append(buf, static_cast<std::size_t>(n));
    }
  }
  EXPECT_NE(seen.find(back), std::string::npos);
  ASSERT_EQ(write(call.caller, "k", 1), 1);
  pollfd p{call.bbs, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 1000), 1);
  EXPECT_EQ(read(call.bbs, buf, 1), 1);
}

// DOOR32.SYS emulation 2: the caller on the socket gets AVATAR codes.
TEST_F(DropFileE2ETest, AvatarCallerFromTheEmulationField) {
  TcpCall call;
  ASSERT_GE(call.bbs, 0);
  anna_.LineType = 2;
  anna_.LineHandle = 4;
  anna_.Emulation = 2;
  WriteDrop("DOOR32.SYS", Door32SysLines(anna_));
  StartDoor({}, {}, call.caller, {{call.bbs, 4}});
  // The emulator speaks no AVATAR: wait for the wall's last text in the bytes.
  for (int i = 0; i < 100 && door->Output().find("Start Writing!") == std::string::npos; ++i) door->Settle(20, 0.1);
  door->Settle(200);
  door->Send("n");
  EXPECT_EQ(door->WaitExit(), 0) << Stderr();
  const std::string& out = door->Output();
  EXPECT_NE(out.find("Start Writing!"), std::string::npos);
  EXPECT_NE(out.find("\x16\x01"), std::string::npos);  // AVATAR colour
  EXPECT_EQ(out.find("\x1b["), std::string::npos);     // and no ANSI at all
}

TEST_F(DropFileE2ETest, StandardInputOutputDoorWithDoorSys) {
  Config({7, 2, 1, 1, 0, 1, 1, 1, 1, 0});  // real names as authors
  anna_.Port = "COM1";
  anna_.Rate = 57600;
  WriteDrop("DOOR.SYS", DoorSysLines(anna_));
  StartDoor({"-N2"}, {"PORT=TTY"});
  EXPECT_EQ(WriteAndQuit("on standard io"), 0) << Stderr();
  EXPECT_EQ(NewestAuthor(), "Anna Caller");
  ExpectOnlyTheDropFile("DOOR.SYS");

  // The older 31-line form with LF line ends and -C0T instead of PORT; the
  // handle setting then names the caller by the only name there is.
  Config(DefaultConfig());
  std::filesystem::remove(node_ + "/DOOR.SYS");
  WriteDrop("door.sys", DoorSysLines(anna_, 31), "\n");
  StartDoor({"-C0T"}, {});
  EXPECT_EQ(WriteAndQuit("thirty-one"), 0) << Stderr();
  EXPECT_EQ(NewestAuthor(), "Anna Caller");
}

TEST_F(DropFileE2ETest, LocalDoorWithDorInfoNamedOnTheCommandLine) {
  std::filesystem::create_directories(root_ + "/Node1");
  anna_.Port = "COM0";
  ASSERT_TRUE(WriteTextFile(root_ + "/Node1/DorInfo1.Def", JoinDropLines(DorInfoLines(anna_))));
  StartDoor({"-D" + root_ + "/Node1/DorInfo1.Def"}, {});
  EXPECT_EQ(WriteAndQuit("a local line"), 0) << Stderr();
  EXPECT_EQ(NewestAuthor(), "Anna Caller");
}

// With RA set the RemoteAccess files are the source, whatever else lies about.
TEST_F(DropFileE2ETest, WithRaTheRemoteAccessFilesCount) {
  WriteDrop("DOOR32.SYS", Door32SysLines(anna_));
  ASSERT_EQ(WriteDemoCaller(caller_), "");  // EXITINFO.BBS of "Demo Caller" again
  Start({"-N1", "-D" + node_ + "/DOOR32.SYS"});
  EXPECT_EQ(WriteAndQuit("under RemoteAccess"), 0) << Stderr();
  EXPECT_EQ(NewestAuthor(), "Demo Caller");
  auto exitInfo = ReadBytes(node_ + "/EXITINFO.BBS");  // written back as ever
  ASSERT_EQ(exitInfo.size(), 2363u);
  EXPECT_EQ(exitInfo[1310], ':');
}

TEST_F(DropFileE2ETest, WithoutRaOrADropFileTheDoorNamesWhatItLookedFor) {
  StartDoor({"-N3"}, {"PORT=TTY"});
  EXPECT_EQ(door->WaitExit(), 10);
  EXPECT_EQ(Stderr(), "Cannot find the RA environment setting!\n"
                      "No drop file found either: looked for DOOR32.SYS, DOOR.SYS, DORINFO3.DEF, DORINFO1.DEF in " +
                          node_ + "/\n");
  StartDoor({"-D" + node_ + "/door32.sys"}, {"PORT=TTY"});
  EXPECT_EQ(door->WaitExit(), 10);
  EXPECT_NE(Stderr().find("looked for " + node_ + "/door32.sys\n"), std::string::npos) << Stderr();
}

// Without CONFIG.RA the data-file errors send the caller back to "the BBS";
// the usage screen names the drop-file option.
TEST_F(DropFileE2ETest, ErrorsAndUsageWithoutRemoteAccess) {
  WriteDrop("DOOR32.SYS", Door32SysLines(anna_));
  std::filesystem::remove(Door("VORLIN.CFG"));
  StartDoor({}, {"PORT=TTY"});
  ASSERT_TRUE(door->WaitForText("ERROR: Cannot open ConfigFile, returning to : the BBS")) << door->ScreenDump();
  EXPECT_EQ(door->WaitExit(), 10);

  StartDoor({"-?"}, {"PORT=TTY"});
  EXPECT_EQ(door->WaitExit(), 1);
  EXPECT_TRUE(door->ScreenHas("                 -D<Path>         Set DropFile (without RA)")) << door->ScreenDump();
}

// Drop files the door must refuse: a clear line on the program's console (the
// terminal of this local session), exit code 1, and no caller at all.
TEST_F(DropFileE2ETest, RefusedDropFiles) {
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  };
  std::vector<std::string> three = Door32SysLines(anna_);
  three.resize(3);
  std::vector<std::string> control = Door32SysLines(anna_);
  control[5] = "Mallory\rAnna Caller";
  std::vector<std::string> closed = Door32SysLines(anna_);
  closed[0] = "2";
  closed[1] = "77";
  const Case cases[] = {
      {"empty", "", "no caller's name on line 6"},
      {"three lines", JoinDropLines(three), "no caller's name on line 6"},
      {"control bytes in the name", JoinDropLines(control), "the caller's name on line 6 holds control characters"},
      {"a handle that is not open", JoinDropLines(closed), "line handle 77 is not an open descriptor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteTextFile(node_ + "/DOOR32.SYS", c.text));
    StartDoor({}, {});
    EXPECT_EQ(door->WaitExit(), 1);
    EXPECT_NE(door->Output().find("Error: " + node_ + "/DOOR32.SYS: " + c.reason), std::string::npos)
        << door->Output();
    EXPECT_FALSE(door->ScreenHas("TOP TEN"));
  }
  EXPECT_EQ(NewestAuthor(), "Tamrik");  // nobody wrote
}

// Fields out of range take defaults; the caller stays who the name says.
TEST_F(DropFileE2ETest, BadFieldsTakeDefaults) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::size_t, std::string>> changes;
    std::string end;
    std::string author;
  };
  const Case cases[] = {
      {"node 300, minutes and level not numbers", {{11, "300"}, {9, "lots"}, {8, "high"}}, "\r\n", "Annie"},
      {"LF line ends", {}, "\n", "Annie"},
      {"a name of 200 characters and no handle", {{6, std::string(200, 'N')}, {7, ""}}, "\r\n",
       std::string(35, 'N')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines = Door32SysLines(anna_);
    for (const auto& [line, value] : c.changes) lines[line - 1] = value;
    WriteDrop("DOOR32.SYS", lines, c.end);
    StartDoor({}, {"PORT=TTY"});
    EXPECT_EQ(WriteAndQuit("checked"), 0) << Stderr();
    EXPECT_EQ(NewestAuthor(), c.author);
  }
}

}  // namespace
}  // namespace door_e2e
