// Framed windows on the text screen: a frame in one of the four styles of
// platform/console/frame_pieces.h, an optional shadow, an optional growing
// animation, and the cells under the window saved so that closing it puts
// the screen back cell for cell. Windows are closed in the reverse order of
// opening, since each restores what it covered.
#pragma once

#include <cstdint>

#include "platform/console/local_screen.h"

// The record lives with its owner (a program's window, a pick list), so
// opening a window needs no memory and cannot fail.
struct TextWindow {
  std::uint8_t Left = 0;    // column of the left frame edge
  std::uint8_t Top = 0;     // row of the top frame edge
  std::uint8_t Right = 0;   // column of the right frame edge
  std::uint8_t Bottom = 0;  // row of the bottom frame edge
  std::uint8_t Style = 0;   // frame style 0 to 3
  std::uint8_t Attr = 0;    // frame and interior
  bool Shadow = false;
  bool Grow = false;
  bool Open = false;
  // The cells under the window and its shadow, (Left, Top) to (Right + 2,
  // Bottom + 1) cut at the screen's edges, row after row.
  std::uint8_t Saved[kScreenBytes] = {};
};

// Saves the cells under the window, then draws it (growing from the centre
// when asked, one frame of the screen per step) and its shadow. The edges
// are kept on the screen and in order; a window is at least three rows tall.
void OpenWindow(TextWindow& w, std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom,
                std::uint8_t attr, std::uint8_t style, bool shadow, bool grow);
// Puts the saved cells back; nothing when the window is not open.
void CloseWindow(TextWindow& w);
// A frame at (l, t) - (r, b) in a style, its inside cleared, every cell in attr.
void DrawFrame(std::uint8_t l, std::uint8_t t, std::uint8_t r, std::uint8_t b, std::uint8_t style,
               std::uint8_t attr);
