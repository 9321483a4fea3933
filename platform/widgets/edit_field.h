// The one-line field editor and the number editor built on it.
//
// The text is edited in place on one screen row, in a field of `width`
// columns that scrolls over a longer text; it holds at most maxLen
// characters. The first key decides: a character typed before any cursor key
// replaces the whole old text (Backspace, Ctrl-Y and a Delete that deletes
// leave that rule in force; any other extended key ends it). Left, Right,
// Home, End, Delete, Backspace and Ctrl-Y edit, Insert switches between
// insert and overwrite (the cursor shows which), Enter accepts and Escape
// puts the old text back.
#pragma once

#include <cstdint>
#include <string>

// Which characters a field accepts.
enum EditMode : std::uint8_t {
  kEditAny = 0,        // any character (also every mode above 3)
  kEditPrintable = 1,  // 20h and above
  kEditAscii = 2,      // 20h to 7Fh
  kEditNumber = 3,     // blank, "-" and the digits
};

void EditField(std::string& text, std::uint8_t maxLen, std::uint8_t col, std::uint8_t row, std::uint8_t width,
               std::uint8_t attr, std::uint8_t fillAttr, std::uint8_t fillChar, std::uint8_t mode);
// Edits the decimal text of value (mode 3) and answers the number the text
// reads as; a text that is not a number (a blank after the digits, a "-"
// inside) reads as 0.
std::int32_t EditNumber(std::int32_t value, std::uint8_t maxLen, std::uint8_t col, std::uint8_t row,
                        std::uint8_t width, std::uint8_t attr, std::uint8_t fillAttr, std::uint8_t fillChar);
