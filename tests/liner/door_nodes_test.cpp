// Two doors on nodes 1 and 2 of one BBS: online messages between them, the
// who's-online screen opened by the sysop's display file, and message files
// other programs left for a node. Both doors run in the BBS directory (the
// RA and Marauder directory, and the semaphore directory), each with its
// caller's drop file beside its program.
#include <gtest/gtest.h>

#include "tests/liner/door_e2e.h"

namespace door_e2e {
namespace {

class NodesE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vln-XXXXXX";
    root_ = mkdtemp(tmpl);
    bbs_ = root_ + "/bbs";
    std::filesystem::create_directories(bbs_);
    for (int n = 1; n <= 2; ++n) {
      const std::string door = Door(n);
      test_support::InstallDoor(door);
      WriteBytes(door + "/VORLIN.CFG", ConfigBytes(DefaultConfig()));
      WriteStartingDataFiles(door);
    }
    WriteCallers({});
  }
  void TearDown() override {
    for (auto& d : doors_) d.reset();
    std::filesystem::remove_all(root_);
  }

  std::string Door(int n) const { return root_ + "/door" + std::to_string(n); }
  std::string Bbs(const std::string& name) const { return bbs_ + "/" + name; }

  // Anna on node 1, Bob on node 2, and whoever else is online.
  void WriteCallers(std::vector<OnlineCaller> more) {
    const char* names[] = {"Anna One", "Bob Two"};
    for (int n = 1; n <= 2; ++n) {
      DemoCaller c;
      c.RaDir = bbs_;
      c.ExitInfoDir = Door(n);
      c.Name = c.Handle = names[n - 1];
      c.Node = static_cast<std::uint8_t>(n);
      c.Group = n == 1 ? "Sysops" : "Users";
      OnlineCaller other;
      other.Node = static_cast<std::uint8_t>(3 - n);
      other.Name = names[2 - n];
      other.Group = n == 1 ? "Users" : "Sysops";
      c.Others = {other};
      for (const OnlineCaller& m : more) c.Others.push_back(m);
      ASSERT_EQ(WriteDemoCaller(c), "");
    }
  }

  DoorPty& Start(int n) {
    DoorPty::Options o;
    o.Program = Door(n) + "/vorlin";
    o.Args = {"-N" + std::to_string(n)};
    o.Env = {"PATH=/usr/bin:/bin", "PORT=TTY", "RA=" + bbs_, "MARAUDER=" + bbs_};
    o.WorkDir = bbs_;
    o.StderrFile = root_ + "/stderr" + std::to_string(n) + ".txt";
    doors_[n - 1] = std::make_unique<DoorPty>(o);
    EXPECT_TRUE(doors_[n - 1]->Started());
    return *doors_[n - 1];
  }
  DoorPty& StartAtWall(int n) {
    DoorPty& d = Start(n);
    EXPECT_TRUE(d.WaitForText("TOP TEN")) << d.ScreenDump();
    d.Settle(150);
    return d;
  }
  // Door 1's wall screen opens who's online first.
  void WhoOnDoor1(const std::string& whonode = "") {
    std::string art = ReadWholeFile(Door(1) + "/VORLIN.ANS");
    WriteBytes(Door(1) + "/VORLIN.ANS", Bytes("@WHO@\r\n" + art));
    if (!whonode.empty()) WriteBytes(Door(1) + "/WHONODE.ANS", Bytes(whonode));
  }
  static std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
  static void Quit(DoorPty& d) {
    d.Send("n");
    EXPECT_EQ(d.WaitExit(), 0) << d.ScreenDump();
  }

  std::string root_, bbs_;
  std::unique_ptr<DoorPty> doors_[2];
};

