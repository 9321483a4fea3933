// The local text screen: the cell array, the cursor kept beside it, scrolling
// and the conversion of cells back into colour-coded text. Writes never reach
// past the 4000 bytes of screen memory, whatever position a caller names.
#include "platform/console/local_screen.h"

#include <cstring>

#include "platform/console/sysop_terminal.h"
#include "platform/runtime/exit_chain.h"

std::uint8_t ScreenCells[kScreenBytes];
LocalCursorState LocalCursor;

namespace {

int CellOffset(int col, int row) { return (row - 1) * kScreenCols * 2 + (col - 1) * 2; }

char HexDigit(int v) { return "0123456789ABCDEF"[v & 15]; }

// Rows 1 to 25 up by one; the new bottom row is blanks in attr.
void ScrollWholeScreen(std::uint8_t attr) {
  std::memmove(ScreenCells, ScreenCells + kScreenCols * 2, kScreenBytes - kScreenCols * 2);
  for (int c = 1; c <= kScreenCols; ++c) {
    int o = CellOffset(c, kScreenRowsTotal);
    ScreenCells[o] = ' ';
    ScreenCells[o + 1] = attr;
  }
}

// One line down; at the bottom row the screen scrolls, as the BIOS teletype does.
void ConsoleLineFeed() {
  if (LocalCursor.row < kScreenRowsTotal) {
    ++LocalCursor.row;
    return;
  }
  ScrollWholeScreen(ScreenCells[CellOffset(LocalCursor.col, LocalCursor.row) + 1]);
}

// A glyph at the cursor, keeping the cell's attribute, and the cursor on.
void ConsolePutGlyph(std::uint8_t ch) {
  ScreenCells[CellOffset(LocalCursor.col, LocalCursor.row)] = ch;
  if (LocalCursor.col < kScreenCols) {
    ++LocalCursor.col;
    return;
  }
  LocalCursor.col = 1;
  ConsoleLineFeed();
}

// A fatal error report stands on a cleared screen, the cursor at the top.
void ClearForFatalReport() {
  LocalClearScreen();
  LocalGotoXY(1, 1);
}

// The screen exists from the program's start, so it registers at once.
const bool RegisteredForFatalReport = (BeforeFatalReport = ClearForFatalReport, true);

}  // namespace

void LocalWriteAt(std::uint8_t col, std::uint8_t row, std::string_view text, std::uint8_t attr) {
  // Column or row 0 would lie before the screen memory: take them as 1.
  int offset = CellOffset(col ? col : 1, row ? row : 1);
  if (offset >= kScreenBytes) return;
  std::size_t room = static_cast<std::size_t>(kScreenBytes - offset) / 2;
  std::size_t n = text.size() < room ? text.size() : room;
  std::uint8_t* cell = ScreenCells + offset;
  const char* from = text.data();
  for (std::size_t i = 0; i < n; ++i) {
    cell[2 * i] = static_cast<std::uint8_t>(from[i]);
    cell[2 * i + 1] = attr;
  }
}

void LocalClearScreen() { LocalFillScreen(0, 0x07); }

void LocalFillScreen(std::uint8_t ch, std::uint8_t attr) {
  for (int i = 0; i < kScreenBytes; i += 2) {
    ScreenCells[i] = ch;
    ScreenCells[i + 1] = attr;
  }
}

void LocalScrollUp(std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2, std::uint16_t n) {
  if (y2 < y1 || x2 < x1) return;
  int height = y2 - y1 + 1;
  int width = x2 - x1 + 1;
  if (n >= height) return;
  // Corners outside the screen are cut to it, so no copy leaves the screen memory.
  int left = x1 < 1 ? 1 : x1;
  int right = x2 > kScreenCols ? kScreenCols : x2;
  if (left > right) return;
  width = right - left + 1;
  for (int r = y1; r < y1 + height - n; ++r) {
    int from = r + n;
    if (r < 1 || from > kScreenRowsTotal) continue;
    std::memmove(ScreenCells + CellOffset(left, r), ScreenCells + CellOffset(left, from),
                 static_cast<std::size_t>(width) * 2);
  }
}

void LocalWhereXY(std::uint8_t& col, std::uint8_t& row) {
  col = LocalCursor.col;
  row = LocalCursor.row;
}

void LocalSetCursorShape(std::uint16_t shape) { LocalCursor.shape = shape; }

std::uint16_t LocalCursorShape() { return LocalCursor.shape; }

std::string ScreenToColourText(const std::uint8_t* cells, std::uint8_t count) {
  std::string result;
  std::uint8_t current = 0x80;
  for (int i = 0; i < count; ++i) {
    std::uint8_t ch = cells[i * 2];
    std::uint8_t attr = cells[i * 2 + 1];
    if (ch == 0 || ch == 0xFF || attr == 0) ch = ' ';
    // A blank on the background already in force looks the same whatever its
    // foreground, so it needs no colour code.
    bool sameLookingBlank = ch == ' ' && (attr >> 4) == (current >> 4);
    if (attr != current && !sameLookingBlank) {
      result += "@X";
      result += HexDigit(attr >> 4);
      result += HexDigit(attr);
      current = attr;
    }
    result += static_cast<char>(ch);
    if (result.size() >= 250) break;
  }
  return result;
}

void LocalConsoleChar(std::uint8_t ch) {
  switch (ch) {
    case 7:  // BEL: the sysop hears it, nothing is drawn
      SysopTerminalBeep();
      return;
    case 8:  // BS: one column back, nothing erased
      if (LocalCursor.col > 1) --LocalCursor.col;
      return;
    case 9:  // TAB: blanks up to the next multiple of eight columns
      do ConsolePutGlyph(' ');
      while (LocalCursor.col % 8 != 1);
      return;
    case 10:  // LF: the next row, scrolling at the bottom
      ConsoleLineFeed();
      return;
    case 13:  // CR: back to column 1
      LocalCursor.col = 1;
      return;
    default:
      ConsolePutGlyph(ch);
  }
}
