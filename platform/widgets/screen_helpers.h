// Cell-level helpers of the editor's widgets: attribute runs, moving cells,
// the cursor's look and the wait for the next frame of the screen.
//
// Positions are 1-based columns and rows of the 80 x 25 screen; a run of
// cells goes on into the next row, as the screen memory does. Cells outside
// the screen are neither read nor written.
#pragma once

#include <cstdint>

// One frame of the sysop's terminal (the PC waited for the end of a
// vertical retrace): what changed is sent, then the program sleeps until a
// sixtieth of a second has passed since the frame before, so an animation
// runs at 60 steps a second and never spins, while the first frame after a
// pause goes out at once. Without a terminal there is nothing to pace and it
// returns at once, as the PC did on a monochrome adapter.
void WaitRetrace();
// The attribute of count cells from (col, row), characters unchanged.
void SetAttrRun(std::uint8_t col, std::uint8_t row, std::uint8_t count, std::uint8_t attr);
// Copies count cells to (dstCol, dstRow), then sets the source cells to
// character 0, attribute 0. The two runs must not overlap.
void MoveCells(std::uint8_t srcCol, std::uint8_t srcRow, std::uint8_t count, std::uint8_t dstCol,
               std::uint8_t dstRow);
// The normal cursor (scan lines 6 to 7), and none.
void CursorOn();
void CursorOff();

// Cursor shapes of the field editor: insert (lines 14 to 15) and overwrite (0 to 15).
inline constexpr std::uint16_t kCursorInsert = 0x0E0F;
inline constexpr std::uint16_t kCursorOverwrite = 0x000F;
