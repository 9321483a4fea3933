#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <thread>

#include "platform/comm/comm_table.h"
#include "platform/comm/line_io.h"
#include "platform/comm/telnet.h"
#include "platform/files/clock.h"
#include "tests/support/tcp_loopback.h"

namespace {

using namespace telnet;

std::string B(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

const std::string kOffers = B({kIAC, kWILL, kOptEcho, kIAC, kWILL, kOptSga});

// Reads from fd until `count` bytes have come or nothing more arrives for a while.
std::string ReadSome(int fd, std::size_t count, int quietMs = 1000) {
  std::string got;
  while (got.size() < count) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, quietMs) <= 0) break;
    char buf[4096];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got;
}

void WriteAll(int fd, const std::string& s) {
  std::size_t done = 0;
  while (done < s.size()) {
    ssize_t n = write(fd, s.data() + done, s.size() - done);
    ASSERT_GT(n, 0);
    done += static_cast<std::size_t>(n);
  }
}

// Carrier loss is noticed within a tick or two of the peer going away.
bool CarrierGoneSoon(const CommRoutines& comm, int fd) {
  for (int i = 0; i < 3; ++i) {
    if (!comm.CarrierDetect()) return true;
    pollfd p{fd, POLLIN, 0};
    poll(&p, 1, 55);
  }
  return !comm.CarrierDetect();
}

// A caller on a real TCP connection over the loopback: `door` is the accepted
// socket given to the driver, `peer` the caller's end.
class TelnetLine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test_support::TcpLoopback(door, peer));
    ASSERT_LT(door, 256);
    ASSERT_TRUE(HandleRoutines.OpenPort(static_cast<std::uint8_t>(door), 0));
    ASSERT_EQ(ReadSome(peer, kOffers.size()), kOffers);
  }
  void TearDown() override {
    HandleRoutines.ClosePort();
    if (peer >= 0) close(peer);
    close(door);
  }
  // Everything the driver has for ReceiveChar right now, after the peer's bytes arrived.
  std::string Received(std::size_t count) {
    std::string got;
    for (int i = 0; i < 40 && got.size() < count; ++i) {
      while (got.size() < count && HandleRoutines.CharAvailable()) got.push_back(static_cast<char>(HandleRoutines.ReceiveChar()));
      if (got.size() < count) {
        pollfd p{door, POLLIN, 0};
        poll(&p, 1, 50);
      }
    }
    return got;
  }
  int door = -1;
  int peer = -1;
};

// A caller that vanishes without a close is found by the socket itself: idle
// 60 s, then 4 probes 15 s apart, and at most 2 minutes for unacknowledged
// output, so the node is free within about two minutes instead of never.
TEST_F(TelnetLine, AVanishedCallerIsFoundWithinMinutes) {
  auto option = [&](int level, int name) {
    int v = -1;
    socklen_t len = sizeof v;
    EXPECT_EQ(getsockopt(door, level, name, &v, &len), 0);
    return v;
  };
  EXPECT_EQ(option(SOL_SOCKET, SO_KEEPALIVE), 1);
  const int idle = option(IPPROTO_TCP, TCP_KEEPIDLE), interval = option(IPPROTO_TCP, TCP_KEEPINTVL),
            probes = option(IPPROTO_TCP, TCP_KEEPCNT);
  EXPECT_LE(idle + interval * probes, 180);
  EXPECT_GE(idle, 30);  // a quiet caller reading the wall is not probed every few seconds
  EXPECT_EQ(option(IPPROTO_TCP, TCP_USER_TIMEOUT), 120000);
}

TEST_F(TelnetLine, OutputReachesTheCallerWithIacDoubled) {
  HandleRoutines.SendString("Hello ");
  HandleRoutines.SendChar(0xFF);
  HandleRoutines.SendString(B({'!', 0xFF, 13, 10}));
  HandleRoutines.FlushOutput();
  EXPECT_EQ(ReadSome(peer, 13), B({'H', 'e', 'l', 'l', 'o', ' ', 0xFF, 0xFF, '!', 0xFF, 0xFF, 13, 10}));
}

