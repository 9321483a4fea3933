// The line editor and the two prompts, fed with pushed-back keys (and the
// line where timing matters).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/input.h"
#include "kernel/input_test_support.h"
#include "kernel/session.h"

namespace {

using input_test::CallerLineTest;
using input_test::ScreenAttr;
using input_test::ScreenText;

// Runs InputLine and the two prompts on scripted keys, then checks the returned key, the text, the
// screen and the Session fields they leave. Keys fills the pushed-back ring before the call, so a
// script for InputLine has to end with a key that ends the input. The edit table takes one editing
// rule per case, and the tests after it look at drawing, masking, case switches and exit keys.
// ScreenText and ScreenAttr read the screen back, while Received returns what was sent down the
// line.
bool Blank(int col, int row) {
  const char ch = ScreenText(col, row, 1)[0];
  return ch == ' ' || ch == 0;
}

// Pushes codes without the extended flag, which is enough because InputLine and the prompts look
// at the code alone. The ring drops keys beyond nineteen, so a longer script would lose its
// closing Enter and the call would go on waiting.
void Keys(const std::vector<std::uint8_t>& keys) {
  for (std::uint8_t k : keys) PushBackKey(k);
}

struct EditCase {
  const char* name;
  std::string start;
  std::uint8_t mode;
  std::vector<std::uint8_t> keys;  // ending with the key that ends the input
  std::string text;                // the text afterwards
  std::uint8_t result;
};
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }


constexpr std::uint8_t kHome = 199, kLeft = 203, kRight = 205, kEnd = 207, kIns = 210, kDel = 211;

// In WidthLimitsTheText the field is 5 wide, so after 'e' the cursor steps back from 6 to 5. The
// 'f' goes in before the 'e', which the cut to 5 then drops, and 'g' pushes out the 'f' in the
// same way, leaving "Abcdg".
const std::vector<EditCase> kEdits = {
    {"TypingReplacesTheDefault", "Bob", 0, {'j', 'o', 'e', 13}, "Joe", 13},
    {"RightKeepsTheDefault", "Bob", 0, {kRight, 'x', 13}, "Bxob", 13},
    {"EnterKeepsTheDefault", "Bob", 0, {13}, "Bob", 13},
    {"FirstPositionIsUpperCased", "", 0, {'a', kHome, 'b', 13}, "BA", 13},
    {"EndThenAppend", "Bob", 0, {kEnd, 's', 13}, "Bobs", 13},
    {"LeftStopsAtTheStart", "ab", 0, {kLeft, kLeft, kEnd, kLeft, 'X', 13}, "aXb", 13},
    {"RightStopsAfterTheText", "ab", 0, {kRight, kRight, kRight, kRight, 'c', 13}, "abc", 13},
    {"BackspaceDeletesBeforeTheCursor", "abc", 0, {kEnd, 8, 8, 13}, "a", 13},
    {"BackspaceAtTheStartDoesNothing", "abc", 0, {8, 13}, "abc", 13},
    {"DelDeletesAtTheCursor", "abc", 0, {kRight, kDel, 13}, "ac", 13},
    {"InsSwitchesToOverwrite", "abcd", 0, {kRight, kIns, 'x', 'y', 13}, "axyd", 13},
    {"OverwriteAppendsAtTheEnd", "ab", 0, {kEnd, kIns, 'c', 13}, "abc", 13},
    {"CtrlYEmptiesTheField", "abc", 0, {kRight, 25, 'q', 13}, "Q", 13},
    {"EscapeAborts", "abc", 0, {kEnd, 'd', 27}, "abcd", 27},
    {"LostCarrierAborts", "abc", 0, {11}, "abc", 27},
    {"WidthLimitsTheText", "", 0, {'a', 'b', 'c', 'd', 'e', 'f', 'g', 13}, "Abcdg", 13},
    {"Mode1RejectsHighCharacters", "", 1, {'a', 0x96, 0xE9, 'b', 13}, "Ab", 13},
    {"Mode2TakesPhoneCharacters", "", 2, {'5', 'a', '(', ' ', '-', 'Z', '9', 13}, "5( -9", 13},
    {"Mode3TakesYesAndNo", "", 3, {'x', 'y', 'n', 'N', '1', 13}, "YnN", 13},
    {"Mode4TakesNothing", "Bob", 4, {'a', 13}, "Bob", 13},
    {"ModeAbove4IsMode0", "", 9, {0xE9, 13}, "\xE9", 13},
    {"ControlCharactersAreNotTyped", "", 0, {1, 9, 'a', 13}, "A", 13},
};