// Node 1 writes to node 2 from who's online; node 2 sees it at its wall,
// answers with R, and node 1 sees the answer inside who's online.
TEST_F(NodesE2ETest, MessageAndReplyBetweenTwoDoors) {
  WhoOnDoor1();
  DoorPty& bob = StartAtWall(2);
  DoorPty& anna = Start(1);
  ASSERT_TRUE(anna.WaitForText("Bob Two")) << anna.ScreenDump();
  EXPECT_TRUE(anna.ScreenHas("(R)edraw  (1..6)Send Message to Node"));
  anna.Settle(150);

  anna.Send("2");
  ASSERT_TRUE(anna.WaitForText("Write Message to Bob Two")) << anna.ScreenDump();
  anna.Settle(100);
  anna.Send("Hello Bob, coffee later?/s");
  ASSERT_TRUE(anna.WaitForText("Message Send")) << anna.ScreenDump();
  anna.Send(" ");  // ends the pause after the outcome

  ASSERT_TRUE(bob.WaitForText("Online Message Received", 5)) << bob.ScreenDump();
  ASSERT_TRUE(bob.WaitForText("Hello Bob, coffee later?")) << bob.ScreenDump();
  EXPECT_EQ(bob.Row(3).substr(0, 35), "Message From Node: 1 User: Anna One");
  EXPECT_TRUE(bob.ScreenHas("Enter - Continue  R - Reply"));
  bob.Settle(100);
  bob.Send("r");
  ASSERT_TRUE(bob.WaitForText("Write Message to Anna One")) << bob.ScreenDump();
  bob.Settle(100);
  bob.Send("Sure, at ten./s");
  ASSERT_TRUE(bob.WaitForText("Message Send")) << bob.ScreenDump();
  bob.Send(" ");
  ASSERT_TRUE(bob.WaitForText("TOP TEN", 5)) << "back at the wall: " << bob.ScreenDump();

  ASSERT_TRUE(anna.WaitForText("Sure, at ten.", 8)) << anna.ScreenDump();
  EXPECT_EQ(anna.Row(3).substr(0, 34), "Message From Node: 2 User: Bob Two");
  anna.Settle(100);
  anna.Send("\r");
  ASSERT_TRUE(anna.WaitForText("Bob Two")) << "back in who's online: " << anna.ScreenDump();
  anna.Settle(150);
  anna.Send("\r");
  ASSERT_TRUE(anna.WaitForText("TOP TEN")) << anna.ScreenDump();
  anna.Settle(150);
  EXPECT_FALSE(std::filesystem::exists(Bbs("NODE1.RA")));
  EXPECT_FALSE(std::filesystem::exists(Bbs("NODE2.RA")));
  Quit(anna);
  Quit(bob);
}

// Who's online from the sysop's display file: callers, a waiting node with
// its SYSDOES text, a waiting node under a SEMAFILE.LST rule, rates, and a
// block drawn again when that node's activity changes.
TEST_F(NodesE2ETest, WhoIsOnlineThroughADisplayFile) {
  OnlineCaller dora;
  dora.Node = 4;
  dora.Name = "Dora Dnd";
  dora.Speed = 64000;
  dora.DoNotDisturb = true;
  OnlineCaller nobody3, nobody5;
  nobody3.Node = 3;
  nobody5.Node = 5;
  WriteCallers({nobody3, dora, nobody5});
  WriteBytes(Bbs("SYSDOES.3"), Bytes("Tossing the mail\r\n"));
  WriteBytes(Bbs("SEMAFILE.LST"), Bytes("; node events\r\nEVENT?.SEM 'In Event' 'Nightly clean-up' 'Sysop' 'Busy'\r\n"));
  WriteBytes(Bbs("EVENT5.SEM"), {});
  WriteBytes(Bbs("USERDOES.4"), Bytes("Reading mail\r\n"));
  WhoOnDoor1("@X08\xCD @WHONODE@ @X0F@WHONAME:20@@X07@WHOGROUP:10@@WHOBAUD:6@ @WHODOES:40@\r\n");

  DoorPty& bob = StartAtWall(2);
  DoorPty& anna = Start(1);
  ASSERT_TRUE(anna.WaitForText("Nightly clean-up")) << anna.ScreenDump();
  anna.Settle(150);
  EXPECT_EQ(anna.Row(1).substr(0, 6), "\u2550 1 ");
  EXPECT_NE(anna.Row(1).find("Anna One            Sysops    Local  (R)edraw"), std::string::npos) << anna.ScreenDump();
  EXPECT_NE(anna.Row(4).find("Bob Two             Users     Local  Browsing through the BBS"), std::string::npos) << anna.ScreenDump();
  EXPECT_NE(anna.Row(7).find("Waiting For A Dude            Wait   Tossing the mail"), std::string::npos);
  EXPECT_NE(anna.Row(10).find("Dora Dnd            Callers   ISDN!  Reading mail"), std::string::npos);
  EXPECT_NE(anna.Row(13).find("In Event            Sysop     Busy   Nightly clean-up"), std::string::npos);
  EXPECT_EQ(anna.Row(16).substr(0, 10), std::string(10, ' ')) << "node 6 has no record";

  // Dora's activity changes: her block is drawn again within about a second.
  WriteBytes(Bbs("USERDOES.4"), Bytes("Playing a door\r\n"));
  ASSERT_TRUE(anna.WaitForText("Playing a door", 5)) << anna.ScreenDump();

  // Refusals: own node, nobody online, do not disturb.
  const std::pair<const char*, const char*> refusals[] = {
      {"1", "Speak it Loud!"}, {"3", "No User Online"}, {"4", "User Doesn't want to be Disturbed"}};
  for (const auto& [key, text] : refusals) {
    anna.Send(key);
    EXPECT_TRUE(anna.WaitForText(text)) << anna.ScreenDump();
    anna.Send(" ");  // ends the pause at once
    ASSERT_TRUE(anna.WaitForText("Nightly clean-up", 5)) << anna.ScreenDump();
    anna.Settle(150);
  }
  anna.Send("\x1b");
  ASSERT_TRUE(anna.WaitForText("TOP TEN")) << anna.ScreenDump();
  anna.Settle(150);
  for (int n = 1; n <= 6; ++n) EXPECT_FALSE(std::filesystem::exists(Bbs("NODE" + std::to_string(n) + ".RA")));
  Quit(anna);
  Quit(bob);
}

