// Screen snapshots: the file format, the levels and their files, and the
// round trip: a screen saved and shown again comes back cell for cell on the
// local screen and on the caller's terminal (libvterm, 80 x 24, as judge).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/input_test_support.h"
#include "kernel/output.h"
#include "kernel/session.h"
#include "kernel/snapshots.h"
#include "platform/console/cp437_glyphs.h"
#include "platform/console/local_screen.h"
#include "platform/files/paths.h"
#include "tests/support/terminal_judge.h"

namespace {

using input_test::CallerLineTest;

// Binary mode keeps CR LF as written, since the format tests compare exact bytes. A file that
// can't be opened reads as empty text.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A screen of cells, blank in attribute 07h.
struct Cells {
  // Laid out like ScreenCells: a character byte, then its attribute byte, 160 bytes to a row.
  // Column 3 of row 2 therefore starts at byte 160 + 4 = 164.
  std::uint8_t c[kScreenBytes];
  Cells() {
    for (int i = 0; i < kScreenBytes; i += 2) {
      c[i] = ' ';
      c[i + 1] = 7;
    }
  }
  // Columns and rows count from 1. Text running past column 80 is cut, not carried to the next
  // row, but the row itself is not checked and must be 1 to 25. The reference returned lets calls
  // be chained, a later one overwriting the cells of an earlier one.
  Cells& Put(int col, int row, std::string_view text, std::uint8_t attr) {
    for (std::size_t i = 0; i < text.size() && col + i <= 80; ++i) {
      c[(row - 1) * 160 + (col - 1 + i) * 2] = static_cast<std::uint8_t>(text[i]);
      c[(row - 1) * 160 + (col - 1 + i) * 2 + 1] = attr;
    }
    return *this;
  }
};

// The writer's own constant is private to its source file, so the expected text is spelled out
// here. These eight characters replay as a single "@", which is why the writer counts one column
// for them.
const std::string kAt = "@\"@ \":1@";
std::string Blanks(int n) { return std::string(n, ' '); }
std::string LineBreaks(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "\r\n";
  return s;
}

struct FormatCase {
  const char* name;
  Cells cells;
  // Column 0 means that no cursor position is to be written, whatever the row says.
  std::uint8_t column, row;
  bool clearFirst;
  std::string file;
};

// Attribute 0 is encoded by what came before it. After "AB" in 07h the hidden "x" borrows 07h and
// becomes a plain blank, giving "AB CD" without a colour code. After "A" in 1Fh it can't borrow,
// as that background is not black; it stays 0 until the "B" that follows, also on black, lends it
// 07h, giving "@X07 B".
std::vector<FormatCase> FormatCases() {
  // In FullLastRow the text first appears in row 24, so 24 - 1 = 23 line breaks come before it.
  // The row fills column 80 and is the last one, so the extra "@GOTO" names row 23 instead of 24,
  // and the real cursor position 3,24 follows. In RunsSplitAtABackgroundChange the 40h blanks are
  // written when the 20h blanks begin, and the latter take 2Fh from the "z".
  return {
      {"ClearedScreen", Cells(), 1, 1, true, "@CLS@@GOTO:1,1@"},
      {"ColouredRowKeepsItsBlanks", Cells().Put(1, 1, "A" + Blanks(79), 0x1F), 1, 2, true,
       // the row reached column 80: a full position puts engine and terminal in step
       "@CLS@@X1FA" + Blanks(79) + "@GOTO:80,1@@GOTO:1,2@"},
      {"AttributeZeroNextToTextOnBlack", Cells().Put(1, 1, "AB", 7).Put(3, 1, "x", 0).Put(4, 1, "CD", 7), 5, 1,
       true, "@CLS@AB CD@GOTO:5,1@"},
      {"AttributeZeroAfterColouredText", Cells().Put(1, 1, "A", 0x1F).Put(2, 1, "x", 0).Put(3, 1, "B", 7), 1, 1,
       true, "@CLS@@X1FA@X07 B@GOTO:1,1@"},
      {"RunTakesTheNextCharactersColour", Cells().Put(1, 1, "   ", 0x10).Put(4, 1, "x", 0x1E), 1, 1, true,
       "@CLS@@X1E   x@GOTO:1,1@"},
      {"RunKeepsItsColourBeforeAnotherBackground", Cells().Put(1, 1, "  ", 0x40).Put(3, 1, "y", 7), 1, 1, true,
       "@CLS@@X40  @X07y@GOTO:1,1@"},
      {"RunsSplitAtABackgroundChange", Cells().Put(1, 1, "  ", 0x40).Put(3, 1, "  ", 0x20).Put(5, 1, "z", 0x2F),
       1, 1, true, "@CLS@@X40  @X2F  z@GOTO:1,1@"},
      {"TrailingBlanksOnBlackAreDropped", Cells().Put(1, 1, "hi", 7).Put(3, 1, "   ", 0x0E), 1, 1, true,
       "@CLS@hi@GOTO:1,1@"},
      {"TrailingColouredBlanksStay", Cells().Put(1, 1, "hi", 7).Put(3, 1, "   ", 0x20), 1, 1, true,
       "@CLS@hi@X20   @GOTO:1,1@"},
      {"EmptyRowsBetween", Cells().Put(1, 1, "a", 7).Put(2, 3, "b", 7), 1, 1, true, "@CLS@a\r\n\r\n b@GOTO:1,1@"},
      {"NoCursorNoGoto", Cells().Put(1, 2, "a", 7), 0, 5, true, "@CLS@\r\na"},
      {"ColourCarriesAcrossRows", Cells().Put(1, 1, "a", 0x0E).Put(1, 2, "b", 0x0E), 0, 0, true,
       "@CLS@@X0Ea\r\nb"},
      {"AtSignsNeverRunAsCodes", Cells().Put(1, 1, "@USER@", 7), 0, 0, true, "@CLS@" + kAt + "USER" + kAt},
      {"ControlCharactersBecomeBlanks", Cells().Put(1, 1, "a\x0c\x1b\x1a" "b", 7), 0, 0, true, "@CLS@a   b"},
      {"WithoutClearingNoColourIsAssumed", Cells().Put(1, 1, "a", 7), 0, 0, false, "@X07a"},
      {"FullRowFollowedByTheNextRow", Cells().Put(1, 1, std::string(80, 'a'), 7).Put(1, 2, "b", 7), 0, 0, true,
       "@CLS@" + std::string(80, 'a') + "b"},
      {"FullRowFollowedByAnEmptyRow", Cells().Put(1, 1, std::string(80, 'a'), 7).Put(1, 3, "c", 7), 0, 0, true,
       "@CLS@" + std::string(80, 'a') + "@GOTO:80,1@\r\n\r\nc"},
      {"FullLastRow", Cells().Put(1, 24, std::string(80, 'e'), 7), 3, 24, true,
       "@CLS@" + LineBreaks(23) + std::string(80, 'e') + "@GOTO:80,23@@GOTO:3,24@"},
      {"StatusRowIsNotWritten", Cells().Put(1, 25, " Bob   Sec: 10", 0x3F), 1, 1, true, "@CLS@@GOTO:1,1@"},
  };
}

class SnapshotFormatTest : public CallerLineTest {};

TEST_F(SnapshotFormatTest, WritesTheFormat) {
  // The cases share one file name, so creating the file must also drop the previous case's
  // contents; leftovers of a longer file would fail the exact comparison.
  for (FormatCase& c : FormatCases()) {
    SCOPED_TRACE(c.name);
    const auto path = snapshotDir_ / "SNAP.G1";
    ASSERT_TRUE(WriteSnapshotFile(path.string(), c.cells.c, c.column, c.row, c.clearFirst));
    EXPECT_EQ(ReadFile(path), c.file);
  }
}

TEST_F(SnapshotFormatTest, AvatarClearLeavesColourThree) {
  Session.AvatarMode = 1;
  const auto path = snapshotDir_ / "SNAP.G1";
  // The running colour starts at 3 after the clear, so "a" in 3 needs no code and "b" in 7 does.
  // Starting from 7 would have put "@X03" before the "a".
  ASSERT_TRUE(WriteSnapshotFile(path.string(), Cells().Put(1, 1, "a", 3).Put(2, 1, "b", 7).c, 0, 0, true));
  EXPECT_EQ(ReadFile(path), "@CLS@a@X07b");
}

TEST_F(SnapshotFormatTest, LargeScreensAreWrittenWhole) {
  Cells cells;
  for (int row = 1; row <= 24; ++row) {
    // Colours alternate by column, so each cell costs five bytes, "@X", two digits and the
    // character, and a row 400. The writer flushes once more than 1024 bytes are waiting: first 5
    // + 3 * 400 = 1205, then 1200 after every third row. The last 22 bytes, the two "@GOTO" codes,
    // stay for the final flush, so a lost block or tail would show here.
    for (int col = 1; col <= 80; ++col) cells.Put(col, row, std::string(1, static_cast<char>('A' + col % 26)), col % 2 ? 0x1E : 0x4F);
  }
  const auto path = snapshotDir_ / "BIG.G1";
  ASSERT_TRUE(WriteSnapshotFile(path.string(), cells.c, 1, 1, true));
  const std::string file = ReadFile(path);
  EXPECT_GT(file.size(), 4 * 1024u);
  EXPECT_EQ(file.substr(0, 9), "@CLS@@X1E");
  EXPECT_EQ(file.substr(file.size() - 22), "@GOTO:80,23@@GOTO:1,1@");
}

TEST_F(SnapshotFormatTest, NameWithoutExtensionGetsPcb) {
  ASSERT_TRUE(WriteSnapshotFile((snapshotDir_ / "NOEXT").string(), Cells().c, 1, 1, true));
  EXPECT_TRUE(std::filesystem::exists(snapshotDir_ / "NOEXT.PCB"));
}

TEST_F(SnapshotFormatTest, UncreatableFileAnswersFalse) {
  // The directory "missing" is never made, so creating the file fails and the function returns
  // before it encodes a row.
  EXPECT_FALSE(WriteSnapshotFile((snapshotDir_ / "missing" / "X.G1").string(), Cells().c, 1, 1, true));
}

// --- levels -----------------------------------------------------------------

using SnapshotLevelTest = CallerLineTest;

// The node is fixed at 3, so a test must set Session.NodeNumber to 3 before it compares names with
// this one.
std::string ExpectedName() {
  std::string base = BaseName(ProgramPath()).substr(0, 6);
  for (char& ch : base) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return "3_" + base + ".G";
}

TEST_F(SnapshotLevelTest, NestedLevelsUseTheirOwnFiles) {
  Session.NodeNumber = 3;
  Write("outer");
  SaveScreen();
  EXPECT_EQ(Session.SnapshotName.str(), ExpectedName());
  const auto level1 = snapshotDir_ / (ExpectedName() + "1");
  const auto level2 = snapshotDir_ / (ExpectedName() + "2");
  EXPECT_TRUE(std::filesystem::exists(level1));

  ClearScreen();
  Write("inner");
  SaveScreen();
  EXPECT_EQ(Session.SnapshotDepth, 2);
  EXPECT_TRUE(std::filesystem::exists(level2));

  ClearScreen();
  // RestoreScreen takes its file from the current depth, so levels come back in the reverse of the
  // order in which they were saved.
  RestoreScreen();  // the inner one first
  EXPECT_EQ(input_test::ScreenText(1, 1, 5), "inner");
  EXPECT_FALSE(std::filesystem::exists(level2));
  EXPECT_TRUE(std::filesystem::exists(level1));
  RestoreScreen();
  EXPECT_EQ(input_test::ScreenText(1, 1, 5), "outer");
  EXPECT_FALSE(std::filesystem::exists(level1));
  EXPECT_EQ(Session.SnapshotDepth, 0);

  // The check for depth 0 keeps an unmatched call from counting below zero and from replaying a
  // file that belongs to no level.
  RestoreScreen();  // nothing open: nothing happens
  EXPECT_EQ(Session.SnapshotDepth, 0);
}

TEST_F(SnapshotLevelTest, DiscardLeavesTheScreen) {
  Write("here");
  SaveScreen();
  ClearScreen();
  Write("new");
  DiscardScreen();
  EXPECT_EQ(input_test::ScreenText(1, 1, 3), "new");
  EXPECT_EQ(Session.SnapshotDepth, 0);
  // An empty directory shows that discarding deletes the file as well as lowering the depth.
  EXPECT_TRUE(std::filesystem::is_empty(snapshotDir_));
  DiscardScreen();
  EXPECT_EQ(Session.SnapshotDepth, 0);
}

TEST_F(SnapshotLevelTest, ExitWorkDeletesEveryLevel) {
  // The three screens are identical, yet each save makes its own file, because the name depends on
  // the depth and not on the contents.
  SaveScreen();
  SaveScreen();
  SaveScreen();
  EXPECT_EQ(Session.SnapshotDepth, 3);
  DeleteAllSnapshots();
  EXPECT_EQ(Session.SnapshotDepth, 0);
  EXPECT_TRUE(std::filesystem::is_empty(snapshotDir_));
}

// A run killed inside an interruption leaves its level files; the next
// session on the same node removes them, and nothing of other nodes or names.
TEST_F(SnapshotLevelTest, StaleFilesOfThisNodeAreRemoved) {
  Session.NodeNumber = 3;
  const std::string base = ExpectedName();
  std::string lower = base;
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // One to three digits may follow the base, and letter case is ignored, so a lower-case name and
  // level 12 both count as level files.
  const std::string stale[] = {base + "1", lower + "2", base + "12"};
  // Each name breaks one rule: another node number in front, a letter where a digit belongs, more
  // than three characters after the base, and no level at all.
  const std::string kept[] = {"4" + base.substr(1) + "1", base + "X", base + "1.BAK", base};
  for (const std::string& n : stale) std::ofstream(snapshotDir_ / n) << "@CLS@";
  for (const std::string& n : kept) std::ofstream(snapshotDir_ / n) << "keep";
  RemoveStaleSnapshots();
  for (const std::string& n : stale) EXPECT_FALSE(std::filesystem::exists(snapshotDir_ / n)) << n;
  for (const std::string& n : kept) EXPECT_TRUE(std::filesystem::exists(snapshotDir_ / n)) << n;

  SaveScreen();  // a level of this run is never taken for a stale one
  // The depth is 1 here, so the function returns before it looks at the directory, although the
  // open level's name would match.
  RemoveStaleSnapshots();
  EXPECT_TRUE(std::filesystem::exists(snapshotDir_ / (base + "1")));
  DiscardScreen();
}

TEST_F(SnapshotLevelTest, UncreatableSnapshotStillCountsAndShowsNothing) {
  Session.SnapshotDir = (snapshotDir_ / "gone").string() + "/";
  Write("kept");
  // The depth rises before the file is written and the write's result is not used, so a failed
  // save still pairs with its restore.
  SaveScreen();
  EXPECT_EQ(Session.SnapshotDepth, 1);
  Write(" more");
  // With no file to replay, the screen keeps what was written since the save; just the saved
  // output state is put back and the depth lowered.
  RestoreScreen();
  EXPECT_EQ(Session.SnapshotDepth, 0);
  EXPECT_EQ(input_test::ScreenText(1, 1, 9), "kept more");
}

TEST_F(SnapshotLevelTest, ReplayPutsBackThePagingState) {
  // These values have to outlive both the heading and the replay, which go through the same output
  // engine and may change them. RestoreScreen sets the line count after it has moved the cursor,
  // so that move can't disturb the count either.
  Session.MoreMode = 1;
  Session.PageLineCount = 7;
  Session.InDisplayFile = 1;
  Session.AbortKeys.set('S');
  GotoXYColour(12, 9, 0x1E);
  SaveScreen();
  ShowHeading("Something else");
  RestoreScreen();
  EXPECT_EQ(Session.MoreMode, 1);
  EXPECT_EQ(Session.PageLineCount, 7);
  EXPECT_EQ(Session.InDisplayFile, 1);
  EXPECT_TRUE(Session.AbortKeys.test('S'));
  EXPECT_EQ(Session.CursorX, 12);
  EXPECT_EQ(Session.CursorY, 9);
  EXPECT_EQ(Session.CurrentColour, 0x1E);
}

// --- round trip ---------------------------------------------------------------

bool IsBlankCell(std::uint8_t ch, std::uint8_t attr) {
  // Attribute 0 is black on black, so a cell in it looks blank whatever its character.
  return ch == 0 || ch == ' ' || attr == 0;
}

// What a caller's terminal shows after the caller's stream (the terminal
// judge, fed code page 437).
class CallerScreen {
 public:
  void Feed(std::string_view stream) { judge_.FeedCp437(stream); }
  // The cell as (code point, PC attribute).
  std::pair<std::uint32_t, std::uint8_t> Cell(int col, int row) const {
    return {judge_.Glyph(col, row), judge_.Attribute(col, row)};
  }
  std::pair<int, int> Cursor() const {
    int col = 0, row = 0;
    judge_.Cursor(col, row);
    return {col, row};
  }

