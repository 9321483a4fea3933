// Shared by the output engine's files only: where output goes, and the
// sending of encoded sequences for the caller.
#pragma once

#include <cstdint>
#include <string_view>

#include "kernel/session.h"

inline bool LocalOutputOn() { return (Session.OutputTargets & 1) != 0; }
inline bool RemoteOutputOn() { return (Session.OutputTargets & 2) != 0 && !Session.LocalMode; }

// A small byte buffer on the stack for one terminal sequence.
struct SeqBuffer {
  char data[16];
  std::uint8_t len = 0;
  void Put(char c) { data[len++] = c; }
  void PutNumber(unsigned n);  // decimal, 0..255
  std::string_view View() const { return {data, len}; }
};

void AnsiCursorMoveInto(SeqBuffer& out, unsigned oldX, unsigned oldY, unsigned newX, unsigned newY);
void AvatarCursorMoveInto(SeqBuffer& out, unsigned oldX, unsigned oldY, unsigned newX, unsigned newY);
void AnsiColourChangeInto(SeqBuffer& out, std::uint8_t oldAttr, std::uint8_t newAttr);
// Packs s (at most 255 characters) into out, which has room for s.size() bytes;
// answers the packed length (never longer than s).
std::size_t AvatarPackInto(char* out, std::string_view s);

// Sends the movement from the old to the new position in the caller's terminal form.
void SendCursorMove(unsigned oldX, unsigned oldY, unsigned newX, unsigned newY);

// Adds to the page line counter without running over.
inline void AddPageLines(unsigned n) {
  unsigned v = Session.PageLineCount + n;
  Session.PageLineCount = std::uint8_t(v > 255 ? 255 : v);
}

// Printable stand-in for a byte that would act on a terminal.
inline constexpr char kControlStandIn = '?';
