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
#include "tests/support/screen_cells.h"

namespace liner_test {

using test_support::CapturingRoutines;
using test_support::ScreenAttr;
using test_support::ScreenText;
using test_support::Sent;

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class LinerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Session = DoorSession{};
    Hooks = EventHooks{};
    Session.LocalMode = 0;
    InstallCommRoutines(CapturingRoutines());
    LocalFillScreen(' ', 7);
    LocalGotoXY(1, 1);
    Session.CursorX = 1;
    Session.CursorY = 1;
    Session.CurrentColour = 7;
    Sent.clear();
    ResetConfig(Config);
    char tmpl[] = "/tmp/vlt-XXXXXX";
    dir_ = mkdtemp(tmpl);
    ProgramFilesDir = dir_;
    ShowingTexts = true;
    ShowingPicture = false;
    LinesThisCall = 0;
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    ProgramFilesDir.clear();
    InstallCommRoutines(NoCommRoutines);
    Session = DoorSession{};
    Hooks = EventHooks{};
  }
  std::string File(const std::string& name) const { return dir_ + "/" + name; }
  std::string dir_;
};

}  // namespace liner_test