 private:
  test_support::TerminalJudge judge_;
};

struct RoundTripCase {
  const char* name;
  Cells cells;
  // Position and colour are the output state at the time of the save, held apart from the cells.
  // The colour need not be that of the cell under the cursor, so the replay's last colour can't
  // pass for the right one by chance in every case.
  std::uint8_t column, row, colour;
};
// The test library finds this function by its argument type and prints the case's name instead of
// a dump of its bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }


// The sysop's status line in its default mode: labels 3Eh, values 3Fh.
Cells& WithStatusLine(Cells& c) {
  // Fills row 25 without a gap: columns 1 to 33, 34 to 64, 65, 66 to 74 and 75 to 80. The row lies
  // below the 24 that are saved, and "Sec:" is the text later searched for in the caller's stream.
  // The cells passed in are changed themselves.
  return c.Put(1, 25, " Bob Smith" + Blanks(23), 0x3F)
      .Put(34, 25, "Sec: 100    Baud: Local  Node: ", 0x3E)
      .Put(65, 25, "1", 0x3F)
      .Put(66, 25, "   Time: ", 0x3E)
      .Put(75, 25, "-     ", 0x3F);
}

std::vector<RoundTripCase> RoundTripCases() {
  Cells mixed;
  // Gathers the cases that are hard to encode on one screen. Row 3 sets coloured blanks before
  // text on the same background and before black; row 4 puts attribute 0 between black and
  // coloured text; row 9 holds text that looks like codes. Row 6 fills column 80 with text right
  // below it, so no line break may follow, while row 12 does so above an empty row and needs the
  // "@GOTO" first. Row 24 would scroll the screen if its last character were shown with bottom-row
  // scrolling on.
  mixed.Put(1, 1, std::string(30, ' ') + "The Wall" + std::string(42, ' '), 0x1F)  // full coloured row
      .Put(1, 3, "red", 0x0C).Put(5, 3, "    ", 0x40).Put(9, 3, "on red", 0x4E).Put(15, 3, "  ", 0x20)
      .Put(20, 3, "cyan", 0x03)
      .Put(1, 4, "zero", 7).Put(5, 4, "ab", 0).Put(7, 4, "cells", 0x0A).Put(12, 4, "x", 0).Put(13, 4, "y", 0x1F)
      .Put(1, 5, "\xC4\xC4\xC4\xC4 caf\x82 \xDB\xB0\xFE \xFA", 0x0F)
      .Put(1, 6, std::string(80, 'x'), 0x0E)  // full row, next row follows at once
      .Put(1, 7, "after a full row", 7)
      .Put(1, 9, "@USER@ @CLS@ me@home @X1F @%PATH:20@ @@", 0x07)
      .Put(1, 12, std::string(79, '=') + "|", 0x2F)  // full row, then an empty one
      .Put(5, 14, "indented", 0x05)
      .Put(1, 20, "blink", 0xCE).Put(6, 20, "   ", 0xC0).Put(9, 20, "bright bg", 0x9F)
      .Put(60, 22, "right side", 0x0B)
      .Put(1, 24, std::string(80, '#'), 0x4F);  // full bottom row
  WithStatusLine(mixed);

  Cells cleared;
  WithStatusLine(cleared);

  Cells topOnly;
  // After this full row the engine already counts itself at column 1 of row 2, while a terminal
  // may still hold column 80 of row 1. The case that saves the cursor at 1,2 therefore depends on
  // the "@GOTO" to column 80 that comes before the real position.
  topOnly.Put(1, 1, std::string(80, '-'), 0x07);
  WithStatusLine(topOnly);

  Cells bottomOnly;
  bottomOnly.Put(1, 24, "last" + std::string(76, '.'), 0x1E);
  WithStatusLine(bottomOnly);

  Cells columns80;
  // Each row is 79 blanks and one character, so it fills column 80 and the next follows without a
  // line break. An error in the wrap would shift the rows after it. The characters run from "b" in
  // row 1 to "y" in row 24, so a shifted row is told from its neighbour.
  for (int row = 1; row <= 24; ++row) columns80.Put(80, row, std::string(1, static_cast<char>('a' + row)), 0x70);
  WithStatusLine(columns80);

  return {
      {"MixedCursorHome", mixed, 1, 1, 7},        {"MixedCursorBottomRight", mixed, 80, 24, 0x1E},
      {"MixedCursorMiddle", mixed, 40, 12, 0x4E}, {"MixedCursorAfterFullRow", mixed, 1, 7, 7},
      {"MixedCursorOnFullRow", mixed, 80, 6, 7},  {"Cleared", cleared, 1, 1, 7},
      {"TopRowOnlyCursorHome", topOnly, 1, 1, 7}, {"TopRowOnlyCursorBelow", topOnly, 1, 2, 7},
      {"TopRowOnlyCursorOnIt", topOnly, 5, 1, 7}, {"BottomRowOnly", bottomOnly, 1, 24, 7},
      {"BottomRowOnlyCursorAbove", bottomOnly, 80, 23, 7}, {"LastColumnEverywhere", columns80, 80, 1, 7},
  };
}

class SnapshotRoundTripTest : public CallerLineTest, public ::testing::WithParamInterface<RoundTripCase> {};

// Both screens are compared as Unicode characters. Whether the cell found is blank is decided by
// the caller of this function, as the local screen and the terminal judge tell it in different
// ways.
void ExpectSameCell(std::uint8_t wantCh, std::uint8_t wantAttr, std::uint32_t gotCh, std::uint8_t gotAttr,
                    bool gotBlank, int col, int row) {
  SCOPED_TRACE("column " + std::to_string(col) + ", row " + std::to_string(row));
  if (IsBlankCell(wantCh, wantAttr)) {
    // A blank shows only its background; attribute 0 is black.
    EXPECT_TRUE(gotBlank) << "character " << gotCh;
    // The foreground may differ, since blanks take the colour of the character after them: blanks
    // saved in 10h before an "x" in 1Eh come back in 1Eh.
    EXPECT_EQ(gotAttr >> 4, wantAttr >> 4);
  } else {
    EXPECT_EQ(gotCh, Cp437ToUnicode(wantCh));
    EXPECT_EQ(gotAttr, wantAttr);
  }
}

TEST_P(SnapshotRoundTripTest, ScreenComesBack) {
  const RoundTripCase& c = GetParam();
  // The cells go straight into the local screen, past the output engine, so row 25 and column 80
  // can be filled without moving a cursor or scrolling.
  std::memcpy(ScreenCells, c.cells.c, kScreenBytes);
  GotoXYColour(c.column, c.row, c.colour);
  Received();

  SaveScreen();
  // Wipes the local screen and resets the output state, so that what is compared below has to come
  // from the snapshot file. The Received calls throw away bytes sent before the restore.
  LocalClearScreen();
  ResetOutput();
  Received();
  RestoreScreen();
  const std::string stream = Received();

  // The judge is new and is fed the replay alone, so it can't show anything left from before the
  // save.
  CallerScreen caller;
  caller.Feed(stream);
  int mismatches = 0;
  for (int row = 1; row <= 24 && mismatches < 10; ++row) {
    for (int col = 1; col <= 80; ++col) {
      const std::uint8_t wantCh = c.cells.c[(row - 1) * 160 + (col - 1) * 2];
      const std::uint8_t wantAttr = c.cells.c[(row - 1) * 160 + (col - 1) * 2 + 1];
      const std::uint8_t localCh = ScreenCells[(row - 1) * 160 + (col - 1) * 2];
      const std::uint8_t localAttr = ScreenCells[(row - 1) * 160 + (col - 1) * 2 + 1];
      {
        SCOPED_TRACE("local screen");
        ExpectSameCell(wantCh, wantAttr, Cp437ToUnicode(localCh), localAttr, IsBlankCell(localCh, localAttr) ||
                       localCh == 0, col, row);
      }
      auto [ch, attr] = caller.Cell(col, row);
      {
        SCOPED_TRACE("caller's screen");
        ExpectSameCell(wantCh, wantAttr, ch, attr, ch == 0 || ch == ' ', col, row);
      }
      // HasFailure looks at the whole test so far, so from the first wrong cell on each further
      // cell counts too, and the comparison stops at ten instead of reporting a whole screen.
      if (::testing::Test::HasFailure()) ++mismatches;
      if (mismatches >= 10) break;
    }
  }
  // The position is checked in three places that could drift apart: the session's own count, the
  // local console and the caller's terminal.
  EXPECT_EQ(Session.CursorX, c.column);
  EXPECT_EQ(Session.CursorY, c.row);
  EXPECT_EQ(Session.CurrentColour, c.colour);
  std::uint8_t x = 0, y = 0;
  LocalWhereXY(x, y);
  EXPECT_EQ(x, c.column);
  EXPECT_EQ(y, c.row);
  EXPECT_EQ(caller.Cursor(), std::make_pair(int(c.column), int(c.row)));
  EXPECT_EQ(stream.find("Sec:"), std::string::npos) << "nothing of row 25 goes to the caller";
  // This is the start of an ANSI cursor position in row 25, which would reach the status line even
  // if no text followed.
  EXPECT_EQ(stream.find("\x1b[25;"), std::string::npos);
  EXPECT_EQ(Session.SnapshotDepth, 0);
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Screens, SnapshotRoundTripTest, ::testing::ValuesIn(RoundTripCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
