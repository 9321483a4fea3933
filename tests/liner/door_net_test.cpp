// Two BBSes on the loopback, each with its own binkd, crashmail and door, set
// up as a sysop follows README's "One wall for many BBSes": a line stored on
// one board reaches the other's wall through a packet, the post command's
// toss, one binkd session and the receiver's toss.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/liner/door_e2e.h"

namespace door_e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bool Installed(const char* program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

int FreePort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  close(s);
  return port;
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

int Count(const std::string& haystack, const std::string& needle) {
  int n = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

// Whether `what` came true within `seconds`, looked at every 20 ms.
template <typename F>
bool Within(double seconds, F what) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (what()) return true;
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

struct Board {
  std::string Name;  // A or B
  std::string Address;
  int Port = 0;
  std::string Root, Door, Ra, Node;
  DemoCaller Caller;
  pid_t Binkd = -1;
  int Runs = 0;
  std::unique_ptr<DoorPty> Pty;

  std::string Jam() const { return Root + "/msgbase/vorlin_wall"; }
  std::string Wall() const { return Door + "/VORLIN.DAT"; }
  std::string AllWallText() const {
    auto dat = ReadBytes(Wall());
    std::string all;
    for (int e = 1; e <= 20 && dat.size() == 1700; ++e) all += WallAuthor(dat, e) + ": " + WallText(dat, e) + "\n";
    return all;
  }
};

class DoorNetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Installed("binkd") || !Installed("crashmail")) GTEST_SKIP() << "binkd and crashmail are not installed";
    scratch_ = std::make_unique<test_support::ScratchDir>("vnet");
    ASSERT_TRUE(scratch_->Made());
    a_.Name = "A";
    a_.Address = "21:1/100";
    b_.Name = "B";
    b_.Address = "21:1/101";
    a_.Port = FreePort();
    b_.Port = FreePort();
    ASSERT_NE(a_.Port, b_.Port);
    MakeBoard(a_, b_, 1);
    MakeBoard(b_, a_, 0);
  }
  void TearDown() override {
    for (Board* b : {&a_, &b_}) {
      b->Pty.reset();
      if (b->Binkd > 0) {
        kill(b->Binkd, SIGTERM);
        waitpid(b->Binkd, nullptr, 0);
      }
    }
    scratch_.reset();
  }

  // The recipe's tree for one system, its door beside it. A keeps typed
  // colour codes, B does not.
  void MakeBoard(Board& me, const Board& peer, std::uint8_t colours) {
    me.Root = scratch_->Path() + "/" + me.Name;
    for (const char* d : {"etc", "inbound", "inbound-insecure", "inbound-tmp", "outbound", "packets", "pktcreate", "tmp",
                          "msgbase", "log", "data", "run", "ra", "node"})
      fs::create_directories(me.Root + "/" + d);
    const std::string& R = me.Root;
    WriteText(R + "/etc/binkd.conf",
              "domain testnet " + R + "/outbound 21\naddress " + me.Address + "@testnet\nsysname \"Vorlin Test " +
                  me.Name + "\"\nsysop \"Sysop " + me.Name + "\"\nlocation \"Loopback\"\nnodeinfo 115200,TCP,BINKP\n" +
                  "listen 127.0.0.1:" + std::to_string(me.Port) + "\nlog " + R + "/log/binkd.log\nloglevel 4\n" +
                  "pid-file " + R + "/run/binkd.pid\ninbound " + R + "/inbound\ninbound-nonsecure " + R +
                  "/inbound-insecure\ntemp-inbound " + R + "/inbound-tmp\nkill-old-bsy 10m\ntimeout 60\nnode " +
                  peer.Address + "@testnet 127.0.0.1:" + std::to_string(peer.Port) + " VorlinPw\n" +
                  "exec \"/usr/bin/flock -w 60 " + R + "/run/cm.lock /usr/bin/crashmail SETTINGS " + R +
                  "/etc/crashmail.prefs TOSS\" *.[pP][kK][tT]\n");
    WriteText(R + "/etc/crashmail.prefs",
              "SYSOP \"Sysop " + me.Name + "\"\nLOGFILE \"" + R + "/log/crashmail.log\"\nLOGLEVEL 4\nDUPEFILE \"" + R +
                  "/data/crashmail.dupes\" 5000\nDUPEMODE BAD\nDEFAULTZONE 21\nINBOUND \"" + R +
                  "/inbound\"\nOUTBOUND \"" + R + "/outbound\"\nTEMPDIR \"" + R + "/tmp\"\nCREATEPKTDIR \"" + R +
                  "/pktcreate\"\nPACKETDIR \"" + R + "/packets-tosser\"\nSTATSFILE \"" + R +
                  "/data/crashmail.stats\"\nCHECKSEENBY\nIMPORTSEENBY\nAKA " + me.Address +
                  "\nDOMAIN \"testnet\"\nNODE " + peer.Address + " \"\" \"PKTPW\"\nNETMAIL \"NETMAIL\" " + me.Address +
                  " JAM \"" + R + "/msgbase/netmail\"\nAREA \"BAD\" " + me.Address + " JAM \"" + R +
                  "/msgbase/bad\"\nAREA \"VORLIN_WALL\" " + me.Address + " JAM \"" + R +
                  "/msgbase/vorlin_wall\"\nEXPORT " + peer.Address + "\n");
    fs::create_directories(R + "/packets-tosser");
    me.Door = R + "/door";
    me.Ra = R + "/ra";
    me.Node = R + "/node";
    test_support::InstallDoor(me.Door);
    fs::copy_file(std::string(VORLIN_BINARY_DIR) + "/vorlincfg", me.Door + "/vorlincfg");
    LinerConfig c = DefaultConfig();
    c.AllowColorMacros = colours;
    c.MaxLineWrites = 0;
    WriteBytes(me.Door + "/VORLIN.CFG", ConfigBytes(c));
    WriteStartingDataFiles(me.Door);
    WriteText(me.Door + "/VORLIN.NET",
              "; joins the wall of the test network\naddress = " + me.Address + "\narea = VORLIN_WALL\njam = " +
                  me.Jam() + "\npackets = " + R + "/packets\npost = /usr/bin/flock -w 60 " + R +
                  "/run/cm.lock sh -c '/usr/bin/crashmail SETTINGS " + R + "/etc/crashmail.prefs TOSSDIR " + R +
                  "/packets NOSECURITY; sleep 1'\nname = Vorlin Test " + me.Name + "\n");
    me.Caller.RaDir = me.Ra;
    me.Caller.ExitInfoDir = me.Node;
    me.Caller.Speed = 0;
  }

  void StartBinkd(Board& b) {
    b.Binkd = fork();
    if (b.Binkd == 0) {
      const int out = ::open((b.Root + "/log/binkd.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
      execl("/usr/sbin/binkd", "binkd", "-s", "-q", (b.Root + "/etc/binkd.conf").c_str(), static_cast<char*>(nullptr));
      execlp("binkd", "binkd", "-s", "-q", (b.Root + "/etc/binkd.conf").c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    ASSERT_GT(b.Binkd, 0);
    ASSERT_TRUE(Within(10, [&] { return fs::exists(b.Root + "/run/binkd.pid"); })) << "binkd " << b.Name;
  }

  void StartDoor(Board& b, const std::string& caller) {
    b.Caller.Name = caller;
    b.Caller.Handle = caller;
    ASSERT_EQ(WriteDemoCaller(b.Caller), "");
    DoorPty::Options o;
    o.Program = b.Door + "/vorlin";
    o.Args = {"-N1"};
    o.Env = {"PATH=/usr/bin:/bin", "PORT=TTY", "RA=" + b.Ra};
    o.WorkDir = b.Node;
    // A file of each run: a toss of the last run may still write to its own.
    o.StderrFile = b.Root + "/log/door-" + std::to_string(++b.Runs) + ".txt";
    b.Pty = std::make_unique<DoorPty>(o);
    ASSERT_TRUE(b.Pty->Started());
    ASSERT_TRUE(b.Pty->WaitForText("TOP TEN")) << b.Pty->ScreenDump();
    b.Pty->Settle(150);
  }
  void Write(Board& b, const std::string& text) {
    b.Pty->Send("y");
    ASSERT_TRUE(b.Pty->WaitForText("write your line")) << b.Pty->ScreenDump();
    b.Pty->Settle(100);
    b.Pty->Send(text + "\r");
    ASSERT_TRUE(b.Pty->WaitForText("TOP TEN")) << b.Pty->ScreenDump();
    b.Pty->Settle(150);
  }
  void Quit(Board& b) {
    b.Pty->Send("n");
    EXPECT_EQ(b.Pty->WaitExit(), 0) << b.Pty->ScreenDump();
    b.Pty.reset();
  }

  // Waits until the board's post commands tossed every packet (the packet
  // directory empty, the tosser's lock free), then lets binkd call the peer.
  void TossAndCall(Board& from, const Board& to) {
    ASSERT_TRUE(Within(30, [&] {
      for (const auto& e : fs::directory_iterator(from.Root + "/packets"))
        if (e.path().extension() == ".pkt") return false;
      return true;
    })) << "packets not tossed on " << from.Name;
    ASSERT_EQ(std::system(("flock " + from.Root + "/run/cm.lock true").c_str()), 0);
    const std::string call = "binkd -p -q -P " + to.Address + "@testnet " + from.Root + "/etc/binkd.conf";
    ASSERT_EQ(std::system(call.c_str()), 0) << call;
  }
  int JamCount(const Board& b) {
    std::error_code ec;
    auto size = fs::file_size(b.Jam() + ".jdx", ec);
    return ec ? 0 : static_cast<int>(size / 8);
  }
  // The number of the last message the door looked at (VORLIN.NLR).
  int LastTaken(const Board& b) {
    auto nlr = ReadBytes(b.Door + "/VORLIN.NLR");
    return nlr.size() < 4 ? 0 : nlr[0] | (nlr[1] << 8) | (nlr[2] << 16) | (nlr[3] << 24);
  }
  std::string Run(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[512];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
    return out;
  }

  std::unique_ptr<test_support::ScratchDir> scratch_;
  Board a_, b_;
};

TEST_F(DoorNetTest, LinesTravelBothWaysOnceEachAndOnlyAsText) {
  StartBinkd(a_);
  StartBinkd(b_);
  WriteText(b_.Door + "/TWIT.LST", "Troll\r\n");

  // B's caller sits at the wall and presses no key.
  StartDoor(b_, "Bea Caller");
  StartDoor(a_, "Alice");
  Write(a_, "Hello wall from A");
  Write(a_, "@X1Fblue\x07 @USER\x01 end");  // a bell, and a ^A that would start a kludge
  Quit(a_);
  StartDoor(a_, "Troll");
  Write(a_, "troll was here");
  Quit(a_);

  TossAndCall(a_, b_);
  // All three tossed on B, and B's door has looked at all three.
  ASSERT_TRUE(Within(15, [&] { return JamCount(b_) == 3 && LastTaken(b_) == 3; }))
      << b_.AllWallText() << Run("cat " + b_.Root + "/log/crashmail.log " + b_.Root + "/log/door-*.txt");
  std::string wall = b_.AllWallText();
  EXPECT_EQ(Count(wall, "Alice: Hello wall from A\n"), 1) << wall;
  EXPECT_EQ(Count(wall, "Alice: blue @USER end\n"), 1) << wall;  // B keeps no colour codes, no control byte
  EXPECT_EQ(Count(wall, "troll"), 0) << wall;  // tossed, and left out by the door
  // B's caller, who pressed nothing, sees them on the wall.
  EXPECT_TRUE(b_.Pty->WaitForText("Hello wall from A")) << b_.Pty->ScreenDump();
  EXPECT_TRUE(b_.Pty->WaitForText("blue @USER end")) << b_.Pty->ScreenDump();
  EXPECT_FALSE(b_.Pty->ScreenHas("troll")) << b_.Pty->ScreenDump();
  Quit(b_);

  // A fresh door on B shows the lines; the macro in the line stays text.
  StartDoor(b_, "Bea Caller");
  EXPECT_TRUE(b_.Pty->ScreenHas("Hello wall from A")) << b_.Pty->ScreenDump();
  EXPECT_TRUE(b_.Pty->ScreenHas("blue @USER end")) << b_.Pty->ScreenDump();
  EXPECT_FALSE(b_.Pty->ScreenHas("blue Bea")) << b_.Pty->ScreenDump();
  Write(b_, "Hi A, B here");
  Quit(b_);

  // B to A, while A's caller sits at the wall; the mail event's import
  // after it finds nothing more.
  StartDoor(a_, "Alice");
  TossAndCall(b_, a_);
  ASSERT_TRUE(Within(15, [&] { return a_.AllWallText().find("Hi A, B here") != std::string::npos; }))
      << a_.AllWallText() << Run("cat " + a_.Root + "/log/crashmail.log");
  EXPECT_TRUE(a_.Pty->WaitForText("Hi A, B here")) << a_.Pty->ScreenDump();
  Quit(a_);
  const std::string import = Run(a_.Door + "/vorlincfg net import 2>&1");
  EXPECT_NE(import.find("0 lines taken from VORLIN_WALL (0 messages read"), std::string::npos) << import;
  wall = a_.AllWallText();
  EXPECT_EQ(Count(wall, "Bea Caller: Hi A, B here\n"), 1) << wall;
  EXPECT_EQ(Count(wall, "Hello wall from A"), 1) << wall;  // A's own line, not taken back from its area
  EXPECT_EQ(Count(wall, "@X1Fblue\x07 @USER\x01 end"), 1) << wall;  // as A's caller typed it

  // The same packet tossed on B again, after crashmail's dupe ring forgot it.
  const std::string serial = Run("od -An -tx4 " + a_.Door + "/VORLIN.NSN | tr -d ' \\n'");
  ASSERT_EQ(serial.size(), 8u);
  fs::create_directories(b_.Root + "/again");
  fs::remove(b_.Root + "/data/crashmail.dupes");
  const int bBefore = JamCount(b_);
  // A's last packet was the twit's; the one before it, serial - 1, is the
  // colour line: make it again as A's door did.
  char previous[16];
  std::snprintf(previous, sizeof previous, "%08lx", std::stoul(serial, nullptr, 16) - 1);
  const std::string packet = b_.Root + "/again/" + previous + ".pkt";
  ASSERT_EQ(std::system((std::string(VORLIN_BINARY_DIR) + "/ftn_packet 21:1/100 VORLIN_WALL Alice '@X1Fblue @USER end' " +
                         previous + " 'Vorlin Test A' " + std::to_string(std::time(nullptr)) + " " + packet)
                            .c_str()),
            0);
  ASSERT_EQ(std::system(("flock " + b_.Root + "/run/cm.lock crashmail SETTINGS " + b_.Root +
                         "/etc/crashmail.prefs TOSSDIR " + b_.Root + "/again NOSECURITY >/dev/null")
                            .c_str()),
            0);
  ASSERT_EQ(JamCount(b_), bBefore + 1) << Run("cat " + b_.Root + "/log/crashmail.log");
  const std::string again = Run(b_.Door + "/vorlincfg net import 2>&1");
  EXPECT_NE(again.find("0 lines taken"), std::string::npos) << again;
  EXPECT_NE(again.find("1 dupes"), std::string::npos) << again;
  EXPECT_EQ(Count(b_.AllWallText(), "blue @USER end"), 1) << b_.AllWallText();

  // vorlincfg net tells the state; the doors' logs hold the tosses' output
  // and nothing that went wrong.
  const std::string state = Run(b_.Door + "/vorlincfg net 2>&1");
  EXPECT_NE(state.find("The network is on."), std::string::npos) << state;
  EXPECT_NE(state.find("packets not yet tossed: 0"), std::string::npos) << state;
  for (Board* b : {&a_, &b_}) {
    std::string log;
    for (int run = 1; run <= b->Runs; ++run)
      log += test_support::ReadWholeFile(b->Root + "/log/door-" + std::to_string(run) + ".txt");
    EXPECT_NE(log.find("vorlin: post: CrashMail end\n"), std::string::npos) << log;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.rfind("vorlin: post: ", 0), 0u) << line;
  }
}

}  // namespace
}  // namespace door_e2e
