// Write and its interpreters: exact bytes for the caller in ANSI and AVATAR
// mode, the cursor model and the local cells.
#include <gtest/gtest.h>

#include <vector>

#include "kernel/output.h"
#include "kernel/output_test_line.h"

namespace {

using Bytes = std::string;

// One text written from a given start; the bytes the caller gets and where the
// model ends.
struct WriteCase {
  const char* name;
  int startX, startY, startColour;
  Bytes text;
  Bytes ansi;    // bytes sent to an ANSI caller
  Bytes avatar;  // bytes sent to an AVATAR caller
  int endX, endY;
};

class WriteBytesTest : public OutputTest {
 protected:
  Bytes Run(const WriteCase& c, bool avatar) {
    Session.AvatarMode = avatar;
    Session.CursorX = std::uint8_t(c.startX);
    Session.CursorY = std::uint8_t(c.startY);
    Session.CurrentColour = std::uint8_t(c.startColour);
    LocalGotoXY(std::uint8_t(c.startX), std::uint8_t(c.startY));
    ClearSent();
    Write(c.text);
    return Sent();
  }
};

TEST_F(WriteBytesTest, TableOfTextsInBothTerminals) {
  const WriteCase cases[] = {
      {"plain text", 1, 1, 7, "Hello", "Hello", "Hello", 6, 1},
      {"ansi colour re-encoded", 1, 1, 3, "ABC\x1b[1;33mD", "ABC\x1b[1;33mD", "ABC\x16\x01\x0e" "D", 5, 1},
      {"colour code", 1, 1, 7, "@X1Fhi", "\x1b[1;44mhi", "\x16\x01\x1fhi", 3, 1},
      {"same colour sends nothing", 1, 1, 0x0E, "\x1b[1;33mA@X0EB", "AB", "AB", 3, 1},
      {"cursor position", 1, 1, 7, "\x1b[5;10Hx", "\x1b[5;10Hx", "\x16\x08\x05\x0ax", 11, 5},
      {"position zero keeps", 4, 3, 7, "\x1b[0;0Hx", "x", "x", 5, 3},
      {"empty position is home", 4, 3, 7, "\x1b[Hx", "\x1b[1;1Hx", "\x16\x08\x01\x01x", 2, 1},
      {"avatar position re-encoded", 1, 1, 7, "\x16\x08\x05\x0ax", "\x1b[5;10Hx", "\x16\x08\x05\x0ax", 11, 5},
      {"cr lf", 5, 3, 7, "ab\r\ncd", "ab\r\ncd", "ab\r\ncd", 3, 4},
      {"tab", 3, 2, 7, "\tx", "\x1b[6Cx", "\x16\x08\x02\x09x", 10, 2},
      {"tab at 75 goes to 80", 75, 2, 7, "\t", "\x1b[5C", "\x16\x08\x02\x50", 80, 2},
      {"backspace", 5, 2, 7, "\b", "\b", "\b", 4, 2},
      {"backspace at column 1 goes up", 1, 5, 7, "\b", "\x1b[4;80H", "\x16\x08\x04\x50", 80, 4},
      {"backspace at home stays", 1, 1, 7, "\b", "", "", 1, 1},
      {"right", 10, 4, 7, "\x1b[3C", "\x1b[3C", "\x16\x08\x04\x0d", 13, 4},
      {"right is clamped at 80", 10, 4, 7, "\x1b[200C", "\x1b[70C", "\x16\x08\x04\x50", 80, 4},
      {"left is clamped at 1", 10, 4, 7, "\x1b[99D", "\r", "\r", 1, 4},
      {"up is clamped at row 1", 10, 4, 7, "\x1b[9A", "\x1b[3A", "\x16\x08\x01\x0a", 10, 1},
      {"down is clamped at the last row", 10, 20, 7, "\x1b[9B", "\x1b[4B", "\x16\x08\x18\x0a", 10, 24},
      {"huge parameters saturate", 10, 4, 7, "\x1b[99999999999C", "\x1b[70C", "\x16\x08\x04\x50", 80, 4},
      {"save and restore", 10, 4, 7, "\x1b[s\x1b[1;1H\x1b[u", "\x1b[s\x1b[1;1H\x1b[u", "\x1b[s\x16\x08\x01\x01\x1b[u", 10, 4},
      {"restore with nothing saved", 10, 4, 7, "\x1b[u", "\x1b[u", "\x1b[u", 10, 4},
      {"set mode ignored", 10, 4, 7, "\x1b[?7h", "", "", 10, 4},
      {"erase line", 10, 4, 7, "\x1b[K", "\x1b[K", "\x16\x07", 10, 4},
      {"erase display 2", 10, 4, 7, "\x1b[2J", "\x1b[H\x1b[2J", "\x0c", 1, 1},
      {"erase display other", 10, 4, 7, "\x1b[J\x1b[0J", "", "", 10, 4},
      // Passed on unchanged; the local screen and the model stay.
      {"unknown command passed on", 10, 4, 7, "\x1b[?25lx", "\x1b[?25lx", "\x1b[?25lx", 11, 4},
      {"hidden cursor shown again", 10, 4, 7, "\x1b[?25h", "\x1b[?25h", "\x1b[?25h", 10, 4},
      {"intermediate byte", 10, 4, 7, "\x1b[2 qx", "\x1b[2 qx", "\x1b[2 qx", 11, 4},
      {"private parameters", 10, 4, 7, "\x1b[=7hx", "x", "x", 11, 4},
      {"report requests are not passed", 10, 4, 7, "\x1b[6n\x1b[c\x1b[>0c", "", "", 10, 4},
      {"wrap stays on", 10, 4, 7, "\x1b[?7l", "", "", 10, 4},
      {"broken off sequence is dropped", 10, 4, 7, "\x1b[12\rx", "\rx", "\rx", 2, 4},
      {"column", 10, 4, 7, "\x1b[30G", "\x1b[20C", "\x16\x08\x04\x1e", 30, 4},
      {"column clamped", 10, 4, 7, "\x1b[200`", "\x1b[70C", "\x16\x08\x04\x50", 80, 4},
      {"row", 10, 4, 7, "\x1b[9d", "\x1b[5B", "\x16\x08\x09\x0a", 10, 9},
      {"lines down to column 1", 10, 4, 7, "\x1b[E", "\r\n", "\r\n", 1, 5},
      {"lines up to column 1", 10, 4, 7, "\x1b[9F", "\x1b[1;1H", "\x16\x08\x01\x01", 1, 1},
      {"erase characters", 10, 4, 7, "\x1b[3X", "\x1b[3X", "\x1b[3X", 10, 4},
      {"esc without bracket is dropped", 1, 1, 7, "a\x1b" "cb", "acb", "acb", 4, 1},
      {"avatar colour", 1, 1, 7, "\x16\x01\x8e" "x", "\x1b[1;33mx", "\x16\x01\x0ex", 2, 1},
      {"avatar blink toggle", 1, 1, 7, "\x16\x02" "x", "\x1b[5mx", "\x16\x01\x87x", 2, 1},
      {"avatar moves", 10, 10, 7, "\x16\x03\x16\x05\x16\x04\x16\x06", "\x1b[1A\b\n\x1b[1C", "\x16\x08\x09\x0a\b\n\x16\x08\x0a\x0a", 10, 10},
      {"avatar unknown", 1, 1, 7, "\x16\x09x", "x", "x", 2, 1},
      {"avatar repeat", 1, 1, 7, "\x19-\x06", "------", "\x19-\x06", 7, 1},
      {"avatar repeat of none", 1, 1, 7, Bytes("\x19-\x00x", 4), "x", "x", 2, 1},
      {"avatar code cut off reads zeros", 1, 1, 7, "x\x16", "x", "x", 2, 1},
      {"nul and ff are characters", 1, 1, 7, Bytes("a\0\xff" "b", 4), Bytes("a\0\xff" "b", 4), Bytes("a\0\xff" "b", 4), 5, 1},
      {"other at sign is a character", 1, 1, 7, "a@b @", "a@b @", "a@b @", 6, 1},
      {"run of four in a piece", 1, 1, 7, "xxxxy", "xxxxy", "\x19x\x04y", 6, 1},
      {"run of four ends the piece", 1, 1, 7, "yxxxx", "yxxxx", "yxxxx", 6, 1},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(c, false), c.ansi);
    EXPECT_EQ(Session.CursorX, c.endX);
    EXPECT_EQ(Session.CursorY, c.endY);
    EXPECT_EQ(Run(c, true), c.avatar);
    EXPECT_EQ(Session.CursorX, c.endX);
    EXPECT_EQ(Session.CursorY, c.endY);
  }
}

