/*
 * Slides a row through the screen one step per frame; MoveCells blanks the row it leaves, and the
 * loops run in the direction of travel, so each step picks up the bar again.
 */
#include "platform/widgets/title_bar.h"

#include "platform/console/local_screen.h"
#include "platform/text/strings.h"
#include "platform/widgets/screen_helpers.h"

void TitleBarRise(std::string_view text, std::uint8_t attr) {
  LocalWriteAt(1, kScreenRowsTotal, CentreVisible(text, kScreenCols, ' '), attr);
  for (int y = kScreenRowsTotal; y >= 2; --y) {
    MoveCells(1, std::uint8_t(y), kScreenCols, 1, std::uint8_t(y - 1));
    WaitRetrace();
  }
}

void TitleBarFall() {
  for (int y = 1; y <= kScreenRowsTotal; ++y) {
    MoveCells(1, std::uint8_t(y), kScreenCols, 1, std::uint8_t(y + 1));
    WaitRetrace();
  }
}
