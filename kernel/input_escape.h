// The decoder that turns what a terminal sends for cursor, function and Alt
// keys into PC key codes (kernel internal, used by ReadKey).
#pragma once

#include <cstdint>

// Decodes a raw character that began a key (ESC, NUL, DEL; anything else is
// answered as it is). Sets LastKeyExtended when a sequence was read.
std::uint8_t DecodeRawKey(std::uint8_t first);

// The decoder's reading side (kernel/input_keys.cpp): whether another
// character arrives from the side the key came from within one tick of the
// previous one, and taking it.
bool EscapeNextCharArrives();
std::uint8_t EscapeTakeNextChar();

// Alt-key code of Escape followed by ch (0 when ch is not in the table).
std::uint8_t AltKeyCode(std::uint8_t ch);
