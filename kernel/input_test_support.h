// Shared set-up for the input, timer, event and snapshot tests: a fresh
// session whose caller is one end of a socket pair driven by the descriptor
// driver (the test holds the other end, as the caller's terminal), a clear
// local screen and an empty pushed-back ring.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "kernel/input.h"
#include "kernel/macro_registry.h"
#include "kernel/macros.h"
#include "kernel/output.h"
#include "kernel/session.h"
#include "kernel/snapshots.h"
#include "platform/comm/comm_table.h"
#include "platform/console/keyboard.h"
#include "platform/console/local_screen.h"
#include "tests/support/screen_cells.h"
#include "tests/support/session_reset.h"

namespace input_test {

inline int CallCount(int& counter) { return ++counter; }

class CallerLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::ResetSession();
    ClearMacroRegistry();
    MacrosInit();
    RegisterKernelMacros();
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    door_ = fds[0];
    caller_ = fds[1];
    InstallCommRoutines(HandleRoutines);
    ASSERT_TRUE(Comm.OpenPort(static_cast<std::uint8_t>(door_), 0));
    Session.LocalMode = 0;
    Session.ComPort = static_cast<std::uint8_t>(door_);
    Session.HaltOnCarrierLoss = 0;
    Session.LastTick = 0;
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    snapshotDir_ = std::filesystem::temp_directory_path() /
                   ("vorlin_h5a_" + std::to_string(getpid()) + "_" + name);
    std::filesystem::remove_all(snapshotDir_);
    std::filesystem::create_directories(snapshotDir_);
    Session.SnapshotDir = snapshotDir_.string() + "/";
    Session.HomeDir = Session.SnapshotDir.view();
    Session.DisplayFilesDir = Session.SnapshotDir.view();
    Session.TextFilesDir = Session.SnapshotDir.view();
    LocalClearScreen();
    GotoXYColour(1, 1, 7);
    Received();
  }

  void TearDown() override {
    Comm.ClosePort();
    if (caller_ >= 0) close(caller_);
    close(door_);
    test_support::ResetSession();
    std::filesystem::remove_all(snapshotDir_);
  }

  // The caller types: bytes arrive on the line.
  void Type(std::string_view bytes) {
    ASSERT_EQ(write(caller_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Bytes that arrive after a pause, while the door is reading.
  std::thread TypeLater(std::string bytes, int milliseconds) {
    return std::thread([this, bytes, milliseconds] {
      std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
      (void)!write(caller_, bytes.data(), bytes.size());
    });
  }
  // Everything the door has sent the caller since the last call.
  std::string Received() {
    Comm.FlushOutput();
    std::string all;
    char buf[4096];
    for (;;) {
      pollfd p{caller_, POLLIN, 0};
      if (poll(&p, 1, 0) <= 0) break;
      ssize_t n = read(caller_, buf, sizeof buf);
      if (n <= 0) break;
      all.append(buf, static_cast<std::size_t>(n));
    }
    return all;
  }
  // The caller hangs up.
  void CallerHangsUp() {
    close(caller_);
    caller_ = -1;
  }

  int door_ = -1;
  int caller_ = -1;
  std::filesystem::path snapshotDir_;
};

using test_support::ScreenAttr;
using test_support::ScreenText;

}  // namespace input_test
