// Shared by the output engine's files only: where output goes, and the
// sending of encoded sequences for the caller.
#pragma once

#include <cstdint>
#include <string_view>

#include "kernel/output.h"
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
// Colour of the parameters of an ANSI "m" sequence (what lies between ESC "["
// and "m") applied to the current attribute; none at all is grey on black.
std::uint8_t AnsiColourOfParams(std::string_view params, std::uint8_t current);
// Packs s (at most 255 characters) into out, which has room for s.size() bytes;
// answers the packed length (never longer than s).
std::size_t AvatarPackInto(char* out, std::string_view s);

// SetColour, inline for the colour codes of a screen.
inline void ChangeColour(std::uint8_t attr) {
  ResetCodeArea();
  if (attr != Session.CurrentColour && RemoteOutputOn()) {
    SeqBuffer b;
    if (Session.AvatarMode) {
      b.Put(22);
      b.Put(1);
      b.Put(char(attr));
    } else {
      AnsiColourChangeInto(b, Session.CurrentColour, attr);
    }
    SendRemoteString(b.View());
  }
  Session.CurrentColour = attr;
}

// Sends the movement from the old to the new position in the caller's terminal
// form (a settling move while a wrap at column 80 is pending).
void SendCursorMove(unsigned oldX, unsigned oldY, unsigned newX, unsigned newY);

// The caller's cursor after a character in column 80 (kernel/output_wrap.cpp):
// Session.WrapPending says where it may stand.
enum WrapState : std::uint8_t {
  kWrapNone = 0,
  kWrapRow = 1,        // model at (1, y): the terminal there or at (80, y - 1)
  kWrapBottom = 2,     // bottom row, scrolled locally: the terminal scrolled at (1, y) or waiting at (80, y)
  kWrapScrolling = 3,  // set by plain text just before the local scroll of the bottom row
};
// Sends what puts the caller's cursor at (x, y) whatever kind of terminal it
// is, and ends the pending state.
void SendSettlingMove(unsigned x, unsigned y);
// Before a code that acts at the cursor (erase, save, codes passed through):
// the caller's cursor is put where the model says when a wrap is pending.
void SettleWrap();
// After plain text went to the caller: whether its last character landed in
// column 80, and whether the local screen now scrolls for it at the bottom row.
inline void NoteTextSent(bool reachedEdge, bool bottomScrolls) {
  Session.WrapPending = !reachedEdge ? kWrapNone : bottomScrolls ? kWrapScrolling : kWrapRow;
}

// An ANSI sequence (ESC "[" params intermediates command) that the engine
// does not re-encode itself (kernel/output_sequences.cpp).
void OtherSequence(char command, std::string_view params, std::string_view intermediates,
                   std::string_view sequence);

// Adds to the page line counter without running over.
inline void AddPageLines(unsigned n) {
  unsigned v = Session.PageLineCount + n;
  Session.PageLineCount = std::uint8_t(v > 255 ? 255 : v);
}

// CheckPage where the page is seldom full: the test that nearly always
// answers is made here, and CheckPage runs only when the page may be full.
inline bool PageGoesOn() {
  const DoorSession& s = Session;
  if (s.CursorY != s.ScreenRows || s.PageLineCount < s.ScreenRows - 1) return s.MoreMode < 2;
  return CheckPage();
}

// The animation of FancyClearScreen in a given style (0-4) and direction,
// followed by the plain clear.
void FancyClearInStyle(unsigned style, bool direction);

// Printable stand-in for a byte that would act on a terminal.
inline constexpr char kControlStandIn = '?';