TEST_F(OutputTest, CellsAndCursorFollowTheModel) {
  GotoXYColour(10, 5, 0x1E);
  Write("Hello");
  EXPECT_EQ(RowText(5, 10, 14), "Hello");
  for (int c = 10; c <= 14; ++c) EXPECT_EQ(AttrAt(c, 5), 0x1E);
  EXPECT_EQ(AttrAt(15, 5), 0x07);
  std::uint8_t x = 0, y = 0;
  LocalWhereXY(x, y);
  EXPECT_EQ(x, 15);
  EXPECT_EQ(y, 5);
  // Remote only: the cells stay as they were.
  Session.OutputTargets = 2;
  Write("\rXY");
  EXPECT_EQ(RowText(5, 10, 11), "He");
  // Local only: nothing is sent.
  Session.OutputTargets = 1;
  ClearSent();
  Write("\x1b[2;2H@X4Fzz");
  EXPECT_EQ(Sent(), "");
  EXPECT_EQ(RowText(2, 2, 3), "zz");
  EXPECT_EQ(AttrAt(2, 2), 0x4F);
}

TEST_F(OutputTest, EightyCharactersWrapWithoutCrLf) {
  GotoXY(1, 10);
  ClearSent();
  std::string line(80, 'a');
  Write(line);
  EXPECT_EQ(Sent(), line);
  EXPECT_EQ(Session.CursorX, 1);
  EXPECT_EQ(Session.CursorY, 11);
  // A longer text goes on in the next row.
  ClearSent();
  GotoXY(75, 12);
  ClearSent();
  Write("0123456789");
  EXPECT_EQ(Sent(), "0123456789");
  EXPECT_EQ(RowText(12, 75, 80), "012345");
  EXPECT_EQ(RowText(13, 1, 4), "6789");
  EXPECT_EQ(Session.CursorX, 5);
  EXPECT_EQ(Session.CursorY, 13);
}

