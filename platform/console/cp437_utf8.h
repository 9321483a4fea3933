// Code page 437 text as UTF-8 and back, for terminals that speak UTF-8. Both
// directions go through the one glyph table of cp437_glyphs.h, the one the
// sysop's screen is shown with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Longest UTF-8 form of one code page 437 character (all are in the BMP).
inline constexpr std::size_t kUtf8PerCp437 = 3;

// Writes the UTF-8 form of every character of cp437 (its glyph, so the bytes
// below 20h and 7Fh become the PC's symbols) into out, which has room for
// kUtf8PerCp437 bytes a character; answers the length written.
std::size_t Cp437ToUtf8(std::string_view cp437, char* out);

// A UTF-8 reader fed one byte at a time, so that a character cut across reads
// is joined. Malformed input is dropped: a stray continuation byte, a
// character cut off by the next lead or ASCII byte, the bytes C0h, C1h and
// F5h-FFh, overlong forms, surrogates and values beyond U+10FFFF.
struct Utf8Reader {
  std::uint32_t cp = 0;   // bits gathered so far
  std::uint32_t min = 0;  // smallest value this length may carry
  std::uint8_t need = 0;  // continuation bytes still to come
};

// Feeds one byte; true when it completes a character, whose code point is then in cp.
bool Utf8Take(Utf8Reader& reader, std::uint8_t b, std::uint32_t& cp);
