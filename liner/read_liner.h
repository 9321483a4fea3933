// The one-line editor of the wall: middle dots mark the field, typed
// characters replace them, Backspace puts a dot back, Enter ends the edit,
// Esc abandons it. Typing the greetings phrase opens the greetings screen at
// once, without Enter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The most a caller can type into a line.
inline constexpr int kMaxTyped = 47;
inline constexpr std::string_view kGreetingsPhrase = "apzh ob brz ccuihjvsq";

// The input line: the text of the last edit, at most 48 characters.
extern std::string LinerInput;

// Edits at column x, row y with at most m typed characters. Answers 0 when
// the edit was abandoned (Esc, the greetings screen), else the number of
// typed characters plus 1. The text is left in LinerInput.
int ReadLiner(std::uint8_t x, std::uint8_t y, int m);