TEST_F(OutputTest, EightyCharactersOnTheLastRowScrollOnce) {
  Write("\x1b[23;1Htop");
  GotoXY(1, 24);
  ClearSent();
  Write(std::string(80, 'b'));
  // The caller's terminal scrolls through its own wrap: nothing more is sent.
  EXPECT_EQ(Sent(), std::string(80, 'b'));
  EXPECT_EQ(RowText(22, 1, 3), "top");
  EXPECT_EQ(RowText(23), std::string(80, 'b'));
  EXPECT_EQ(RowText(24), std::string(80, ' '));
  EXPECT_EQ(Session.CursorX, 1);
  EXPECT_EQ(Session.CursorY, 24);
  // The CR LF a text file has after such a line does not scroll again.
  ClearSent();
  Write("\r\nnext");
  EXPECT_EQ(Sent(), "next");
  EXPECT_EQ(RowText(24, 1, 4), "next");
  EXPECT_EQ(RowText(23), std::string(80, 'b'));
}

TEST_F(OutputTest, EightyCharactersOnTheLastRowWithoutLocalScroll) {
  Session.ScrollLocalAtBottom = 0;
  GotoXY(1, 24);
  ClearSent();
  Write(std::string(80, 'c'));
  EXPECT_EQ(Sent(), std::string(80, 'c'));
  EXPECT_EQ(Session.CursorX, 1);
  EXPECT_EQ(Session.CursorY, 24);
  EXPECT_EQ(RowText(24), std::string(80, 'c'));
}

