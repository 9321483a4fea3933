// An ANSI and an AVATAR caller on real descriptors (line type U on a socket
// pair) given the same texts: both streams, replayed, give the same screen,
// the emulator agrees with the ANSI one, and the AVATAR one is shorter.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "kernel/output.h"
#include "kernel/output_test_line.h"
#include "kernel/output_test_vterm.h"

namespace {

using Cells = std::vector<std::uint8_t>;

Cells LocalRows() { return Cells(ScreenCells, ScreenCells + 24 * 160); }

// Same characters; same colours where a character shows, same background
// for blanks (a blank's foreground is not seen).
::testing::AssertionResult SameScreen(const Cells& a, const Cells& b) {
  for (std::size_t i = 0; i < a.size(); i += 2) {
    std::uint8_t ca = a[i] ? a[i] : ' ', cb = b[i] ? b[i] : ' ';
    bool blank = ca == ' ';
    if (ca != cb || (blank ? (a[i + 1] & 0xF0) != (b[i + 1] & 0xF0) : a[i + 1] != b[i + 1]))
      return ::testing::AssertionFailure() << "cell " << i / 2 % 80 + 1 << "," << i / 160 + 1;
  }
  return ::testing::AssertionSuccess();
}

void Screenful() {
  Write("\x1b[2J@X1F");
  Write("\x1b[1;1H" + std::string(79, char(205)) + "\r\n");
  for (int i = 0; i < 30; ++i) {
    Write("@X0" + std::string(1, "9ABCDE"[i % 6]) + "Line " + std::to_string(i) + " ");
    Write("@X3E" + std::string(10 + i, char(196)) + "@X07  \xb0\xb1\xb2\xdb  ....\r\n");
  }
  Write("\x1b[5;20H@X4Fboxed\x1b[6;20H@X4F\xc0\xc4\xc4\xc4\xd9\x1b[12;40H\x1b[1;32mgreen\x1b[0m\ttab\b\bbs");
  Write("\x1b[20;1H@X2E" + std::string(60, ' ') + "\x1b[20;3Hon green\x1b[K\x16\x08\x16\x05" "av");
}

class LineTest : public OutputTest {
 protected:
  // Runs the texts for one caller on a socket pair with the descriptor
  // driver; answers the bytes the caller got.
  std::string Caller(bool avatar, Cells& localScreen) {
    int sv[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    fcntl(sv[1], F_SETFL, O_NONBLOCK);
    SetUp();
    Session.AvatarMode = avatar;
    Session.CommType = 2;
    Session.LineIsDescriptor = 1;
    Session.ComPort = std::uint8_t(sv[0]);
    OpenComm();
    EXPECT_EQ(Session.CommError, 0);
    std::string got;
    auto drain = [&] {
      Comm.FlushOutput();
      char buf[65536];
      ssize_t n;
      while ((n = read(sv[1], buf, sizeof buf)) > 0) got.append(buf, std::size_t(n));
    };
    Screenful();
    drain();
    localScreen = LocalRows();
    Comm.ClosePort();
    InstallCommRoutines(CaptureRoutines());
    close(sv[0]);
    close(sv[1]);
    return got;
  }

  // The engine's own interpreter as the caller's terminal: the stream written
  // in local-only mode.
  Cells Replay(const std::string& stream, bool avatar) {
    SetUp();
    Session.LocalMode = 1;
    Session.OutputTargets = 1;
    Session.AvatarMode = avatar;
    for (std::size_t i = 0; i < stream.size(); i += 200) Write(std::string_view(stream).substr(i, 200));
    return LocalRows();
  }
};

TEST_F(LineTest, AnsiAndAvatarCallersSeeTheSameScreen) {
  Cells ansiLocal, avatarLocal;
  std::string ansi = Caller(false, ansiLocal);
  std::string avatar = Caller(true, avatarLocal);
  ASSERT_FALSE(ansi.empty());
  ASSERT_FALSE(avatar.empty());

  EXPECT_TRUE(SameScreen(ansiLocal, avatarLocal));
  EXPECT_TRUE(SameScreen(Replay(ansi, false), ansiLocal));
  EXPECT_TRUE(SameScreen(Replay(avatar, true), ansiLocal));

  SetUp();
  std::memcpy(ScreenCells, ansiLocal.data(), ansiLocal.size());
  VTermJudge judge;
  judge.Feed(ansi);
  EXPECT_TRUE(judge.MatchesLocalScreen());

  EXPECT_LT(avatar.size(), ansi.size());
}

}  // namespace
