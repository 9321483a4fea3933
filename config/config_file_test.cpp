/*
 * Tests the configuration record against real files in a scratch directory. The fixture writes and
 * reads raw bytes independently of LoadConfig and SaveConfig, so the layout on disk is checked as
 * well as the round trip. The last test also changes the global ProgramFilesDir and has to put it
 * back.
 */
#include "config/config_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files/paths.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/whole_files.h"

namespace {

class ConfigFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running without a directory.
    ASSERT_TRUE(scratch_.Made());
    dir_ = scratch_.Path();
    path_ = scratch_.File("VORLIN.CFG");
  }
  void Put(const std::vector<std::uint8_t>& bytes) { test_support::WriteBytes(path_, bytes); }
  std::vector<std::uint8_t> Get() { return test_support::ReadBytes(path_); }
  test_support::ScratchDir scratch_{"vcfg"};
  std::string dir_, path_;
};

TEST_F(ConfigFileTest, TenZeroBytesAreAValidConfiguration) {
  Put(std::vector<std::uint8_t>(10, 0));
  LinerConfig c;
  ASSERT_TRUE(LoadConfig(c, path_));
  std::uint8_t back[10];
  EncodeConfig(c, back);
  for (auto b : back) EXPECT_EQ(b, 0);
  EXPECT_FALSE(FlagSet(c.QuoteSigns));
}

TEST_F(ConfigFileTest, BytesMapToTheirFieldsInOrderAndAnyNonZeroFlagIsSet) {
  // The flags include 2, 255, 7 and 128, so a check for the value 1 or for the lowest bit alone
  // would fail.
  Put({0x1F, 5, 2, 255, 0, 1, 0, 7, 0, 128});
  LinerConfig c;
  ASSERT_TRUE(LoadConfig(c, path_));
  EXPECT_EQ(c.LineColor, 0x1F);
  EXPECT_EQ(c.MaxLineWrites, 5);
  EXPECT_TRUE(FlagSet(c.SeparateEditScreen));
  EXPECT_TRUE(FlagSet(c.FancyClear));
  EXPECT_FALSE(FlagSet(c.UseHandle));
  EXPECT_TRUE(FlagSet(c.TopTenEliteCase));
  EXPECT_FALSE(FlagSet(c.QuoteSigns));
  EXPECT_TRUE(FlagSet(c.AllowColorMacros));
  EXPECT_FALSE(FlagSet(c.CenterLiners));
  EXPECT_TRUE(FlagSet(c.AlternateLayout));
}

TEST_F(ConfigFileTest, AnyOtherSizeOrNoFileFailsTheDoorAndGivesTheEditorDefaults) {
  LinerConfig defaults;
  ResetConfig(defaults);
  std::uint8_t want[10];
  EncodeConfig(defaults, want);
  // Spells the defaults out as bytes, so a changed default or offset in kConfigFields shows up
  // here.
  EXPECT_EQ(std::vector<std::uint8_t>(want, want + 10), (std::vector<std::uint8_t>{7, 2, 1, 1, 1, 1, 1, 1, 1, 0}));
  // An empty file and the two sizes next to ten show that the length must match exactly.
  for (std::size_t size : {0u, 9u, 11u}) {
    Put(std::vector<std::uint8_t>(size, 0));
    LinerConfig c{};
    // 0x42 is neither zero nor the default 7, so a record that was cleared or reset can be told
    // from an untouched one.
    c.LineColor = 0x42;
    EXPECT_FALSE(LoadConfig(c, path_)) << size;
    EXPECT_EQ(c.LineColor, 0x42);  // the door's record is left alone
    EXPECT_FALSE(LoadConfigOrDefaults(c, path_));
    EXPECT_EQ(c.LineColor, 7);
    EXPECT_EQ(c.AlternateLayout, 0);
  }
  std::filesystem::remove(path_);
  LinerConfig c;
  EXPECT_FALSE(LoadConfig(c, path_));
}

TEST_F(ConfigFileTest, SaveReplacesAnyFileWithTheTenBytes) {
  // One byte too long and filled with 9s: without truncation the last 9 would remain and the
  // comparison below would fail.
  Put(std::vector<std::uint8_t>(11, 9));
  LinerConfig c;
  ResetConfig(c);
  // Differs from the default of 2, so reading 0 back proves that the value came from the file.
  c.MaxLineWrites = 0;
  ASSERT_TRUE(SaveConfig(c, path_));
  EXPECT_EQ(Get(), (std::vector<std::uint8_t>{7, 0, 1, 1, 1, 1, 1, 1, 1, 0}));
  LinerConfig back{};
  ASSERT_TRUE(LoadConfigOrDefaults(back, path_));
  EXPECT_EQ(back.MaxLineWrites, 0);
  // SaveConfig does not create a missing directory; it reports failure.
  EXPECT_FALSE(SaveConfig(c, dir_ + "/missing/VORLIN.CFG"));
}

// The editor and the door find VORLIN.CFG where the door finds its other files.
TEST_F(ConfigFileTest, TheFileSitsWithTheDoorsOtherFiles) {
  // With ProgramFilesDir still empty the program's own directory is used. ProgramDir() already
  // ends in a separator, while dir_ gets one when joined.
  EXPECT_EQ(ConfigFilePath(), ProgramDir() + "VORLIN.CFG");
  ProgramFilesDir = dir_;
  EXPECT_EQ(ConfigFilePath(), path_);
  EXPECT_EQ(ProgramFilePath("VORLIN.DAT"), dir_ + "/VORLIN.DAT");
  // The variable is global and would otherwise send later tests in this process to the scratch
  // directory.
  ProgramFilesDir.clear();
}

}  // namespace
