// Clearing, the animated clear, headings and the framed pop-up windows.
#include <cstring>

#include "kernel/output.h"
#include "kernel/output_internal.h"
#include "platform/console/frame_pieces.h"
#include "platform/console/local_screen.h"
#include "platform/files/env.h"
#include "platform/text/strings.h"

void ClearScreen() {
  SetColour(Session.AvatarMode ? 3 : 7);
  ClearScreenKeepColour();
}

void ClearScreenKeepColour() {
  ResetCodeArea();
  Session.PageLineCount = 0;
  Session.ScrollCount = 0;
  Session.CursorX = 1;
  Session.CursorY = 1;
  if (LocalOutputOn()) {
    LocalFillScreen(' ', Session.CurrentColour);
    LocalGotoXY(1, 1);
  }
  if (RemoteOutputOn()) {
    Session.WrapPending = kWrapNone;  // both forms put the cursor home
    if (Session.AvatarMode) {
      SendRemoteChar(12);
      Session.CurrentColour = 3;  // an AVATAR terminal goes back to colour 3 on FF
    } else {
      SendRemoteString("\x1b[H\x1b[2J");
    }
  }
}

void ClearToEol() {
  ResetCodeArea();
  if (LocalOutputOn() && Session.CursorX <= 80) {
    static const std::string kBlanks(80, ' ');
    LocalWriteAt(Session.CursorX, Session.CursorY, std::string_view(kBlanks).substr(0, 81 - Session.CursorX),
                 Session.CurrentColour);
  }
  SettleWrap();
  if (RemoteOutputOn()) SendRemoteString(Session.AvatarMode ? std::string_view("\x16\x07", 2) : "\x1b[K");
}

// --- fancy clear ----------------------------------------------------------

namespace {

void Flush() { Comm.FlushOutput(); }

void ClearLineAt(unsigned row) {
  GotoXY(1, std::uint8_t(row));
  ClearToEol();
}

}  // namespace

void FancyClearScreen() {
  SetColour(7);
  unsigned style = 0;
  bool direction = false;
  if (GetEnv("NOFANCYCLS").empty()) {
    std::uint16_t r = RandomWord();
    style = r % 5;
    direction = (r & 8) != 0;
  }
  FancyClearInStyle(style, direction);
}

void FancyClearInStyle(unsigned style, bool direction) {
  const unsigned rows = Session.ScreenRows;
  switch (style) {
    case 1:  // line by line, from the top or from the bottom
      for (unsigned i = 1; i <= rows; ++i) {
        ClearLineAt(direction ? i : rows - i + 1);
        if (i % 2 == 0) Flush();
      }
      break;
    case 2:  // the text scrolls away
      GotoXY(1, std::uint8_t(rows));
      for (unsigned i = 1; i <= rows + 1; ++i) {
        NewLine();
        if (i % 2 == 0) Flush();
      }
      break;
    case 3: {  // from the middle outwards, or from the edges inwards
      unsigned h = rows / 2;
      for (unsigned i = 1; i <= h; ++i) {
        ClearLineAt(direction ? i : h - i + 1);
        ClearLineAt(direction ? rows - i + 1 : h + i);
        Flush();
      }
      break;
    }
    case 4:  // columns of five, from the middle or from the sides
      for (unsigned i = 1; i <= 8; ++i) {
        for (unsigned j = 1; j <= rows; ++j) {
          GotoXY(std::uint8_t(direction ? 41 - 5 * i : 5 * i - 4), std::uint8_t(j));
          WritePlain("     ");
          GotoXY(std::uint8_t(direction ? 5 * i + 36 : 81 - 5 * i), std::uint8_t(j));
          // Five blanks from column 76 would end in column 80 and wrap (a
          // scroll at the bottom row, a More prompt when paging).
          if (Session.CursorX >= 76) ClearToEol();
          else WritePlain("     ");
        }
        Flush();
      }
      break;
    default:
      break;
  }
  ClearScreen();
}

namespace {

void Heading(std::string_view centred, void (*write)(std::string_view)) {
  ClearScreen();
  SetColour(15);
  write(centred);
  NewLine();
  SetColour(8);
  WriteLn(std::string(79, char(196)));
}

void WriteCallerTextWithColours(std::string_view s) { WriteCallerText(s); }

}  // namespace

void ShowHeading(std::string_view text) { Heading(CentreVisible(text, 79, ' '), Write); }

void ShowCallerHeading(std::string_view text) {
  Heading(CentreCallerText(text, 79, ' '), WriteCallerTextWithColours);
}

// --- pop-up windows ---------------------------------------------------------

