// The frame styles of the text screen's windows, in code page 437. Each style
// has nine pieces: the three of the top row, the three of a middle row and
// the three of the bottom row, left to right (the middle one of a middle row
// fills the inside). The door's pop-up windows and the editor's windows both
// draw their frames from this one table.
#pragma once

#include <cstdint>

enum FramePiece : std::uint8_t {
  kFrameTopLeft,
  kFrameTop,
  kFrameTopRight,
  kFrameLeft,
  kFrameInside,
  kFrameRight,
  kFrameBottomLeft,
  kFrameBottom,
  kFrameBottomRight,
  kFramePieceCount,
};

inline constexpr int kFrameStyleCount = 4;

inline constexpr std::uint8_t kFramePieces[kFrameStyleCount][kFramePieceCount] = {
    {32, 32, 32, 32, 32, 32, 32, 32, 32},          // 0: blanks
    {218, 196, 191, 179, 32, 179, 192, 196, 217},  // 1: single line  ┌─┐ │ │ └─┘
    {201, 205, 187, 186, 32, 186, 200, 205, 188},  // 2: double line  ╔═╗ ║ ║ ╚═╝
    {254, 196, 254, 179, 32, 179, 254, 196, 254},  // 3: squares in the corners ■─■ │ │ ■─■
};
