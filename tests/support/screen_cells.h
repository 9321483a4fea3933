// Reading the local screen's cells in tests.
#pragma once

#include <cstdint>
#include <string>

#include "platform/console/local_screen.h"

namespace test_support {

inline std::uint8_t ScreenChar(int col, int row) { return ScreenCells[(row - 1) * 160 + (col - 1) * 2]; }
inline std::uint8_t ScreenAttr(int col, int row) { return ScreenCells[(row - 1) * 160 + (col - 1) * 2 + 1]; }

// Text of the local screen from (col, row), count cells.
inline std::string ScreenText(int col, int row, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += static_cast<char>(ScreenChar(col + i, row));
  return s;
}

}  // namespace test_support
