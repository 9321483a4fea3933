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

namespace macro_test {

inline std::string Sent;      // everything sent to the caller
inline int PurgeCount = 0;    // PurgeOutput calls

inline bool Carrier() { return true; }
inline void CaptureChar(std::uint8_t ch) { Sent += static_cast<char>(ch); }
inline void CaptureString(std::string_view s) { Sent += s; }
inline void CountPurge() { ++PurgeCount; }

inline CommRoutines CapturingRoutines() {
  CommRoutines r = NoCommRoutines;
  r.CarrierDetect = Carrier;
  r.SendChar = CaptureChar;
  r.SendString = CaptureString;
  r.PurgeOutput = CountPurge;
  return r;
}

// Text of the local screen from (col, row), count cells.
inline std::string ScreenText(int col, int row, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += static_cast<char>(ScreenCells[(row - 1) * 160 + (col - 1 + i) * 2]);
  return s;
}

inline std::uint8_t ScreenAttr(int col, int row) { return ScreenCells[(row - 1) * 160 + (col - 1) * 2 + 1]; }

// Whether the text stands anywhere on one row of the local screen.
inline bool OnScreen(const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    if (ScreenText(1, row, 80).find(text) != std::string::npos) return true;
  return false;
}

class MacroTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Session = DoorSession{};
    Hooks = EventHooks{};
    Session.LocalMode = 0;
    Session.UserName = "Bob";
    InstallCommRoutines(CapturingRoutines());
    ClearPushedBackKeys();
    ClearMacroRegistry();
    MacrosInit();
    RegisterKernelMacros();
    LocalFillScreen(' ', 7);
    GotoXYColour(1, 1, 7);
    Sent.clear();
    PurgeCount = 0;
  }
  void TearDown() override {
    InstallCommRoutines(NoCommRoutines);
    Session = DoorSession{};
    Hooks = EventHooks{};
  }
};

}  // namespace macro_test
