// Escape sequences the engine does not re-encode itself. There is no console
// driver on this host to interpret them, so the local screen never shows
// their bytes: a few that move the cursor or blank cells are acted on here
// (the model and the local cells follow, and the caller gets the engine's own
// form or the sequence itself); the others go to the caller unchanged and
// leave the local screen and the cursor model as they are.
//
// Not passed on: requests for a report (ESC [ n, ESC [ c), whose answers
// would arrive as keys (an answer begins with Escape, which leaves the wall),
// and switching the caller's automatic wrap off, which every later line of
// the cursor model relies on. Mode settings ("h") are ignored, as the screen
// files expect, except that a cursor hidden with ESC [ ?25l can be shown again.
#include <cstring>

#include "kernel/output.h"
#include "kernel/output_internal.h"
#include "platform/console/local_screen.h"

namespace {

// The first parameter as a count: empty or 0 is 1, at most 255.
unsigned Count(std::string_view params) {
  unsigned v = 0;
  for (char ch : params) {
    if (ch < '0' || ch > '9') break;
    v = std::min(255u, v * 10 + unsigned(ch - '0'));
  }
  return v == 0 ? 1 : v;
}

std::uint8_t* Cell(unsigned col, unsigned row) { return ScreenCells + (row - 1) * 160 + (col - 1) * 2; }

// ESC [ n X: n blanks from the cursor on, which stays.
void EraseCharacters(unsigned n) {
  unsigned x = Session.CursorX, y = Session.CursorY;
  if (x > 80 || y > 25) return;
  n = std::min(n, 81 - x);
  for (unsigned i = 0; i < n; ++i) {
    Cell(x + i, y)[0] = ' ';
    Cell(x + i, y)[1] = Session.CurrentColour;
  }
}

// ESC [ n P: the rest of the row moves left by n; blanks come in at the right.
// ESC [ n @: it moves right by n; blanks come in at the cursor.
void ShiftRow(unsigned n, bool left) {
  unsigned x = Session.CursorX, y = Session.CursorY;
  if (x > 80 || y > 25) return;
  unsigned rest = 81 - x;
  n = std::min(n, rest);
  std::uint8_t* at = Cell(x, y);
  if (left) {
    std::memmove(at, at + n * 2, (rest - n) * 2);
    at += (rest - n) * 2;
  } else {
    std::memmove(at + n * 2, at, (rest - n) * 2);
  }
  for (unsigned i = 0; i < n; ++i) {
    at[i * 2] = ' ';
    at[i * 2 + 1] = Session.CurrentColour;
  }
}

void PassOn(std::string_view sequence) {
  if (!RemoteOutputOn()) return;
  SettleWrap();
  SendRemoteString(sequence);
}

bool CursorShown(std::string_view params) { return params == "?25"; }
bool WrapSwitchedOff(std::string_view params) { return params == "?7"; }

}  // namespace

void OtherSequence(char command, std::string_view params, std::string_view intermediates,
                   std::string_view sequence) {
  DoorSession& s = Session;
  bool plain = intermediates.empty() && params.find_first_not_of("0123456789;") == std::string_view::npos;
  if (plain) {
    switch (command) {
      case 'G':  // column
      case '`':
        GotoXY(std::uint8_t(std::min(Count(params), 80u)), 0);
        return;
      case 'd':  // row
        GotoXY(0, std::uint8_t(std::min<unsigned>(Count(params), s.ScreenRows)));
        return;
      case 'E':  // lines down, column 1
        GotoXY(1, std::uint8_t(std::min<unsigned>(s.CursorY + Count(params), s.ScreenRows)));
        return;
      case 'F': {  // lines up, column 1
        int row = int(s.CursorY) - int(Count(params));
        GotoXY(1, std::uint8_t(row < 1 ? 1 : row));
        return;
      }
      case 'X':
        if (LocalOutputOn()) EraseCharacters(Count(params));
        PassOn(sequence);
        return;
      case 'P':
      case '@':
        if (LocalOutputOn()) ShiftRow(Count(params), command == 'P');
        PassOn(sequence);
        return;
      default:
        break;
    }
  }
  if (intermediates.empty()) {
    if (command == 'c' || command == 'n') return;  // the reports would come back as keys
    if (command == 'h' && !CursorShown(params)) return;
    if (command == 'l' && WrapSwitchedOff(params)) return;
  }
  PassOn(sequence);
}
