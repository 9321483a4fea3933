// The caller's line engine on its own: looks at the input while a screen is
// still being put together in the output buffer.
#include "platform/comm/line_io.h"

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>

namespace {

class BufferedScreenLine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    LineAttach(line, fds[0], fds[0], false);
  }
  void TearDown() override {
    LineDetach(line);
    close(fds[0]);
    if (fds[1] >= 0) close(fds[1]);
  }
  // Asks `look` until it answers `want`, for a second at most.
  template <typename Look>
  bool Within(bool want, Look look) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < end)
      if (look() == want) return true;
    return false;
  }
  int fds[2] = {-1, -1};
  CallerLine line;
};

// A look that found the input quiet answers for the next few of the same
// screen; a key or a hang-up that comes meanwhile is still found while the
// screen waits in the buffer, and at once once it has gone out.
TEST_F(BufferedScreenLine, KeysAndHangUpsAreFoundWhileAScreenWaitsInTheBuffer) {
  LineSend(line, "the first part of a screen");
  const std::uint32_t writes = LineWriteCalls;
  EXPECT_FALSE(LineAvailable(line));
  ASSERT_EQ(write(fds[1], "k", 1), 1);
  EXPECT_TRUE(Within(true, [&] { return LineAvailable(line); }));
  EXPECT_EQ(LineWriteCalls, writes) << "found while the screen was still in the buffer";
  EXPECT_EQ(LineReceive(line), 'k');

  LineFlush(line);
  ASSERT_EQ(write(fds[1], "j", 1), 1);
  EXPECT_TRUE(LineAvailable(line)) << "nothing waits in the buffer: the look asks the kernel";
  EXPECT_EQ(LineReceive(line), 'j');

  LineSend(line, "the next screen");
  EXPECT_TRUE(LineUp(line));
  close(fds[1]);
  fds[1] = -1;
  EXPECT_TRUE(Within(false, [&] { return LineUp(line); }));
}

}  // namespace
