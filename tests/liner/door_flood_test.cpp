// A caller flooding a telnet line: a megabyte of random bytes at the wall, then
// "Y" and over-long lines at full speed. The door takes all of it, its memory
// stays small, it ends normally, and only the lines typed in the editor are
// stored, each cut to what the editor takes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <string>

#include "tests/liner/door_e2e.h"
#include "tests/support/tcp_loopback.h"

namespace door_e2e {
namespace {

// Peak resident size of a running process, in kilobytes (0 when unknown).
long PeakKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

class DoorFloodTest : public DoorE2ETest {
 protected:
  // The door on a TCP connection (line type U): the caller's end is ours.
  void StartOnTcp() {
    caller_.Speed = 38400;
    ASSERT_EQ(WriteDemoCaller(caller_), "");
    LinerConfig c = DefaultConfig();
    c.MaxLineWrites = 0;       // no limit: every line typed is stored
    c.SeparateEditScreen = 0;  // the editor on the wall's last row: no display file
                               // is shown in between, which would drop keys typed ahead
    Config(c);
    PrepareDataFiles();
    int doorEnd = -1, peer = -1;
    ASSERT_TRUE(test_support::TcpLoopback(doorEnd, peer));
    DoorPty::Options o;
    o.Program = door_ + "/vorlin";
    o.Args = {"-C3U", "-N1"};
    o.Env = {"PATH=/usr/bin:/bin", "RA=" + ra_};
    o.WorkDir = node_;
    o.StderrFile = root_ + "/stderr.txt";
    o.PassFds = {{doorEnd, 3}};
    o.CallerFd = peer;
    door = std::make_unique<DoorPty>(o);
    close(doorEnd);
    peer_ = peer;
    ASSERT_TRUE(door->Started());
    ASSERT_TRUE(door->WaitForText("TOP TEN")) << door->ScreenDump() << Stderr();
    door->Settle(150);
  }
  void TearDown() override {
    DoorE2ETest::TearDown();
    if (peer_ >= 0) close(peer_);
  }
  int peer_ = -1;
};

TEST_F(DoorFloodTest, RandomBytesThenLinesAtFullSpeed) {
  StartOnTcp();

  // A megabyte of random bytes, telnet commands among them, but none of the keys
  // that leave the wall, open a screen or start a line (NUL would make the
  // next byte a scan code: NUL 8Dh is Ctrl-Up, whose code is Enter's).
  std::mt19937 random(4242);
  const std::string menuKeys = std::string("nNyYwWiI!*\r\x1b") + '\0';
  std::string noise;
  noise.reserve(1u << 20);
  while (noise.size() < (1u << 20)) {
    char b = static_cast<char>(random() & 0xFF);
    if (menuKeys.find(b) == std::string::npos) noise.push_back(b);
  }
  noise += "\xFF\xF0\xFF\xF0";  // ends whatever telnet command the noise left open
  door->Send(noise);
  door->Settle(200);
  EXPECT_TRUE(door->ScreenHas("TOP TEN")) << door->ScreenDump();

  // Then 40 lines of 120 characters, each with "Y" and Enter, as fast as the
  // connection takes them.
  constexpr int kLines = 40;
  auto filler = [](int i) { return static_cast<char>('A' + i % 13); };  // none of the menu's keys
  std::string lines;
  for (int i = 0; i < kLines; ++i) {
    std::string text = "line " + std::to_string(i) + " ";
    text += std::string(120 - text.size(), filler(i));
    lines += "y" + text + "\r";
  }
  door->Send(lines);
  // Every line is flushed to the disk: the door takes them at its own pace
  // while the connection holds the rest.
  ASSERT_TRUE(door->WaitForText("line " + std::to_string(kLines - 1), 120)) << door->ScreenDump();
  door->Settle(300);
  const long peak = PeakKilobytes(door->Pid());
  door->Send("n");
  EXPECT_EQ(door->WaitExit(), 0) << door->ScreenDump() << Stderr();
  EXPECT_GT(peak, 0);
#ifndef __SANITIZE_ADDRESS__
  // AddressSanitizer's shadow memory and quarantine dwarf the door's own use.
  EXPECT_LT(peak, 16 * 1024) << "peak resident size in KB";
#endif

  // The wall holds the last 20 lines typed, each cut to the 47 characters
  // the editor takes; nothing of the noise.
  auto dat = ReadBytes(Door("VORLIN.DAT"));
  ASSERT_EQ(dat.size(), 1700u);
  for (int entry = 1; entry <= 20; ++entry) {
    const int i = kLines - 20 + entry - 1;
    std::string text = "line " + std::to_string(i) + " ";
    text += std::string(47 - text.size(), filler(i));
    EXPECT_EQ(WallText(dat, entry), text) << "entry " << entry;
    EXPECT_EQ(WallAuthor(dat, entry), "Demo Caller");
  }
  auto usr = ReadBytes(Door("VORLIN.USR"));
  ASSERT_EQ(usr.size(), 64600u);
  EXPECT_EQ(TallyName(usr, 1), "Demo Caller");
  EXPECT_EQ(TallyLines(usr, 1), kLines);
  EXPECT_TRUE(TallyName(usr, 2).empty());
}

}  // namespace
}  // namespace door_e2e
