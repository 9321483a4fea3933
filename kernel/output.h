// The output engine: everything the door shows goes through Write, which
// interprets "@" codes, ANSI and AVATAR codes and control characters, keeps a
// model of the caller's cursor and colour, writes the local screen cells
// directly and sends the caller an equivalent stream re-encoded for the
// caller's terminal (ANSI, or AVATAR in AvatarMode; text as UTF-8 in
// Utf8Mode, kernel/caller_charset.h). After a character in column 80 the next
// code is sent in a form that terminals which wrap at once and those which
// wrap late read alike (kernel/output_wrap.cpp).
//
// The path of a byte to the caller: Write walks the text and hands ordinary
// characters to WritePlain and positions to GotoXY (codes to their
// interpreters, which end in the same two); both send through the remote send
// (SendRemoteString, kernel/session_line.cpp: nothing once the carrier is
// gone), which calls the comm table's SendString (platform/comm/comm_table.h);
// the driver puts the bytes into its line buffer (platform/comm/line_io.h),
// and the buffer is written out in the flush before every wait (AddBeforeWait,
// platform/files/clock.h), so a whole screen leaves in one write() while every
// echo still goes out before the next key is waited for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/session.h"

// Codes Write acts on: "@" codes (AtCodeInterpreter), ESC "[" sequences
// (those it does not re-encode go to the caller unchanged and never onto the
// local screen, kernel/output_sequences.cpp; ESC followed by anything else:
// the ESC alone is dropped and what follows is ordinary text), the AVATAR codes FF, SYN and EM, ACK and VT (through
// ControlCodeHook), CR, LF, BS and TAB. A code cut off by the end of the
// text is held over (Session.Code.PendingCode) and continued by the next Write.
//
// ControlCodeHook contract: CodeBuffer holds the control byte and what follows
// it; a hook that deals with the code writes its replacement and answers the
// number of characters the code took; answering 0 leaves the code alone, and
// the control byte is written as a character.
void Write(std::string_view s);
// Ends a code held over by the last Write when no more text will come (the
// end of a display-file line): it acts on what it has, or is shown as
// written, or (an escape sequence or colour code cut short) is dropped.
void SettlePendingCode();
void WriteLn(std::string_view s);
void WritePlain(std::string_view s);
void WriteColoured(std::string_view s);
void WriteRaw(std::string_view s);
// Text that came from a caller (typed lines, names, handles, messages): only
// its "@X" colour codes (two digits 0-9/A-F) take effect, when allowed, and
// are dropped otherwise; no macro runs, no terminal or display code acts, and
// a byte below 32 or 127 is shown as "?" (one column, like the byte it stands
// for), so no control byte reaches a terminal.
void WriteCallerText(std::string_view s, bool allowColours = true);

void GotoXY(std::uint8_t x, std::uint8_t y);
void SetColour(std::uint8_t attr);
void GotoXYColour(std::uint8_t x, std::uint8_t y, std::uint8_t attr);
void NewLine();
void ClearScreen();
void ClearScreenKeepColour();
void ClearToEol();
void SavePosition();
void RestorePosition();
void SaveCursor(PositionRecord& record);
void RestoreCursor(const PositionRecord& record);
bool CheckPage();
void ResetOutput();
void LocalOnlyOutput(bool on);
void FancyClearScreen();
void ShowHeading(std::string_view text);
// The same for a heading that holds callers' text (a name from a node-status
// file): written like WriteCallerText, so only its colour codes act.
void ShowCallerHeading(std::string_view text);

struct PopupRecord {
  std::uint16_t Left = 0, Top = 0, Right = 0, Bottom = 0, Colour = 0, Style = 0;
  std::vector<std::uint8_t> Saved;  // (char, attr) pairs of the covered cells
};
void OpenPopup(PopupRecord& record, std::uint8_t left, std::uint8_t top, std::uint8_t right,
               std::uint8_t bottom, std::uint8_t colour, std::uint8_t style);
void ClosePopup(PopupRecord& record);

// Resets the code work area (Session.Code) to zero. Only the lengths of its
// texts are cleared: what lies past a length is not significant, and a text
// being written out of MacroText or CodeBuffer while a colour code resets the
// area stays readable. Inline: every colour change and move runs it.
inline void ResetCodeArea() {
  CodeWorkArea& c = Session.Code;
  c.CodeBuffer.len = 0;
  c.MacroArgs.len = 0;
  c.MacroExecute = 0;
  c.MacroHandled = 0;
  c.PendingCode = 0;
  c.FieldWidth = 0;
  c.FieldSecond = 0;
  c.FillColour = 0;
  c.PadChar = 0;
  c.Align = 0;
  c.CaseMode = 0;
  c.Thousands = 0;
  c.Kilo = 0;
  c.MacroValue = 0;
  c.MacroText.len = 0;
  c.CallerValue = 0;
}

// Attribute of an "@X" code at the start of s (07h when s is not one).
std::uint8_t ColourOfCode(std::string_view s);

// Terminal sequence builders (shortest forms).
std::string AnsiCursorMove(std::uint8_t oldX, std::uint8_t oldY, std::uint8_t newX, std::uint8_t newY);
std::string AvatarCursorMove(std::uint8_t oldX, std::uint8_t oldY, std::uint8_t newX, std::uint8_t newY);
std::string AnsiColourChange(std::uint8_t oldAttr, std::uint8_t newAttr);
std::string AvatarPack(std::string_view s);
// Colour of an ANSI "m" sequence (ESC [ ... m) applied to the current attribute.
std::uint8_t ParseAnsiColour(std::string_view seq, std::uint8_t current);

// The "@" interpreter seam: called with Session.Code.CodeBuffer loaded (it
// begins with "@"); answers the number of characters consumed. The macro
// language installs the full interpreter; until then only "@X" codes act.
// Holding a code over: the interpreter consumes the whole buffer and sets
// PendingCode to 2. The next Write calls it again with the held part and its
// text in CodeBuffer, PendingCode still 2; a code that ends inside that text
// clears the hold, and when the interpreter uses less than the held part,
// Write writes the rest of it again through the interpreters.
//
// ControlCodeHook may ask for the rest of a code cut off by the end of the
// text: it sets PendingCode to 3 and answers 0.
extern std::uint8_t (*AtCodeInterpreter)();
