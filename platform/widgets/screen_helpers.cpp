/*
 * Works directly on ScreenCells, two bytes a cell with the character first and the attribute
 * second, and paces animation frames. SetAttrRun and MoveCells turn a position into a byte offset
 * and check each cell before touching it, so a run may start or end outside the screen.
 * WaitRetrace keeps its own clock between calls.
 */
#include "platform/widgets/screen_helpers.h"

#include <cerrno>
#include <ctime>

#include "platform/console/local_screen.h"
#include "platform/console/sysop_terminal.h"
#include "platform/runtime/signals.h"

namespace {

constexpr long long kFrameNanos = 1000000000LL / 60;

int CellOffset(int col, int row) { return (row - 1) * kScreenCols * 2 + (col - 1) * 2; }

// The attribute byte at offset + 1 must fit too.
bool OnScreen(int offset) { return offset >= 0 && offset + 1 < kScreenBytes; }

}  // namespace

void WaitRetrace() {
  if (!SysopTerminalActive()) return;
  SysopTerminalRefresh();
  // Frames follow each other a sixtieth of a second apart; the first after a
  // pause (the screen waited for a key) goes out at once.
  static long long lastFrame = 0;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  long long at = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
  long long next = lastFrame + kFrameNanos;
  if (next <= at) {
    lastFrame = at;
    return;
  }
  // Counts from the previous deadline rather than from now, so drawing time does not add up over
  // an animation.
  lastFrame = next;
  // An absolute deadline: a sleep cut short by a signal resumes towards the same moment.
  timespec until{static_cast<time_t>(next / 1000000000LL), static_cast<long>(next % 1000000000LL)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) CheckTermination();
  CheckTermination();
}

void SetAttrRun(std::uint8_t col, std::uint8_t row, std::uint8_t count, std::uint8_t attr) {
  int o = CellOffset(col, row);
  for (int i = 0; i < count; ++i, o += 2)
    if (OnScreen(o)) ScreenCells[o + 1] = attr;
}

void MoveCells(std::uint8_t srcCol, std::uint8_t srcRow, std::uint8_t count, std::uint8_t dstCol,
               std::uint8_t dstRow) {
  int from = CellOffset(srcCol, srcRow), to = CellOffset(dstCol, dstRow);
  for (int i = 0; i < count; ++i) {
    int s = from + i * 2, d = to + i * 2;
    if (!OnScreen(d)) continue;  // moved off the screen: gone
    ScreenCells[d] = OnScreen(s) ? ScreenCells[s] : 0;
    ScreenCells[d + 1] = OnScreen(s) ? ScreenCells[s + 1] : 0;
  }
  // A second pass, so blanking waits until the copy is complete.
  for (int i = 0; i < count; ++i) {
    int s = from + i * 2;
    if (OnScreen(s)) ScreenCells[s] = ScreenCells[s + 1] = 0;
  }
}

void CursorOn() { LocalSetCursorShape(kCursorNormal); }

void CursorOff() { LocalSetCursorShape(kCursorHidden); }
