// A UTF-8 caller through the real door: the caller is on a socket (-C3U) and
// reads UTF-8 (-EUTF8); the sysop's terminal, a pseudo-terminal in a UTF-8
// locale, shows the door's local screen. Cell for cell, the caller sees what
// the local screen holds on the wall, in the editor and on the information
// screen; what the caller types in UTF-8 is stored in code page 437, and a
// code page 437 caller gets those bytes.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include "tests/liner/door_e2e.h"
#include "tests/support/terminal_judge.h"

namespace door_e2e {
namespace {

// The sysop's terminal: what the door draws of its local screen on its
// standard output, in a UTF-8 locale.
class SysopView {
 public:
  // Takes what is new in everything the door has drawn so far.
  void Catch(const std::string& all) {
    judge_.FeedUtf8(std::string_view(all).substr(seen_));
    seen_ = all.size();
  }
  std::uint32_t At(int col, int row) const { return judge_.Glyph(col, row); }

 private:
  std::size_t seen_ = 0;
  test_support::TerminalJudge judge_;
};

// The first code point of a cell's UTF-8 text.
std::uint32_t CodePoint(const std::string& s) {
  if (s.empty()) return ' ';
  unsigned char b = static_cast<unsigned char>(s[0]);
  int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  std::uint32_t cp = len == 1 ? b : b & (0x3F >> (len - 1));
  for (int i = 1; i < len && i < int(s.size()); ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  return cp;
}

class Utf8CallerTest : public DoorE2ETest {
 protected:
  void StartUtf8Caller() {
    caller_.Speed = 38400;
    ASSERT_EQ(WriteDemoCaller(caller_), "");
    PrepareDataFiles();
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    DoorPty::Options o;
    o.Program = door_ + "/vorlin";
    o.Args = {"-C3U", "-N1", "-EUTF8"};
    o.Env = {"PATH=/usr/bin:/bin", "RA=" + ra_, "LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
    o.WorkDir = node_;
    o.StderrFile = root_ + "/stderr.txt";
    o.PassFds = {{sv[1], 3}};
    o.CallerFd = sv[0];
    door = std::make_unique<DoorPty>(o);
    close(sv[1]);
    ASSERT_TRUE(door->Started());
    door->ReadUtf8(true);
    socket_ = sv[0];
  }
  void TearDown() override {
    DoorE2ETest::TearDown();
    if (socket_ >= 0) close(socket_);
  }
  // Until the door has sent nothing for a while (or a moment has passed:
  // the animated prompt never stops).
  void Settle() {
    door->Settle(60, 1);
    sysop.Catch(door->SysopOutput());
  }
  bool CallerSees(const std::string& text) {
    bool seen = door->WaitForText(text);
    Settle();
    return seen;
  }
  // Every character cell of the caller's screen against the sysop's view of
  // the local screen; an animation may be caught between the two, so the
  // sides get a few chances to meet.
  ::testing::AssertionResult SameCells() {
    std::string diff;
    for (int attempt = 0; attempt < 20; ++attempt) {
      diff.clear();
      for (int row = 1; row <= 24 && diff.empty(); ++row)
        for (int col = 1; col <= 80 && diff.empty(); ++col) {
          std::uint32_t local = sysop.At(col, row), remote = CodePoint(door->Cell(col, row));
          if (local != remote)
            diff = "cell " + std::to_string(col) + "," + std::to_string(row) + ": local " + std::to_string(local) +
                   ", caller " + std::to_string(remote);
        }
      if (diff.empty()) return ::testing::AssertionSuccess();
      Settle();
    }
    return ::testing::AssertionFailure() << diff << "\n" << door->ScreenDump();
  }

  int socket_ = -1;
  SysopView sysop;
};

TEST_F(Utf8CallerTest, TheCallerSeesTheLocalScreenAndTypesInUtf8) {
  StartUtf8Caller();
  ASSERT_TRUE(CallerSees("TOP TEN")) << door->ScreenDump();
  EXPECT_TRUE(SameCells()) << "wall";
  // Frames and blocks of the art arrive as UTF-8, not as code page bytes.
  EXPECT_NE(door->Output().find("\u2550"), std::string::npos);
  EXPECT_EQ(door->Output().find("\xCD\xCD"), std::string::npos);

  door->Send("y");
  ASSERT_TRUE(CallerSees("write your line")) << door->ScreenDump();
  EXPECT_TRUE(SameCells()) << "editor";
  door->Send("Caf\u00e9 \u00a35 \u2554\u2550\u2557");
  ASSERT_TRUE(CallerSees("Caf\u00e9 \u00a35 \u2554\u2550\u2557")) << door->ScreenDump();
  EXPECT_TRUE(SameCells()) << "typed line";
  door->Send("\r");
  ASSERT_TRUE(CallerSees("\"Caf\u00e9 \u00a35 \u2554\u2550\u2557\"")) << door->ScreenDump();
  EXPECT_TRUE(SameCells()) << "wall with the line";

  door->Send("i");
  ASSERT_TRUE(CallerSees("Info and helpscreen, you're looking at it.")) << door->ScreenDump();
  EXPECT_TRUE(SameCells()) << "information screen";
  door->Send("x");
  ASSERT_TRUE(CallerSees("TOP TEN"));
  door->Send("n");
  EXPECT_EQ(door->WaitExit(), 0) << door->ScreenDump();

  EXPECT_EQ(WallText(ReadBytes(Door("VORLIN.DAT")), 20), "Caf\x82 \x9c" "5 \xc9\xcd\xbb");

  // A code page 437 caller gets the same line as its code page bytes.
  caller_.Speed = 0;
  ASSERT_EQ(WriteDemoCaller(caller_), "");
  Start();
  ASSERT_TRUE(door->WaitForText("TOP TEN")) << door->ScreenDump();
  door->Settle(150);
  EXPECT_NE(door->Output().find("Caf\x82 \x9c" "5 \xc9\xcd\xbb"), std::string::npos);
  Quit();
}

}  // namespace
}  // namespace door_e2e
