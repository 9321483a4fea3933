// A stored line going out: its packet, the serial, the post command in the
// background, and the failures the sysop is told of.
#include "liner/net_post.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "liner/liner_test_fixture.h"
#include "liner/net_settings.h"
#include "liner/net_test_support.h"
#include "platform/runtime/sysop_log.h"

namespace liner_test {
namespace {

// Each test gets its own packet directory and log file. UseTestNetwork forgets the told problems
// first, so a message told in one test is not held back in the next.
class NetPostTest : public LinerTest {
 protected:
  void SetUp() override {
    LinerTest::SetUp();
    UseTestNetwork(dir_);
    Net.Jam = File("wall");
    Net.Packets = File("packets");
    // WritePacketFile creates files but no directory: without this, its open would fail and
    // NetPostLine would answer an empty path.
    std::filesystem::create_directory(Net.Packets);
  }
  // A reporter process keeps its own copy of the log path, so one still running could write there
  // after the test. All are collected before the settings and the fixture go.
  void TearDown() override {
    while (ReapPostCommands() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EndTestNetwork();
    LinerTest::TearDown();
  }
  std::string Log() { return test_support::ReadWholeFile(File("VORLIN.LOG")); }
  // The log once every post command started so far has ended.
  std::string LogAfterCommands() {
    // Waits at most 1000 times 5 ms, about five seconds. A reporter writes its last line before it
    // exits, so once it is collected the log is whole. Collecting it also sets PostFailureTold in
    // this process, which the second post of a failing command depends on.
    for (int i = 0; i < 1000 && ReapPostCommands() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return Log();
  }
};

TEST_F(NetPostTest, EachLineIsOneCompletePacketUnderANewSerial) {
  const std::string first = NetPostLine("hello", "Alice");
  const std::string second = NetPostLine("again", "Alice");
  ASSERT_NE(first, "");
  ASSERT_NE(second, "");
  EXPECT_NE(first, second);
  int packets = 0;
  for (const auto& e : std::filesystem::directory_iterator(Net.Packets)) {
    EXPECT_EQ(e.path().extension(), ".pkt");  // no temporary file left
    EXPECT_EQ(e.path().stem().string().size(), 8u);
    ++packets;
  }
  EXPECT_EQ(packets, 2);
  const std::string bytes = test_support::ReadWholeFile(second);
  const std::string serial = std::filesystem::path(second).stem().string();
  // The message carries its serial as the same eight hex digits that name the packet file.
  EXPECT_NE(bytes.find("\x01MSGID: 21:1/100 " + serial + "\r"), std::string::npos);
  EXPECT_NE(bytes.find("\ragain\r"), std::string::npos);
  // The serial is kept: never below the clock, always above the last one.
  std::uint32_t next = 0;
  ASSERT_TRUE(NextNetSerial(next));
  // Posts within one second still get separate serials: with the clock at 1000 they get 1000 and
  // 1001, and this call gets 1002 as long as the clock has not passed that.
  EXPECT_EQ(next, std::stoul(serial, nullptr, 16) + 1);
  EXPECT_GE(next, static_cast<std::uint32_t>(std::time(nullptr)));
}

TEST_F(NetPostTest, TheCommandsOutputAndFailureGoToTheSysopsLog) {
  // The packet has its final name, and its temporary one is gone, before the command starts, so ls
  // counts exactly one file. Both output streams of the shell lead into the reporter's pipe.
  Net.Post = "echo tossed $(ls " + Net.Packets + " | wc -l); echo oops >&2; exit 3";
  ASSERT_NE(NetPostLine("one", "Alice"), "");
  std::string log = LogAfterCommands();
  EXPECT_NE(log.find("vorlin: post: tossed 1"), std::string::npos) << log;
  EXPECT_NE(log.find("vorlin: post: oops"), std::string::npos) << log;
  EXPECT_NE(log.find("vorlin: the post command failed (exit status 3); its packets wait for the next toss"),
            std::string::npos)
      << log;
  // Failing again in the same run: its output, not the failure again.
  ASSERT_NE(NetPostLine("two", "Alice"), "");
  log = LogAfterCommands();
  EXPECT_NE(log.find("tossed 2"), std::string::npos) << log;
  // First and last match at the same place mean the word stands in the log once.
  EXPECT_EQ(log.find("failed"), log.rfind("failed")) << log;
}

TEST_F(NetPostTest, APacketDirectoryThatTakesNoFileIsToldOnce) {
  Net.Packets = File("not-a-directory");
  // A plain file where the directory should be makes open fail with ENOTDIR, whatever rights the
  // test runs with.
  test_support::WriteWholeFile(Net.Packets, "");
  EXPECT_EQ(NetPostLine("one", "Alice"), "");
  EXPECT_EQ(NetPostLine("two", "Alice"), "");
  const std::string log = Log();
  EXPECT_NE(log.find("not-a-directory: no packet written (Not a directory); lines are not sent to VORLIN_WALL"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("no packet written"), log.rfind("no packet written"));
}

// NetPostLine returns before it takes a serial or builds a packet.
TEST_F(NetPostTest, NothingGoesOutWithTheNetworkOff) {
  Net.On = false;
  EXPECT_EQ(NetPostLine("one", "Alice"), "");
  EXPECT_TRUE(std::filesystem::is_empty(Net.Packets));
}

}  // namespace
}  // namespace liner_test
