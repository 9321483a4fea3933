// How a code page 437 cell character looks on a modern terminal: its Unicode
// form (the PC's glyphs, so the control bytes 01h-1Fh show as the smileys,
// arrows and suits the PC screen showed, 7Fh as a house), or a plain ASCII
// stand-in for terminals that are not UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>

// Unicode code point of the glyph of CP437 byte b (00h shows as a blank).
std::uint32_t Cp437ToUnicode(std::uint8_t b);
// CP437 byte whose glyph is code point cp; false when there is none.
bool UnicodeToCp437(std::uint32_t cp, std::uint8_t& b);
// ASCII character that stands in for CP437 byte b.
char Cp437ToAscii(std::uint8_t b);
// Writes the UTF-8 form of cp into out (room for 4 bytes); answers its length.
std::size_t EncodeUtf8(std::uint32_t cp, char* out);
