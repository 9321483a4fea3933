// The eight colours in the PC's order (bit 0 blue, bit 1 green, bit 2 red)
// and in ANSI's order (bit 0 red, bit 1 green, bit 2 blue). Swapping the red
// and blue bits is its own inverse, so one table turns either into the other.
// Used by the output encoder (to the caller and back from "m" sequences) and
// by the sysop terminal.
#pragma once

#include <cstdint>

inline constexpr std::uint8_t kPcAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// ANSI colour number (0-7) of the low three bits of a PC colour.
constexpr std::uint8_t AnsiColourOfPc(std::uint8_t pc) { return kPcAnsiColour[pc & 7]; }
// PC colour (0-7) of an ANSI colour number.
constexpr std::uint8_t PcColourOfAnsi(std::uint8_t ansi) { return kPcAnsiColour[ansi & 7]; }
