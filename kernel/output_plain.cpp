// Plain text into the cursor model: pieces up to the right edge go straight
// into the local cells and out to the caller in one send (packed for AVATAR
// terminals, as UTF-8 for a UTF-8 line); reaching column 80 wraps at once,
// as BBS terminals do.
#include <cstring>

#include "kernel/output.h"
#include "kernel/output_internal.h"
#include "platform/console/cp437_utf8.h"
#include "platform/console/local_screen.h"

namespace {

// Code page 437 from 128 up, in plain ASCII (used when AsciiOnly is set).
constexpr char kAsciiTable[129] =
    "CueaaaaceeeiiiAAE&Aooou"
    "\xA3"
    "yOUCLYPfaiounNao?++++!<>###|++++++|+++++++++-++++++++-+++++++++++++#-||-aBRnEout|0AdooEn=+><fj+=o--V^2* ";
static_assert(sizeof(kAsciiTable) == 129, "one entry for each code from 128 to 255");

void WritePiece(std::string_view piece) {
  if (LocalOutputOn()) LocalWriteAt(Session.CursorX, Session.CursorY, piece, Session.CurrentColour);
  if (RemoteOutputOn()) {
    if (Session.Utf8Mode) {
      char utf8[80 * kUtf8PerCp437];
      SendRemoteString(std::string_view(utf8, Cp437ToUtf8(piece, utf8)));
    } else if (Session.AvatarMode) {
      char packed[80];
      SendRemoteString(std::string_view(packed, AvatarPackInto(packed, piece)));
    } else {
      SendRemoteString(piece);
    }
  }
}

}  // namespace

void WritePlain(std::string_view s) {
  DoorSession& d = Session;
  while (!s.empty()) {
    if (!PageGoesOn()) return;  // output aborted at the More prompt
    std::size_t room = d.CursorX <= 80 ? std::size_t(81 - d.CursorX) : 1;
    std::size_t len = s.size() < room ? s.size() : room;
    std::string_view piece = s.substr(0, len);
    char ascii[80];
    if (d.AsciiOnly) {
      for (std::size_t i = 0; i < len; ++i) {
        std::uint8_t c = std::uint8_t(piece[i]);
        ascii[i] = c >= 128 ? kAsciiTable[c - 128] : char(c);
      }
      piece = std::string_view(ascii, len);
    }
    WritePiece(piece);
    std::size_t newColumn = d.CursorX + s.size();
    s.remove_prefix(len);
    bool bottomScrolls = d.CursorY >= d.ScreenRows && LocalOutputOn() && d.ScrollLocalAtBottom;
    if (RemoteOutputOn()) NoteTextSent(newColumn > 80, bottomScrolls);
    if (newColumn > 80) {
      if (d.CursorY < d.ScreenRows) {
        ++d.CursorY;  // the terminal has wrapped by itself (or will with the next character)
      } else if (bottomScrolls) {
        // The caller's terminal scrolls through its own wrap; GotoXY
        // scrolls the local screen and sends nothing for it.
        d.ScrollCount = 0;
        GotoXY(1, std::uint8_t(d.ScreenRows + 1));
      }
      d.CursorX = 1;
      AddPageLines(1);
    } else {
      d.CursorX = std::uint8_t(newColumn);
    }
    if (LocalOutputOn()) LocalGotoXY(d.CursorX, d.CursorY);
  }
}

void WriteColoured(std::string_view s) {
  std::size_t start = 0, i = 0;
  while (i + 3 < s.size()) {
    if (s[i] == '@' && s[i + 1] == 'X') {
      if (i > start) WritePlain(s.substr(start, i - start));
      SetColour(ColourOfCode(s.substr(i, 4)));
      i += 4;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < s.size()) WritePlain(s.substr(start));
}

// For codes this engine does not understand: the local console acts on them
// as it can, the caller's terminal gets them unchanged, and the model takes
// the cursor from the local console.
void WriteRaw(std::string_view s) {
  if (LocalOutputOn()) {
    for (char c : s) LocalConsoleChar(std::uint8_t(c));
  }
  if (RemoteOutputOn()) {
    SettleWrap();
    SendRemoteString(s);
  }
  if (LocalOutputOn()) LocalWhereXY(Session.CursorX, Session.CursorY);
  GotoXY(0, 0);
}
