// The local text screen: 80 x 25 cells of (character in code page 437,
// attribute), row after row; column c, row r at byte (r-1)*160 + (c-1)*2.
// The cell array is the truth; when the sysop has a terminal, it is mirrored
// there (platform/console/sysop_terminal.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kScreenCols = 80;
inline constexpr int kScreenRowsTotal = 25;
inline constexpr int kScreenBytes = kScreenCols * kScreenRowsTotal * 2;  // 4000

// The screen memory itself.
extern std::uint8_t ScreenCells[kScreenBytes];

void LocalWriteAt(std::uint8_t col, std::uint8_t row, std::string_view text, std::uint8_t attr);
void LocalClearScreen();
void LocalFillScreen(std::uint8_t ch, std::uint8_t attr);
void LocalScrollUp(std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2, std::uint16_t n);
void LocalWhereXY(std::uint8_t& col, std::uint8_t& row);
// The BIOS cursor shape (video function 01h): the start scan line in the high
// byte, the end line in the low byte; bit 13 hides the cursor. The mirror
// shows a hidden cursor as hidden, a shape that starts in the upper half of
// the cell as a block and any other as an underline.
inline constexpr std::uint16_t kCursorNormal = 0x0607;
inline constexpr std::uint16_t kCursorHidden = 0x2000;
void LocalSetCursorShape(std::uint16_t shape);
std::uint16_t LocalCursorShape();
std::string ScreenToColourText(const std::uint8_t* cells, std::uint8_t count);
// Writes the character ch with the local console's own rules (DOS function 02h):
// printable characters at the cursor, CR, LF, BS and BEL acted on.
void LocalConsoleChar(std::uint8_t ch);

// The BIOS cursor of page 0, 1-based, beside the screen memory.
struct LocalCursorState {
  std::uint8_t col = 1;
  std::uint8_t row = 1;
  std::uint16_t shape = kCursorNormal;
};
extern LocalCursorState LocalCursor;

// Moves the cursor, kept inside the screen. Inline: the output engine moves
// it after every piece of text.
inline void LocalGotoXY(std::uint8_t col, std::uint8_t row) {
  LocalCursor.col = col < 1 ? 1 : (col > kScreenCols ? kScreenCols : col);
  LocalCursor.row = row < 1 ? 1 : (row > kScreenRowsTotal ? kScreenRowsTotal : row);
}