class LineEditTest : public CallerLineTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(LineEditTest, Edits) {
  const EditCase& c = GetParam();
  Keys(c.keys);
  std::string text = c.start;
  EXPECT_EQ(InputLine(text, 30, 10, 5, 5, 0x1F, 0x07, '.', c.mode), c.result);
  EXPECT_EQ(text, c.text);
  EXPECT_FALSE(KeyPressed()) << "every key was read";
}

INSTANTIATE_TEST_SUITE_P(Keys, LineEditTest, ::testing::ValuesIn(kEdits),
                         [](const auto& info) { return std::string(info.param.name); });

using InputLineTest = CallerLineTest;

TEST_F(InputLineTest, ExitKeysEndTheInput) {
  // ExitKeys is looked up before InputLine's own keys; without the entry, 200 would be taken as
  // text in mode 0. InputLine does not clear the list, so the second call still ends on Tab.
  Session.ExitKeys = std::string("\t") + static_cast<char>(200);
  Keys({'a', 200});
  std::string text;
  EXPECT_EQ(InputLine(text, 10, 1, 1, 10, 7, 7, 0, 0), 200);
  EXPECT_EQ(text, "A");
  Keys({'\t'});
  EXPECT_EQ(InputLine(text, 10, 1, 1, 10, 7, 7, 0, 0), '\t');
}

// The cut comes only on return: the field holds "Abcd" while editing.
TEST_F(InputLineTest, TextIsCutToMaxLength) {
  Keys({'a', 'b', 'c', 'd', 13});
  std::string text;
  InputLine(text, 2, 1, 1, 10, 7, 7, 0, 0);
  EXPECT_EQ(text, "Ab");
}

TEST_F(InputLineTest, CaseSwitchesApplyOnceAndAreReset) {
  Session.CapitaliseWords = 1;
  // The 'o' after the blank and the 'h' after the apostrophe are raised because no letter stands
  // before them, and the first 'b' because it is in the first position.
  Keys({'b', 'o', 'b', ' ', 'o', '\'', 'h', 'a', 'r', 'a', 13});
  std::string text;
  InputLine(text, 30, 1, 1, 30, 7, 7, 0, 0);
  EXPECT_EQ(text, "Bob O'Hara");
  EXPECT_FALSE(Session.CapitaliseWords);

  Session.ForceUpper = 1;
  Keys({'x', 'y', 13});
  InputLine(text, 30, 1, 1, 30, 7, 7, 0, 0);
  EXPECT_EQ(text, "XY");
  EXPECT_FALSE(Session.ForceUpper);

  Keys({'x', 'y', 13});
  InputLine(text, 30, 1, 1, 30, 7, 7, 0, 0);
  EXPECT_EQ(text, "Xy");
}

TEST_F(InputLineTest, FieldIsDrawnInFillCharacters) {
  // End puts the cursor at position 4 and BS moves it to 3, deleting the "b"; the redraw then adds
  // 3 - 2 = 1 fill character in its column.
  Keys({kEnd, 8, 13});
  std::string text = "Bob";
  InputLine(text, 10, 10, 5, 6, 0x1F, 0x08, 0xFA, 0);
  // The field: the text in 1Fh, the rest in fill characters of 08h; the
  // deleted "b" leaves a fill character behind.
  EXPECT_EQ(ScreenText(10, 5, 6), "Bo\xFA\xFA\xFA\xFA");
  EXPECT_EQ(ScreenAttr(10, 5), 0x1F);
  EXPECT_EQ(ScreenAttr(11, 5), 0x1F);
  EXPECT_EQ(ScreenAttr(12, 5), 0x08);
  EXPECT_EQ(ScreenAttr(15, 5), 0x08);
  EXPECT_TRUE(Blank(16, 5));
  EXPECT_EQ(Session.CursorX, 12);  // after the text, where the BS left it
}

TEST_F(InputLineTest, NoFillCharacterLeavesTheFieldAsItIs) {
  Write("XXXXXXXXXX");
  Keys({'a', 'b', 13});
  std::string text = "Bob";
  // With a fill character of 0 only columns drawn earlier are blanked: "Bob" took 3, so typing 'a'
  // blanks 2, 'b' fills the second column again, and column 3 stays blank.
  InputLine(text, 10, 1, 1, 10, 7, 7, 0, 0);
  // The default was drawn over the X's; typing over it clears what was drawn.
  EXPECT_EQ(ScreenText(1, 1, 10), "Ab XXXXXXX");
}

TEST_F(InputLineTest, MaskHidesTheText) {
  Session.MaskChar = '*';
  Keys({'s', 'e', 'c', 13});
  std::string text;
  InputLine(text, 10, 1, 2, 10, 7, 7, 0, 0);
  EXPECT_EQ(text, "Sec");
  EXPECT_EQ(ScreenText(1, 2, 3), "***");
  EXPECT_TRUE(Blank(4, 2));
  EXPECT_EQ(Session.MaskChar, 0);
  EXPECT_EQ(Received().find("Sec"), std::string::npos);
}

