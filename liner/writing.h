// Main-menu "Y": whether the caller may write (twit list, per-run limit),
// the two editors (a separate screen or the last row of the wall), and the
// storing and counting of the line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

void WriteLine();

// The text without its "@X" colour codes (for AllowColorMacros clear): every
// "@X" goes with the two characters after it, or with what is left of the text.
std::string RemoveColourCodes(std::string_view text);

// The second message line of the limit screen for a limit of `maxLineWrites`.
std::string LimitMessageLine(std::uint8_t maxLineWrites);

// The twit screen and the limit screen: saved screen, a framed message,
// PressEnter, screen restored.
void ShowTwitScreen();
void ShowLimitScreen();
