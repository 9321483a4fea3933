// The cursor and colour model of the caller's screen. The model is what the
// caller's terminal shows; every change sends the caller only the shortest
// form of the difference, and nothing when nothing changes. The local screen
// follows through the hardware cursor; its cells are written by WritePlain.
//
// ScrollCount counts the lines scrolled since the last line start: a row
// beyond the bottom that is asked for after a scroll is taken relative to the
// scrolled text, so a bare LF at the bottom scrolls again only once something
// has reset the count.
#include "kernel/output.h"
#include "kernel/output_internal.h"
#include "platform/console/local_screen.h"

namespace {

struct LocalOnlyState {
  std::uint8_t InputSources = 3, OutputTargets = 3, CursorX = 1, CursorY = 1, Colour = 7;
};
LocalOnlyState gLocalOnly;

}  // namespace

void SendCursorMove(unsigned oldX, unsigned oldY, unsigned newX, unsigned newY) {
  if (oldX == newX && oldY == newY) return;
  if (Session.WrapPending != kWrapNone) {
    SendSettlingMove(newX, newY);
    return;
  }
  SeqBuffer b;
  if (Session.AvatarMode) AvatarCursorMoveInto(b, oldX, oldY, newX, newY);
  else AnsiCursorMoveInto(b, oldX, oldY, newX, newY);
  if (b.len) SendRemoteString(b.View());
}

void GotoXY(std::uint8_t x, std::uint8_t y) {
  ResetCodeArea();
  unsigned oldX = Session.CursorX, oldY = Session.CursorY;
  if (x != 0) Session.CursorX = x > 80 ? 80 : x;
  if (y != 0) Session.CursorY = y;

  const unsigned rows = Session.ScreenRows;
  if (Session.CursorY > rows) {
    int row = int(Session.CursorY) - int(Session.ScrollCount);
    Session.CursorY = std::uint8_t(row < 1 ? 1 : row);
    if (Session.CursorY > rows) {
      CheckPage();
      if (LocalOutputOn()) {
        LocalScrollUp(1, 1, 80, std::uint16_t(rows), 1);
        static const std::string kBlankRow(80, ' ');
        LocalWriteAt(1, std::uint8_t(rows), kBlankRow, 7);
        if (Session.SavedY > 0) --Session.SavedY;
      }
      if (Session.WrapPending == kWrapScrolling) {
        // Plain text filled the bottom row: the caller's terminal scrolls
        // through its own wrap.
        Session.WrapPending = kWrapBottom;
      } else if (RemoteOutputOn()) {
        if (Session.WrapPending != kWrapNone) SendSettlingMove(oldX, oldY);
        SendCursorMove(oldX, oldY, Session.CursorX, rows);
        SendRemoteChar('\n');
      }
      Session.CursorY = std::uint8_t(rows);
      // The terminal now stands at the new column of the bottom row.
      oldX = Session.CursorX;
      oldY = rows;
      if (Session.ScrollCount < 255) ++Session.ScrollCount;
    }
  } else if (Session.CursorY <= Session.ScrollCount) {
    Session.ScrollCount = 0;
  }

  if (LocalOutputOn()) LocalGotoXY(Session.CursorX, Session.CursorY);
  if (RemoteOutputOn()) SendCursorMove(oldX, oldY, Session.CursorX, Session.CursorY);
}

void SetColour(std::uint8_t attr) { ChangeColour(attr); }

void GotoXYColour(std::uint8_t x, std::uint8_t y, std::uint8_t attr) {
  GotoXY(x, y);
  SetColour(attr);
}

void NewLine() {
  AddPageLines(1);
  Session.ScrollCount = 0;
  GotoXY(1, std::uint8_t(Session.CursorY + 1));
}

void SavePosition() {
  Session.Code.PendingCode = 0;
  Session.SavedX = Session.CursorX;
  Session.SavedY = Session.CursorY;
  SettleWrap();
  if (RemoteOutputOn()) SendRemoteString("\x1b[s");
}

void RestorePosition() {
  Session.Code.PendingCode = 0;
  if (Session.SavedX != 0 && Session.SavedY != 0) {
    Session.CursorX = Session.SavedX;
    Session.CursorY = Session.SavedY;
    Session.SavedX = 0;
    Session.SavedY = 0;
    // The position was saved with the cursor settled.
    if (RemoteOutputOn()) Session.WrapPending = kWrapNone;
  }
  if (RemoteOutputOn()) SendRemoteString("\x1b[u");
}

void SaveCursor(PositionRecord& record) {
  const CodeWorkArea& c = Session.Code;
  record.Column = Session.CursorX;
  record.Row = Session.CursorY;
  record.Colour = Session.CurrentColour;
  record.Format[0] = c.FieldWidth;
  record.Format[1] = c.FieldSecond;
  record.Format[2] = c.FillColour;
  record.Format[3] = c.PadChar;
  record.Format[4] = c.Align;
  record.Format[5] = c.CaseMode;
  record.Format[6] = c.Thousands;
  record.Format[7] = c.Kilo;
}

void RestoreCursor(const PositionRecord& record) { GotoXYColour(record.Column, record.Row, record.Colour); }

bool CheckPage() {
  DoorSession& s = Session;
  if (s.PageLineCount >= s.ScreenRows - 1 && s.CursorY == s.ScreenRows) {
    if (s.PageLineCount != s.LastPageFullCount) Call(Hooks.PageFullHook);
    if (s.MoreMode == 1) Call(Hooks.MorePromptHook);
    else s.PageLineCount = std::uint8_t(s.ScreenRows - 1);
    s.LastPageFullCount = s.PageLineCount;
  }
  return s.MoreMode < 2;
}

void ResetOutput() {
  if (Session.AvatarMode) {
    Session.CurrentColour = 3;
  } else {
    Session.CurrentColour = 7;
    if (RemoteOutputOn()) SendRemoteString("\x1b[m");
  }
  std::uint8_t x = 1, y = 1;
  LocalWhereXY(x, y);
  Session.CursorX = x;
  Session.CursorY = y > Session.ScreenRows ? std::uint8_t(Session.ScreenRows) : y;
  Session.ScrollCount = 0;
  Session.WrapPending = kWrapNone;
  GotoXY(0, 0);
  ResetCodeArea();
}

void LocalOnlyOutput(bool on) {
  if (on) {
    gLocalOnly = {Session.InputSources, Session.OutputTargets, Session.CursorX, Session.CursorY,
                  Session.CurrentColour};
    Session.InputSources = 1;
    Session.OutputTargets = 1;
    return;
  }
  Session.InputSources = gLocalOnly.InputSources;
  Session.OutputTargets = gLocalOnly.OutputTargets;
  // Unknown to the model: the next steps send a full position and colour.
  Session.CurrentColour = 255;
  Session.CursorX = 255;
  Session.CursorY = 255;
  GotoXYColour(gLocalOnly.CursorX, gLocalOnly.CursorY, gLocalOnly.Colour);
}

std::uint8_t ColourOfCode(std::string_view s) {
  if (s.size() < 4 || s[0] != '@' || s[1] != 'X') return 7;
  auto digit = [](char c) {
    std::uint8_t v = std::uint8_t(std::uint8_t(c) - 48);
    if (v >= 10) v = std::uint8_t(v - 7);
    return v;
  };
  std::uint8_t hi = digit(s[2]), lo = digit(s[3]);
  return std::uint8_t(std::uint8_t(hi * 16 + lo) | lo);
}