// Message files left for node 2 by other programs and nodes.
TEST_F(NodesE2ETest, MessageFilesOfOtherSenders) {
  DoorPty& bob = StartAtWall(2);
  struct Case {
    const char* name;
    std::string file;
    std::vector<const char*> shown;  // on the first screen
    bool reply;
    const char* second;              // text of a second message, or nullptr
  };
  const Case cases[] = {
      {"two messages", OnlineMessageFileText(1, "Anna One", {"first message"}) +
                           OnlineMessageFileText(3, "Cy Three", {"second message"}),
       {"Message From Node: 1 User: Anna One", "first message"}, true, "second message"},
      {"another program's file", "The sysop is coming\r\nto see you\r\n", {"The sysop is coming", "to see you"}, false,
       nullptr},
      {"a sender on node 12", OnlineMessageFileText(12, "Zed", {"from afar"}),
       {"12?Message From Node: 12 User: Zed", "from afar"}, false, nullptr},
      {"hostile text", OnlineMessageFileText(1, "@CLS@Evil", {"@CLS@\x1b[2J@%PATH@", "\x0bX\x06" "A@USER@"}),
       {"User: @CLS@Evil", "@CLS@?[2J@%PATH@", "?X?A@USER@"}, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(Bbs("NODE2.RA"), Bytes(c.file));
    ASSERT_TRUE(bob.WaitForText("Online Message Received", 5)) << bob.ScreenDump();
    for (const char* text : c.shown) EXPECT_TRUE(bob.WaitForText(text, 2)) << text << "\n" << bob.ScreenDump();
    EXPECT_TRUE(bob.WaitForText("Enter - Continue")) << bob.ScreenDump();
    EXPECT_EQ(bob.ScreenHas("R - Reply"), c.reply);
    EXPECT_FALSE(bob.ScreenHas("/usr/bin")) << "no setting was shown";
    bob.Settle(100);
    if (c.second) {
      EXPECT_FALSE(bob.ScreenHas(c.second));
      bob.Send("\r");
      ASSERT_TRUE(bob.WaitForText(c.second)) << bob.ScreenDump();
      EXPECT_TRUE(bob.ScreenHas("Online Message Received"));
      bob.Settle(100);
    }
    bob.Send("\r");
    ASSERT_TRUE(bob.WaitForText("TOP TEN")) << bob.ScreenDump();
    bob.Settle(150);
    EXPECT_FALSE(std::filesystem::exists(Bbs("NODE2.RA")));
  }
  Quit(bob);
}

}  // namespace
}  // namespace door_e2e
