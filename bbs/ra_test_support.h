// Shared set-up for the RemoteAccess tests: a fresh BBS directory (the "RA"
// setting) and a node directory that is the current directory, a clean
// session, and helpers to read back what the unit wrote.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bbs/ra_unit.h"
#include "kernel/session.h"
#include "platform/runtime/exit_chain.h"
#include "tests/support/scratch_dir.h"
#include "tools/ra_fixture.h"

// Gives each RemoteAccess test its own BBS and node directories and puts the process-wide state
// back to a known start. SetUp points RA at the empty BBS directory, makes the node directory
// current and runs RaInit. A test then places CONFIG.RA, LIMITS.RA and EXITINFO.BBS with WriteBbs
// and WriteCaller, runs the unit, and checks the bytes through Read and the offset helpers.
class RaTest : public ::testing::Test {
 protected:
  std::unique_ptr<test_support::ScratchDir> scratch_;
  std::filesystem::path Root, Bbs, NodeDir, OldCwd;

  void SetUp() override {
    scratch_ = std::make_unique<test_support::ScratchDir>("vorlin-ra");
    ASSERT_TRUE(scratch_->Made());
    Root = scratch_->Path();
    Bbs = Root / "bbs";
    NodeDir = Root / "node1";
    std::filesystem::create_directories(Bbs);
    std::filesystem::create_directories(NodeDir);
    OldCwd = std::filesystem::current_path();
    std::filesystem::current_path(NodeDir);
    setenv("RA", Bbs.c_str(), 1);
    unsetenv("RAHANDLE");
    Session = DoorSession{};
    Hooks = EventHooks{};
    RaInit();
    // RaInit has just set RaDir from RA, so this line must follow it; it stands in for RaStart,
    // which otherwise sets SemaphoreDir.
    SemaphoreDir = RaDir;
    ActivityPrefix.clear();
    ExitInfoPath.clear();
    RaErrorState = 0;
  }

  void TearDown() override {
    RemoveExitProc(RaExitHandler);
    // The process has to leave the node directory before the scratch directory that holds it is
    // released.
    std::filesystem::current_path(OldCwd);
    scratch_.reset();
  }

  std::string BbsFile(const char* name) const { return (Bbs / name).string(); }
  std::string NodeFile(const char* name) const { return (NodeDir / name).string(); }

  // The usual BBS: CONFIG.RA without a semaphore path, two limit levels and
  // a caller on node 1.
  void WriteBbs(const ConfigRaFixture& cfg = {}) {
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(WriteConfigRa(BbsFile("CONFIG.RA"), cfg));
    LimitsFixture low;
    low.Level = 10;
    low.MinutesPerDay = 30;
    low.DownloadLocal = 100;
    LimitsFixture mid;
    mid.Level = 100;
    mid.MinutesPerDay = 60;
    mid.DownloadLocal = 500;
    mid.MaxFileRatio = 5;
    mid.MaxByteRatio = 7;
    mid.RateLimits = {{2400, 240}, {31200, 3120}, {33600, 3360}};
    ASSERT_TRUE(WriteLimits(BbsFile("LIMITS.RA"), {low, mid}));
  }

  static ExitInfoFixture Caller() {
    ExitInfoFixture e;
    e.Name = "Anna Caller";
    e.Handle = "Annie";
    e.Location = "Lakeside";
    e.BirthDate = "03-04-75";
    e.SecurityLevel = 100;
    e.Elapsed = 15;
    e.WriteTime = "09:30";
    return e;
  }

  void WriteCaller(const ExitInfoFixture& e = Caller()) {
    ASSERT_TRUE(WriteExitInfo(NodeFile("EXITINFO.BBS"), e));
  }

  static std::vector<std::uint8_t> Read(const std::string& path) { return ReadFixtureFile(path); }

  static std::uint16_t WordAt(const std::vector<std::uint8_t>& b, std::size_t off) {
    return static_cast<std::uint16_t>(b[off] | (b[off + 1] << 8));
  }
  static std::uint32_t LongAt(const std::vector<std::uint8_t>& b, std::size_t off) {
    // The high word is widened before the shift, because a word of 0x8000 or more would overflow a
    // signed int when shifted by 16.
    return WordAt(b, off) | (static_cast<std::uint32_t>(WordAt(b, off + 2)) << 16);
  }
  // The byte at off is the length and the text follows it: 11 at 241 means the name fills 242 to
  // 252.
  static std::string StringAt(const std::vector<std::uint8_t>& b, std::size_t off) {
    return std::string(reinterpret_cast<const char*>(&b[off + 1]), b[off]);
  }
};
