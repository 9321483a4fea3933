// A caller's text as the caller's terminal shows it, in pieces of one colour:
// its "@X" codes change the colour, every other byte is a character (a byte
// that would act on a terminal shows as the door's stand-in). The wall tools
// print, export and draw from these pieces, so the sysop's listing, the JSON
// and the web page agree with what the door writes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ColourRun {
  std::uint8_t Attr = 7;  // PC text attribute: foreground, background, blink
  std::string Text;       // code page 437 characters, never a control byte
};

// Splits `text` into runs, starting in `startAttr`. Runs of the same colour
// are joined and empty ones dropped.
std::vector<ColourRun> CallerColourRuns(std::string_view text, std::uint8_t startAttr);
// The characters the caller sees, without the colour codes.
std::string CallerPlainText(std::string_view text);
// The text as typed, colour codes included, with acting bytes replaced.
std::string CallerTypedText(std::string_view text);

// Code page 437 text as UTF-8 (the PC's glyphs): always valid UTF-8.
std::string Cp437AsUtf8(std::string_view cp437);
// "#RRGGBB" of one of the sixteen PC colours (0-15), as the PC's screen shows it.
std::string_view PcColourHex(std::uint8_t colour);