TEST_F(OutputTest, BareLineFeedsAtTheBottomScrollOnlyOnce) {
  Write("\x1b[22;1Hrow22\x1b[24;1Hrow24");
  ClearSent();
  Write("\r\n\r\n\r\n");
  EXPECT_EQ(Sent(), "\r\n");  // CR at column 1 and the bare LFs move nothing
  EXPECT_EQ(RowText(21, 1, 5), "row22");
  EXPECT_EQ(RowText(23, 1, 5), "row24");
  EXPECT_EQ(Session.CursorY, 24);
  EXPECT_EQ(Session.ScrollCount, 1);
  // A new line resets the count and scrolls again.
  WriteLn("");
  EXPECT_EQ(RowText(22, 1, 5), "row24");
}

TEST_F(OutputTest, UpInPagingModeKeepsASmallCount) {
  Session.MoreMode = 1;
  Session.PageLineCount = 3;
  GotoXY(1, 10);
  Write("\x1b[5A");
  EXPECT_EQ(Session.PageLineCount, 3);
  EXPECT_EQ(Session.CursorY, 5);
  Write("\x1b[2A");
  EXPECT_EQ(Session.PageLineCount, 1);
  Write("\x1b[4B");
  EXPECT_EQ(Session.PageLineCount, 5);
}

TEST_F(OutputTest, ColourCodesHeldOverAndBadDigits) {
  Write("a@X");
  EXPECT_EQ(Session.Code.PendingCode, 2);
  Write("1");
  Write("Eb");
  EXPECT_EQ(Session.CurrentColour, 0x1E);
  EXPECT_EQ(RowText(1, 1, 2), "ab");
  EXPECT_EQ(AttrAt(2, 1), 0x1E);
  // Characters that are no hex digits give what the digit arithmetic gives.
  Write("@XZZc");
  EXPECT_EQ(Session.CurrentColour, ColourOfCode("@XZZ"));
  EXPECT_EQ(CharAt(3, 1), 'c');
}

TEST_F(OutputTest, EscapeSequenceCutAtTheEnd) {
  Write("xy\x1b[2");
  EXPECT_EQ(Session.Code.PendingCode, 1);
  ClearSent();
  Write("Jz");
  EXPECT_EQ(Sent(), "\x1b[H\x1b[2Jz");
  EXPECT_EQ(RowText(1, 1, 3), "z  ");
  // Cut twice: the sequence still completes.
  Write("\x1b");
  Write("[1;");
  Write("");
  Write("3");
  ClearSent();
  Write("1mR");
  EXPECT_EQ(Sent(), "\x1b[1;31mR");
  // An ESC at the end followed by a text without "[": the text is kept.
  Write("\x1b");
  ClearSent();
  Write("cont");
  EXPECT_EQ(Sent(), "cont");
}

TEST_F(OutputTest, LongRunsOfEscapes) {
  // 255 ESC bytes: each is dropped, the last is held and then dropped too.
  Write(std::string(255, '\x1b'));
  EXPECT_EQ(Sent(), "");
  Write("ok");
  EXPECT_EQ(Sent(), "ok");
  EXPECT_EQ(RowText(1, 1, 2), "ok");
  // 255 characters of the same colour sequence: one change is sent.
  std::string many;
  while (many.size() + 5 <= 255) many += "\x1b[35m";
  ClearSent();
  Write(many + "!");
  EXPECT_EQ(Sent(), "\x1b[35m!");
  // A parameter run longer than the code buffer ends the code at 79
  // characters; the rest is ordinary text, and nothing goes out of bounds.
  ClearSent();
  GotoXY(1, 3);
  std::string longSeq = "\x1b[" + std::string(200, '1') + "mE";
  Write(longSeq);
  EXPECT_EQ(Session.CursorY, 4);
  EXPECT_EQ(CharAt(Session.CursorX - 1, 4), 'E');
}

