// The character set of the caller's line: code page 437 (BBS terminals, the
// default: the bytes go as they are) or UTF-8 (today's terminals). With UTF-8
// the output engine sends every text character as the UTF-8 form of its code
// page 437 glyph, and what the caller types is read back into code page 437,
// so the door's texts and data files stay code page 437 whatever the caller's
// terminal. Chosen by the setting VORLIN_CHARSET and the option -E (which
// wins): CP437, UTF8 or AUTO (ask the terminal, below).
#pragma once

#include <cstdint>
#include <string_view>

enum CharsetChoice : std::uint8_t { kCharsetCp437 = 0, kCharsetUtf8 = 1, kCharsetAuto = 2 };

// "CP437" (or "437"), "UTF8" (or "UTF-8"), "AUTO", in any letter case; false for anything else.
bool ParseCharsetName(std::string_view text, std::uint8_t& choice);
void SetCharsetChoice(std::uint8_t choice);
// VORLIN_CHARSET; a value that names no set leaves the choice as it is.
void ReadCharsetSetting();

// Ticks AUTO waits for the terminal's answer before it settles on code page 437.
inline constexpr std::uint16_t kCharsetProbeTicks = 9;

// At the start of a session with its line open: sets Session.Utf8Mode from
// the choice (for AUTO on a remote line by asking the terminal where its
// cursor is after one two-byte character, unseen by the caller), takes
// AVATAR away from a UTF-8 caller (its run-length codes carry raw bytes),
// and empties the input reader.
void StartCallerCharset();

// The caller's input in code page 437: true when a byte is ready (on a UTF-8
// line, once a whole character that has a code page 437 form has arrived).
bool CallerByteReady();
// The next byte; waits for one to be ready (0 when the carrier is gone).
std::uint8_t TakeCallerByte();
