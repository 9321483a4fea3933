// Shared set-up for the macro language tests: a fresh session with remote
// output captured through a comm routine table, a clear local screen, and the
// kernel's macro lists registered.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "kernel/input.h"
#include "kernel/macro_registry.h"
#include "kernel/macros.h"
#include "kernel/output.h"
#include "kernel/session.h"
#include "platform/comm/comm_table.h"
#include "platform/console/local_screen.h"
#include "tests/support/capture_line.h"
#include "tests/support/screen_cells.h"
#include "tests/support/session_reset.h"

namespace macro_test {

using test_support::CapturingRoutines;
using test_support::PurgeCount;
using test_support::ScreenAttr;
using test_support::ScreenText;
using test_support::Sent;

// Whether the text stands anywhere on one row of the local screen.
inline bool OnScreen(const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    if (ScreenText(1, row, 80).find(text) != std::string::npos) return true;
  return false;
}

class MacroTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::ResetSession(CapturingRoutines());
    Session.LocalMode = 0;
    Session.UserName = "Bob";
    ClearMacroRegistry();
    MacrosInit();
    RegisterKernelMacros();
    GotoXYColour(1, 1, 7);
    Sent.clear();
    PurgeCount = 0;
  }
  void TearDown() override { test_support::ResetSession(); }
};

}  // namespace macro_test
