// The title bar of a full-screen program: a row that rises from the bottom
// of the screen to the top when the program starts and falls off the bottom
// when it ends, one frame of the screen per row.
#pragma once

#include <cstdint>
#include <string_view>

// Writes text centred in 80 columns of blanks on row 25, then moves that row
// up to row 1; every row it leaves is blank (character 0, attribute 0).
void TitleBarRise(std::string_view text, std::uint8_t attr);
// Moves every row of the screen down by one, 25 times, so that the bar on
// row 1 falls off the bottom.
void TitleBarFall();