TEST_F(InputLineTest, TypedCodesAreShownNotRun) {
  Keys({'@', 'C', 'L', 'S', '@', '@', 'X', '1', 'F', 13});
  // Were the typed text run as codes, @CLS@ would clear this word and @X1F would change the
  // attribute checked below.
  Write("keep");
  std::string text;
  InputLine(text, 20, 1, 3, 20, 7, 7, 0, 0);
  EXPECT_EQ(text, "@CLS@@X1F");
  EXPECT_EQ(ScreenText(1, 3, 9), "@CLS@@X1F");
  EXPECT_EQ(ScreenAttr(9, 3), 7);
  EXPECT_EQ(ScreenText(1, 1, 4), "keep");
}

TEST_F(InputLineTest, ControlBytesInADefaultNeverReachTheTerminal) {
  Keys({13});
  std::string text = "a\x1b[2Jb";
  Received();
  InputLine(text, 20, 1, 3, 20, 7, 7, 0, 0);
  EXPECT_EQ(text, "a\x1b[2Jb");
  EXPECT_EQ(ScreenText(1, 3, 6), "a?[2Jb");
  EXPECT_EQ(Received().find("\x1b[2J"), std::string::npos);
}

using MorePromptTest = CallerLineTest;

struct MoreCase {
  std::vector<std::uint8_t> keys;
  std::uint8_t moreMode;  // MoreMode afterwards (it is 1 before)
};

TEST_F(MorePromptTest, AnswersSetTheMoreMode) {
  const std::vector<MoreCase> cases = {
      {{'y'}, 1}, {{' '}, 1}, {{13}, 1}, {{'='}, 0}, {{'n'}, 2},
      {{'N'}, 2}, {{27}, 2},  {{11}, 2}, {{'x', 'q', 'Y'}, 1},
  };
  for (const MoreCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.keys));
    Session.MoreMode = 1;
    Session.PageLineCount = 23;
    // Cursor and colour differ from the prompt's own column 1 and colour 11, so a missing restore
    // shows. The prompt asks for row 0 and appears in the current row, here 24.
    GotoXYColour(5, 24, 0x0E);
    Keys(c.keys);
    MorePrompt();
    EXPECT_EQ(Session.MoreMode, c.moreMode);
    EXPECT_FALSE(KeyPressed());
    EXPECT_EQ(Session.PageLineCount, 0);
    for (int col = 1; col <= 12; ++col) EXPECT_TRUE(Blank(col, 24));  // the prompt is erased
    EXPECT_EQ(Session.CursorX, 5);
    EXPECT_EQ(Session.CurrentColour, 0x0E);
  }
}

TEST_F(MorePromptTest, GoesOnByItselfAfterTheWait) {
  Session.MoreMode = 1;
  Session.MorePromptWait = 3;
  GotoXY(1, 10);
  Received();
  MorePrompt();
  EXPECT_EQ(Session.MoreMode, 1);
  const std::string sent = Received();
  // The \r puts the cursor back in column 1, so that the clear to end of line removes the whole
  // prompt.
  EXPECT_NE(sent.find("More (Y/n/=)\r"), std::string::npos) << sent;
  EXPECT_NE(sent.find("\x1b[K"), std::string::npos) << sent;
}

TEST_F(MorePromptTest, EqualsLetsTheRestOfTheOutputRun) {
  int prompts = 0;
  static int* count = &prompts;
  Hooks.MorePromptHook = [] {
    ++*count;
    MorePrompt();
  };
  Session.MoreMode = 1;
  Keys({'='});
  for (int i = 0; i < 60; ++i) WriteLn("line");
  EXPECT_EQ(prompts, 1);
  EXPECT_EQ(Session.MoreMode, 0);
}

using PressEnterTest = CallerLineTest;

TEST_F(PressEnterTest, WaitsForEnterAndLeavesTheText) {
  GotoXYColour(7, 12, 0x1F);
  // The 'a' and Escape are passed over, whereas MorePrompt takes Escape as an answer; 'b' has to
  // stay in the ring.
  Keys({'a', 27, 13, 'b'});
  PressEnterPrompt();
  EXPECT_EQ(ScreenText(34, 12, 11), "Press Enter");
  EXPECT_EQ(ScreenAttr(34, 12), 11);
  EXPECT_EQ(Session.CursorX, 7);
  EXPECT_EQ(Session.CurrentColour, 0x1F);
  EXPECT_EQ(ReadKey(), 'b');
}

// The loop ends only on 11 or 13, and after a loss no Enter can come, so 11 must do.
TEST_F(PressEnterTest, LostCarrierEndsIt) {
  Keys({11});
  PressEnterPrompt();
  EXPECT_FALSE(KeyPressed());
}

}  // namespace