TEST_F(TelnetLine, CommandsAndNegotiationNeverReachTheDoor) {
  const std::string stream =
      "a" + B({kIAC, kWILL, kOptNaws, kIAC, kSB, kOptNaws, 0, 80, 0, 24, kIAC, kSE}) + "b" +
      B({kIAC, kDO, kOptEcho, kIAC, kDO, kOptSga}) + "c\r\n" + B({'d', 13, 0}) + "e\r" + "f" + B({kIAC, kIAC});
  const std::string expected = "abc\rd\re\rf" + B({0xFF});
  WriteAll(peer, stream);
  EXPECT_EQ(Received(expected.size()), expected);
  EXPECT_FALSE(HandleRoutines.CharAvailable());
  // Only the refusal of NAWS is answered; the accepted offers need none.
  EXPECT_EQ(ReadSome(peer, 3), B({kIAC, kDONT, kOptNaws}));
  EXPECT_EQ(ReadSome(peer, 1, 100), "");
}

TEST_F(TelnetLine, StreamSplitAcrossReadsAtEveryByte) {
  const std::string stream = B({'x', kIAC, kSB, kOptNaws, 0, 80, kIAC, kSE, 13, 0, kIAC, kIAC, 13, 10, kIAC, kNOP, 'y'});
  const std::string expected = "x\r" + B({0xFF}) + "\ry";
  for (std::size_t cut = 1; cut < stream.size(); ++cut) {
    SCOPED_TRACE(cut);
    WriteAll(peer, stream.substr(0, cut));
    // Let the driver read exactly the first piece before the rest arrives.
    std::string got;
    for (int i = 0; i < 40; ++i) {
      while (HandleRoutines.CharAvailable()) got.push_back(static_cast<char>(HandleRoutines.ReceiveChar()));
      int pending = 0;
      ioctl(door, FIONREAD, &pending);
      if (pending == 0) break;
      pollfd p{door, POLLIN, 0};
      poll(&p, 1, 10);
    }
    WriteAll(peer, stream.substr(cut));
    got += Received(expected.size() - got.size());
    EXPECT_EQ(got, expected);
  }
}

TEST_F(TelnetLine, ClosingOrResettingIsCarrierLoss) {
  EXPECT_TRUE(HandleRoutines.CarrierDetect());
  close(peer);
  peer = -1;
  EXPECT_TRUE(CarrierGoneSoon(HandleRoutines, door));
  EXPECT_FALSE(HandleRoutines.CharAvailable());
  EXPECT_EQ(HandleRoutines.ReceiveChar(), 0);
  HandleRoutines.SendString("nobody there");  // must neither fail nor raise SIGPIPE
  HandleRoutines.FlushOutput();
  HandleRoutines.SendString("still nobody");
  HandleRoutines.FlushOutput();
  EXPECT_FALSE(HandleRoutines.CarrierDetect());
}

