// Turns the bytes a terminal sends for its keys into PC keys, each a pair of
// (character, scan code) as the BIOS keyboard buffer holds them: an ordinary
// character with scan 0 (Tab, Enter and Backspace with their scan codes), an
// extended key as character 0 and its BIOS scan code.
//
// Understood: the xterm and Linux console sequences for cursor keys, Home/End,
// PgUp/PgDn, Ins/Del, the keypad centre and F1-F12, with xterm's modifier
// parameter (";2" Shift, ";3" Alt, ";5" Ctrl ...) and rxvt's "$" / "^"
// suffixes; Escape followed by a key (a character, or a key sequence as rxvt
// sends Alt with its function keys) as that key with Alt; UTF-8 characters
// (on a UTF-8 terminal) as their code page 437 bytes. A sequence may arrive in
// pieces across reads; an Escape that nothing follows within kLoneEscapeMs is
// the Escape key. Unknown sequences are swallowed whole.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::uint32_t kLoneEscapeMs = 50;

struct KeyDecoder {
  std::uint8_t pending[16] = {};  // bytes of a key not yet complete
  std::uint8_t count = 0;
  std::uint32_t since = 0;        // clock (ms) when the first pending byte came
  bool utf8 = false;              // the terminal sends UTF-8
  bool skipping = false;          // inside an overlong sequence: eat it up to its final byte
};

// Receives each decoded key.
using KeySink = void (*)(void* context, std::uint8_t ch, std::uint8_t scan);

void KeyDecoderReset(KeyDecoder& d, bool utf8);
// Bytes read from the terminal at time now (ms, any monotonic clock).
void KeyDecoderFeed(KeyDecoder& d, const std::uint8_t* bytes, std::size_t n, std::uint32_t now,
                    KeySink sink, void* context);
// Called when no more bytes came: a key left incomplete for kLoneEscapeMs or
// longer is settled (a lone Escape is the Escape key).
void KeyDecoderIdle(KeyDecoder& d, std::uint32_t now, KeySink sink, void* context);
