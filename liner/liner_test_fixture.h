// Shared set-up for the liner's unit tests: a fresh session whose caller's
// output is captured, a blank local screen, default settings, and a private
// directory for the door's data files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "kernel/output.h"
#include "kernel/session.h"
#include "liner/liner_state.h"
#include "platform/comm/comm_table.h"
#include "platform/console/local_screen.h"
#include "platform/files/paths.h"
#include "tests/support/capture_line.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/screen_cells.h"
#include "tests/support/session_reset.h"
#include "tests/support/whole_files.h"

namespace liner_test {

using test_support::CapturingRoutines;
using test_support::ScreenAttr;
using test_support::ScreenText;
using test_support::Sent;

using test_support::ReadBytes;
using test_support::WriteBytes;

class LinerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::ResetSession(CapturingRoutines());
    Session.LocalMode = 0;
    Sent.clear();
    ResetConfig(Config);
    scratch_ = std::make_unique<test_support::ScratchDir>("vlt");
    dir_ = scratch_->Path();
    ProgramFilesDir = dir_;
    ShowingTexts = true;
    ShowingPicture = false;
    LinesThisCall = 0;
  }
  void TearDown() override {
    scratch_.reset();
    ProgramFilesDir.clear();
    test_support::ResetSession();
  }
  std::string File(const std::string& name) const { return dir_ + "/" + name; }
  std::unique_ptr<test_support::ScratchDir> scratch_;
  std::string dir_;
};

}  // namespace liner_test
