// The telnet side of a caller on a TCP socket: a byte-at-a-time state machine
// that takes the caller's stream apart into key data and commands, answers
// option negotiation, and doubles 0xFF in what the door sends.
//
// What the door offers: on opening it says WILL ECHO and WILL SUPPRESS-GO-AHEAD,
// so the caller's telnet client sends every key at once and leaves the echo to
// the door. BINARY is accepted in both directions when the client asks for it
// (it is never requested: the door's 8-bit output passes a non-binary client
// unchanged in practice). Every other option is refused (WONT / DONT). The
// answers follow the rule "never acknowledge a state already in force", so a
// client cannot drive the two ends into a negotiation loop.
//
// Enter arrives as CR LF (before negotiation), CR NUL (character mode) or a
// bare CR (binary mode); each reads as one CR. Subnegotiations (IAC SB ...
// IAC SE) and the other commands (NOP, AYT, GA, ...) are dropped. The state
// survives between reads, so a stream split at any byte parses the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace telnet {
inline constexpr std::uint8_t kSE = 240;
inline constexpr std::uint8_t kNOP = 241;
inline constexpr std::uint8_t kSB = 250;
inline constexpr std::uint8_t kWILL = 251;
inline constexpr std::uint8_t kWONT = 252;
inline constexpr std::uint8_t kDO = 253;
inline constexpr std::uint8_t kDONT = 254;
inline constexpr std::uint8_t kIAC = 255;

inline constexpr std::uint8_t kOptBinary = 0;
inline constexpr std::uint8_t kOptEcho = 1;
inline constexpr std::uint8_t kOptSga = 3;
inline constexpr std::uint8_t kOptNaws = 31;
}  // namespace telnet

// State of one option at one end: off, on, or asked for and not yet answered.
enum class TelnetOption : std::uint8_t { No, Yes, WantYes };

struct TelnetState {
  std::uint8_t Mode = 0;       // parser state (telnet.cpp)
  std::uint8_t Verb = 0;       // WILL/WONT/DO/DONT whose option byte comes next
  bool AfterCR = false;        // the last data byte was CR: a LF or NUL now belongs to it
  TelnetOption Us[256] = {};   // options at the door's end (WILL/WONT from us)
  TelnetOption Him[256] = {};  // options at the caller's end (DO/DONT from us)
};

// Resets the state and appends the door's opening offers to toPeer.
void TelnetStart(TelnetState& state, std::string& toPeer);

// Parses n received bytes: key data goes to data (room for n bytes), answers
// to negotiation are appended to toPeer. Answers the number of data bytes.
std::size_t TelnetReceive(TelnetState& state, const std::uint8_t* in, std::size_t n,
                          std::uint8_t* data, std::string& toPeer);