namespace {

// Style 0 of a pop-up takes custom pieces (at most 10 characters, "@X" codes
// allowed); an empty piece counts as one blank. Nothing in this program sets
// them, so style 0 is a frame of blanks, as in kFramePieces.
PStr<10> gCustomPieces[kFramePieceCount];

std::string Piece(unsigned style, unsigned index) {
  if (style == 0) {
    const PStr<10>& p = gCustomPieces[index];
    return p.empty() ? std::string(" ") : p.str();
  }
  return std::string(1, char(kFramePieces[style][index]));
}

// The left piece, the fill piece repeated while the right piece still fits in
// `width` columns, and the right piece cut to what is left.
std::string FrameRow(unsigned style, unsigned first, unsigned width) {
  std::string left = Piece(style, first), fill = Piece(style, first + 1), right = Piece(style, first + 2);
  std::string row = left;
  unsigned used = VisibleLength(left);
  unsigned fillWidth = VisibleLength(fill), rightWidth = VisibleLength(right);
  std::string fills;
  while (fillWidth > 0 && used + fillWidth + rightWidth <= width && fills.size() + fill.size() <= kMaxText) {
    fills += fill;
    used += fillWidth;
  }
  row += DropRepeatedColourCodes(fills);
  if (used < width) row += CopyVisible(right, 1, int(width - used));
  if (row.size() > kMaxText) row.resize(kMaxText);
  return row;
}

// Cells as they go back to the caller: a character that would act on the
// terminal is shown by a stand-in (the local cells are put back exactly).
char RestoredChar(std::uint8_t ch, std::uint8_t attr) {
  if (ch == 0 || ch == 255 || attr == 0) return ' ';
  if (ch < 32 || ch == 127) return kControlStandIn;
  return char(ch);
}

}  // namespace

void OpenPopup(PopupRecord& record, std::uint8_t left, std::uint8_t top, std::uint8_t right,
               std::uint8_t bottom, std::uint8_t colour, std::uint8_t style) {
  if (left < 1) left = 1;
  if (top < 1) top = 1;
  if (right > kScreenCols) right = kScreenCols;
  if (bottom > kScreenRowsTotal) bottom = kScreenRowsTotal;
  if (right < left + 1 || bottom < top + 1) return;
  if (style > 3) style = 0;

  record.Left = left;
  record.Top = top;
  record.Right = right;
  record.Bottom = bottom;
  record.Colour = colour;
  record.Style = style;
  unsigned width = right - left + 1;
  record.Saved.resize(std::size_t(width) * (bottom - top + 1) * 2);
  std::uint8_t* out = record.Saved.data();
  for (unsigned row = top; row <= bottom; ++row) {
    std::memcpy(out, ScreenCells + (row - 1) * 160 + (left - 1) * 2, width * 2);
    out += width * 2;
  }

  std::uint8_t saved = Comm.ExchangeSetting(1);
  for (unsigned row = top; row <= bottom; ++row) {
    unsigned first = row == top ? kFrameTopLeft : row == bottom ? kFrameBottomLeft : kFrameLeft;
    GotoXYColour(left, std::uint8_t(row), colour);
    Write(FrameRow(style, first, width));
  }
  Comm.ExchangeSetting(saved);
}

// The saved cells go back through the output engine, so the caller sees them
// too; they are written as plain characters with colour changes only (a cell
// may hold "@" or control characters, which must not act as codes now). The
// colour changes only where needed: a blank needs just its background.
void ClosePopup(PopupRecord& record) {
  if (record.Saved.empty()) return;
  unsigned width = record.Right - record.Left + 1;
  std::uint8_t saved = Comm.ExchangeSetting(1);
  const std::uint8_t* cells = record.Saved.data();
  for (unsigned row = record.Top; row <= record.Bottom; ++row) {
    GotoXY(std::uint8_t(record.Left), std::uint8_t(row));
    char run[80];
    std::size_t runLen = 0;
    for (unsigned i = 0; i < width; ++i) {
      std::uint8_t ch = cells[i * 2], attr = cells[i * 2 + 1];
      char shown = RestoredChar(ch, attr);
      std::uint8_t current = Session.CurrentColour;
      bool blankFits = shown == ' ' && (attr & 0xF0) == (current & 0xF0);
      if (attr != current && !blankFits) {
        if (runLen) WritePlain(std::string_view(run, runLen));
        runLen = 0;
        SetColour(attr);
      }
      run[runLen++] = shown;
    }
    if (runLen) WritePlain(std::string_view(run, runLen));
    if (LocalOutputOn()) std::memcpy(ScreenCells + (row - 1) * 160 + (record.Left - 1) * 2, cells, width * 2);
    cells += width * 2;
  }
  Comm.ExchangeSetting(saved);
  std::vector<std::uint8_t>().swap(record.Saved);
  record = PopupRecord{};
}