TEST_F(TelnetLine, ResetIsCarrierLoss) {
  linger lg{1, 0};
  setsockopt(peer, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
  close(peer);
  peer = -1;
  EXPECT_TRUE(CarrierGoneSoon(HandleRoutines, door));
}

TEST_F(TelnetLine, LoweringDtrEndsTheCallAfterTheLastOutput) {
  HandleRoutines.SendString("Bye");
  HandleRoutines.SetDtr(false);
  EXPECT_FALSE(HandleRoutines.CarrierDetect());
  EXPECT_EQ(ReadSome(peer, 100), "Bye");  // then end of file
  char c;
  EXPECT_EQ(read(peer, &c, 1), 0);
}

TEST_F(TelnetLine, ReopenAfterShellKeepsTheCallWithoutNewOffers) {
  HandleRoutines.ClosePort();
  int flags = fcntl(door, F_GETFD);
  EXPECT_EQ(flags & FD_CLOEXEC, 0) << "a program for the caller must be able to reach the line";
  ASSERT_TRUE(HandleRoutines.OpenPort(static_cast<std::uint8_t>(door), 0));
  EXPECT_TRUE(HandleRoutines.CarrierDetect());
  HandleRoutines.SendString("back");
  HandleRoutines.FlushOutput();
  EXPECT_EQ(ReadSome(peer, 4), "back");
}

TEST_F(TelnetLine, EchoLeavesBeforeTheDoorWaitsForTheNextKey) {
  // The caller answers only once it has seen the echo; without the flush in
  // the waiting receive this would stall until the peer gives up.
  std::thread caller([this] {
    std::string seen = ReadSome(peer, 1, 2000);
    WriteAll(peer, seen == "x" ? "y" : "n");
  });
  HandleRoutines.SendChar('x');
  EXPECT_EQ(HandleRoutines.ReceiveChar(), 'y');
  caller.join();
}

TEST_F(TelnetLine, BufferedOutputLeavesBeforeTheDoorSleeps) {
  HandleRoutines.SendChar('x');
  ReleaseTimeSlice();
  EXPECT_EQ(ReadSome(peer, 1), "x");
}

// Right after a wait that found the line quiet the key and carrier checks
// take its answer; a key or a hang-up that comes then wakes the next wait.
TEST_F(TelnetLine, KeyAndHangUpJustAfterAQuietWaitAreSeenAtTheNextWait) {
  ReleaseTimeSlice();
  ReleaseTimeSlice();  // nothing comes: this one ends at a tick boundary
  const std::uint32_t tick = Ticks();
  WriteAll(peer, "k");
  ReleaseTimeSlice();
  EXPECT_EQ(Ticks(), tick) << "the key woke the wait";
  ASSERT_TRUE(HandleRoutines.CharAvailable());
  EXPECT_EQ(HandleRoutines.ReceiveChar(), 'k');
  EXPECT_TRUE(HandleRoutines.CarrierDetect());

  ReleaseTimeSlice();
  close(peer);
  peer = -1;
  ReleaseTimeSlice();
  EXPECT_FALSE(HandleRoutines.CarrierDetect());
}

TEST_F(TelnetLine, FullScreenLeavesInAFewWrites) {
  std::string row(80, '#');
  std::uint32_t before = LineWriteCalls;
  for (int y = 0; y < 24; ++y) {
    HandleRoutines.SendString("\x1b[" + std::to_string(y + 1) + ";1H");
    for (char c : row) HandleRoutines.SendChar(static_cast<std::uint8_t>(c));
  }
  HandleRoutines.FlushOutput();
  EXPECT_LE(LineWriteCalls - before, 3u);
  std::string got = ReadSome(peer, 24 * 80, 1000);
  EXPECT_GE(got.size(), 24u * 80u);
}

// More than a buffer's worth in pieces of every size, IACs among them (also
// at the buffer's end): every byte arrives in order with each IAC doubled,
// the buffer written out whenever it is full.
TEST_F(TelnetLine, LongTextsArriveWholeWithEveryIacDoubled) {
  std::uint32_t state = 7;
  auto next = [&](std::uint32_t n) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % n;
  };
  std::string sent, expected;
  while (sent.size() < 3 * kLineOutSize) {
    std::string piece;
    for (std::uint32_t i = 0, n = 1 + next(700); i < n; ++i) {
      const char c = next(6) == 0 ? char(kIAC) : char(next(255));
      piece.push_back(c);
      expected.push_back(c);
      if (std::uint8_t(c) == kIAC) expected.push_back(c);
    }
    sent += piece;
    HandleRoutines.SendString(piece);
  }
  const std::uint32_t before = LineWriteCalls;
  HandleRoutines.FlushOutput();
  EXPECT_EQ(LineWriteCalls - before, 1u);  // the last part; the full buffers went out on the way
  EXPECT_EQ(ReadSome(peer, expected.size(), 2000), expected);
}

// A pseudo-terminal as the descriptor: bytes pass unchanged, in raw mode.
TEST(HandleLine, PseudoTerminalPassesBytesRawAndHangUpIsCarrierLoss) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  grantpt(master);
  unlockpt(master);
  int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  ASSERT_TRUE(HandleRoutines.OpenPort(static_cast<std::uint8_t>(slave), 0));
  EXPECT_TRUE(HandleRoutines.CarrierDetect());
  EXPECT_EQ(ReadSome(master, 1, 50), "") << "no telnet offers on a terminal";

  WriteAll(master, B({'a', 13, 0xFF, 3}));  // CR stays CR, Ctrl-C is a key
  std::string got;
  for (int i = 0; i < 40 && got.size() < 4; ++i) {
    if (HandleRoutines.CharAvailable()) got.push_back(static_cast<char>(HandleRoutines.ReceiveChar()));
    else { pollfd p{slave, POLLIN, 0}; poll(&p, 1, 20); }
  }
  EXPECT_EQ(got, B({'a', 13, 0xFF, 3}));
  HandleRoutines.SendString(B({'x', 0xFF, 10}));
  HandleRoutines.FlushOutput();
  EXPECT_EQ(ReadSome(master, 3), B({'x', 0xFF, 10}));

  close(master);
  EXPECT_TRUE(CarrierGoneSoon(HandleRoutines, slave));
  HandleRoutines.ClosePort();
  close(slave);
}

TEST(HandleLine, ClosedDescriptorDoesNotOpen) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  close(fds[1]);
  EXPECT_FALSE(HandleRoutines.OpenPort(static_cast<std::uint8_t>(fds[0]), 0));
}

}  // namespace
