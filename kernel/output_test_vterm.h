// Test support: the terminal judge (tests/support/terminal_judge.h) set
// against the local screen, as an ANSI caller sees what the door drew.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "platform/console/local_screen.h"
#include "tests/support/terminal_judge.h"

class VTermJudge : public test_support::TerminalJudge {
 public:
  // What a code page 437 caller receives.
  void Feed(std::string_view cp437) { FeedCp437(cp437); }

  // Every cell of rows 1-24: the character, and its colours (only the
  // background for a blank, whose foreground nobody sees).
  ::testing::AssertionResult MatchesLocalScreen() const {
    for (int row = 1; row <= 24; ++row) {
      for (int col = 1; col <= 80; ++col) {
        std::uint8_t ch = ScreenCells[(row - 1) * 160 + (col - 1) * 2];
        std::uint8_t attr = ScreenCells[(row - 1) * 160 + (col - 1) * 2 + 1];
        std::uint32_t want = (ch == 0 || ch == ' ') ? ' ' : test_support::Cp437Glyph(ch);
        std::uint32_t got = Glyph(col, row);
        if (want != got)
          return ::testing::AssertionFailure() << "char at " << col << "," << row << ": local code point " << want
                                               << ", terminal " << got;
        if ((attr >> 4) != Background(col, row))
          return ::testing::AssertionFailure() << "background at " << col << "," << row << ": local "
                                               << (attr >> 4) << ", terminal " << Background(col, row);
        if (want == ' ') continue;
        if ((attr & 15) != Foreground(col, row))
          return ::testing::AssertionFailure() << "foreground at " << col << "," << row << ": local "
                                               << (attr & 15) << ", terminal " << Foreground(col, row);
      }
    }
    return ::testing::AssertionSuccess();
  }
};
