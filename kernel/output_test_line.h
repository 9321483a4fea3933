// Test support for the output engine's tests: a caller's line that keeps
// everything sent to it, and a fixture with a remote ANSI session on it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "kernel/output.h"
#include "platform/comm/comm_table.h"
#include "platform/console/local_screen.h"
#include "tests/support/capture_line.h"
#include "tests/support/screen_cells.h"
#include "tests/support/session_reset.h"

inline std::string& SentBytes() { return test_support::Sent; }
inline const CommRoutines& CaptureRoutines() { return test_support::CapturingRoutines(); }

// The engine's own "@" interpreter, as it was before any macro language was
// installed (taken at start-up, when nothing has replaced it yet).
inline std::uint8_t (*const kPlainAtInterpreter)() = AtCodeInterpreter;

// The output tests' random numbers: the same sequence for a seed everywhere.
struct Lcg {
  std::uint32_t state;
  unsigned Next(unsigned n) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % n;
  }
};

// A remote ANSI session on the capturing line, screen blank, cursor at 1,1.
class OutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedAt_ = AtCodeInterpreter;
    AtCodeInterpreter = kPlainAtInterpreter;
    test_support::ResetSession(CaptureRoutines());
    Session.LocalMode = 0;
    Session.OutputTargets = 3;
    SentBytes().clear();
  }
  void TearDown() override {
    AtCodeInterpreter = savedAt_;
    test_support::ResetSession();
  }
  static std::string Sent() { return SentBytes(); }
  static void ClearSent() { SentBytes().clear(); }
  static std::uint8_t CharAt(int col, int row) { return test_support::ScreenChar(col, row); }
  static std::uint8_t AttrAt(int col, int row) { return test_support::ScreenAttr(col, row); }
  static std::string RowText(int row, int from = 1, int to = 80) {
    std::string s;
    for (int c = from; c <= to; ++c) s.push_back(char(CharAt(c, row)));
    return s;
  }

 private:
  std::uint8_t (*savedAt_)() = nullptr;
};