TEST_F(OutputTest, UnknownSequenceGoesRawAndTheTextGoesOn) {
  GotoXY(5, 5);
  ClearSent();
  Write("\x1b[?1049l" "after");
  EXPECT_EQ(Sent().substr(0, 8), "\x1b[?1049l");
  EXPECT_NE(Sent().find("after"), std::string::npos);
}

TEST_F(OutputTest, ControlCodeHookHandledAndNot) {
  Write("a\x06" "Zb");
  EXPECT_EQ(Sent(), "a\x06Zb");  // no hook: the code byte is written as it is
  static int calls = 0;
  calls = 0;
  Hooks.ControlCodeHook = []() -> std::uint8_t {
    ++calls;
    // Takes the code and one character, shows a replacement.
    std::string_view code = Session.Code.CodeBuffer.view();
    bool known = code.size() >= 2 && code[1] == 'Z';
    if (!known) return 0;
    WritePlain("<z>");
    return 2;
  };
  ClearSent();
  Write("\x0bZ!\x0bQ");
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(Sent(), "<z>!\x0bQ");
}

TEST_F(OutputTest, PagingCallsTheHooks) {
  static int pageFull = 0, more = 0;
  pageFull = more = 0;
  Hooks.PageFullHook = [] { ++pageFull; };
  Hooks.MorePromptHook = [] {
    ++more;
    Session.PageLineCount = 0;
  };
  Session.MoreMode = 1;
  for (int i = 0; i < 30; ++i) WriteLn("line");
  EXPECT_GE(more, 1);
  EXPECT_EQ(pageFull, more);
  // Not paging: no prompt; the count is held at the last row but one, and
  // the page-full notice comes for each new count at the bottom.
  Session.MoreMode = 0;
  ClearScreen();
  pageFull = more = 0;
  for (int i = 0; i < 23; ++i) WriteLn("more");
  EXPECT_EQ(pageFull, 0);
  WriteLn("more");
  EXPECT_EQ(pageFull, 1);
  EXPECT_TRUE(CheckPage());  // the new line's count
  EXPECT_EQ(pageFull, 2);
  EXPECT_TRUE(CheckPage());  // nothing new
  EXPECT_EQ(pageFull, 2);
  EXPECT_EQ(more, 0);
  EXPECT_EQ(Session.PageLineCount, Session.ScreenRows - 1);
  // A text whose last line feed fills the page asks nothing yet: the page is
  // checked before a character, so the prompt waits for the next one.
  Session.MoreMode = 1;
  GotoXY(1, 23);
  Session.PageLineCount = 22;
  Write("last\r\n");
  Write("");
  EXPECT_EQ(more, 0);
  Write("next");
  EXPECT_EQ(more, 1);
}

TEST_F(OutputTest, AbortedOutputIsDropped) {
  Hooks.MorePromptHook = [] { Session.MoreMode = 2; };
  Session.MoreMode = 1;
  GotoXY(1, 24);
  Session.PageLineCount = 23;
  ClearSent();
  Write("dropped");
  EXPECT_EQ(Sent(), "");
  EXPECT_FALSE(CheckPage());
  Session.MoreMode = 0;
  Write("shown");
  EXPECT_EQ(Sent(), "shown");
}

TEST_F(OutputTest, NoControlByteOrCodeFromPlainWriters) {
  WritePlain("@X1F@USER@");
  EXPECT_EQ(Sent(), "@X1F@USER@");
  EXPECT_EQ(Session.CurrentColour, 7);
  ClearSent();
  WriteColoured("a@X1Fb@X");
  EXPECT_EQ(Sent(), "a\x1b[1;44mb@X");
}

}  // namespace
