// `cmake --install <build> --prefix <door directory>`: a door directory that
// works, and one that a sysop has already set up keeps the sysop's files.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/scratch_dir.h"
#include "tests/support/whole_files.h"

namespace {

using test_support::ReadWholeFile;
using test_support::WriteWholeFile;

// Runs the build's real install step into a fresh scratch directory and compares the resulting
// files byte for byte. The fixture makes the directory, Install() fills it, and each test first
// plants whatever a sysop would already have there.
class DoorInstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.Made());
    door_ = scratch_.Path();
  }
  // Returns the shell's status, 0 on success. Only standard output is discarded, so cmake's errors
  // still reach the test log.
  int Install() const {
    return std::system(("cmake --install '" VORLIN_BINARY_DIR "' --prefix '" + door_ + "' >/dev/null").c_str());
  }
  test_support::ScratchDir scratch_{"vinst"};
  std::string door_;
};

TEST_F(DoorInstallTest, AnEmptyDirectoryBecomesADoorDirectory) {
  ASSERT_EQ(Install(), 0);
  for (const char* program : {"vorlin", "vorlincfg"}) {
    struct stat st {};
    ASSERT_EQ(stat((door_ + "/" + program).c_str(), &st), 0) << program;
    EXPECT_TRUE(st.st_mode & S_IXUSR) << program;
  }
  for (const char* art : {"VORLIN.ANS", "VOEDIT.ANS"})
    EXPECT_EQ(ReadWholeFile(door_ + "/" + art), ReadWholeFile(std::string(VORLIN_SOURCE_DIR "/art/") + art)) << art;
  // The length is given because the last byte is zero: without it the string would end after nine
  // bytes.
  EXPECT_EQ(ReadWholeFile(door_ + "/VORLIN.CFG"), std::string("\x07\x02\x01\x01\x01\x01\x01\x01\x01\x00", 10));
}

TEST_F(DoorInstallTest, TheSysopsScreensSettingsAndDataStay) {
  // Differs from the installed default in all ten bytes, so an overwrite cannot go unnoticed.
  const std::string cfg("\x0B\x00\x00\x00\x00\x00\x00\x00\x00\x01", 10);
  WriteWholeFile(door_ + "/vorlin.ans", "the sysop's own wall screen");  // any letter case counts
  WriteWholeFile(door_ + "/VORLIN.CFG", cfg);
  WriteWholeFile(door_ + "/VORLIN.DAT", "wall");
  ASSERT_EQ(Install(), 0);
  EXPECT_EQ(ReadWholeFile(door_ + "/vorlin.ans"), "the sysop's own wall screen");
  // Where letter case matters, a second copy could appear beside the sysop's file.
  EXPECT_FALSE(std::filesystem::exists(door_ + "/VORLIN.ANS"));
  EXPECT_EQ(ReadWholeFile(door_ + "/VOEDIT.ANS"), ReadWholeFile(VORLIN_SOURCE_DIR "/art/VOEDIT.ANS"));
  EXPECT_EQ(ReadWholeFile(door_ + "/VORLIN.CFG"), cfg);
  EXPECT_EQ(ReadWholeFile(door_ + "/VORLIN.DAT"), "wall");
}

}  // namespace
