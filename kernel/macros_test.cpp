// The "@" interpreter, formatting, ExpandText and the kernel's macros.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/macro_format.h"
#include "kernel/macro_test_fixture.h"
#include "platform/files/env.h"

namespace {

using macro_test::MacroTest;
using macro_test::OnScreen;
using macro_test::ScreenAttr;
using macro_test::ScreenText;
using macro_test::Sent;

struct ExpandCase {
  const char* text;
  const char* expected;
};

TEST_F(MacroTest, ExpandTextReplacesValuesAndDropsActions) {
  Session.MinutesLeft = 65535;
  Session.NodeNumber = 3;
  Session.SecurityLevel = 12345;
  Session.ConnectSpeed = 33600;
  const ExpandCase cases[] = {
      {"@user@", "@user@"},                   // lower case: not a macro
      {"@USER@!", "Bob!"},
      {"@US?R@", "Bob"},                      // "?" matches any character
      {"@USER:10R@", "@X07       Bob"},       // seven blanks, then Bob
      {"@USER:2@", "Bo"},                     // cut to the width
      {"@\"Hi\":6CA08@", "@X08  @X07Hi@X08  "},
      {"@TIMELEFT@", "65535"},                // unlimited time
      {"@NODE:3R@", "@X07  3"},
      {"@SECURITY:6D@", "12.345"},
      {"@BAUD:K@", "32"},                     // 33600 / 1024
      {"@@", "@@"},
      {"a@", "a@"},
      {"@CLS@x", "x"},
      {"@DELAY:5@x", "x"},
      {"@BEEP@@GOTO:5,5@@POFF@@PON@@KEY@@WHO@@ENTER@@MORE@x", "x"},
      {"@REP:3-@", "---"},
      {"@REP:5@x", "x"},                      // nothing to repeat: nothing
      {"@NOPE@ tail", "@NOPE@ tail"},         // unknown: shown as written
      {"@USER", "@USER"},                     // unterminated
      {"@X0Fa@X0", "@X0Fa@X0"},               // colour codes stay, a cut one too
      {"@\"a\"b\":5@|", "a\"b@X07  |"},       // a quote inside a quoted text
      {"@\"@USER@\":3U@", "BOB"},             // a quoted text is expanded itself
      {"@DOORVER@", "v0.10 [Dos]"},
      {"@COMPDEF@", "0"},
      {"@COMPDATE@", "00-00-80"},             // build stamp 0: day 0 of 1980
      {"@COMPTIME@", "00:00:00"},
      {"@VERSION@@TITLE@@COPYRIGHT@|", "|"},  // the application texts are empty
  };
  for (const ExpandCase& c : cases) EXPECT_EQ(ExpandText(c.text), c.expected) << c.text;
  EXPECT_EQ(Session.CurrentColour, 7);
  EXPECT_EQ(Session.MoreMode, 0);  // PON did not act
  EXPECT_EQ(Session.CursorX, 1);
  EXPECT_EQ(Sent, "");             // BEEP and GOTO sent nothing
}

TEST_F(MacroTest, DateAndTime) {
  EXPECT_EQ(ExpandText("@DATE@"), DateText());
  EXPECT_EQ(ExpandText("@SYSDATE@"), DateText());
  std::string time = ExpandText("@TIME@");
  ASSERT_EQ(time.size(), 5u);
  EXPECT_EQ(time[2], ':');
}

TEST_F(MacroTest, FormattingOptions) {
  Session.ConnectSpeed = 2400;
  Session.UserName = "bob o'neil";
  const ExpandCase cases[] = {
      {"@BAUD:8A1FB*R@", "@X1F****@X072400"},   // right, fill colour 1Fh, pad "*"
      {"@BAUD:8A1FB*@", "2400@X1F****@X07"},    // left
      {"@BAUD:9A1FB*C@", "@X1F**@X072400@X1F***"},  // centre: the extra pad goes right
      {"@\"abc\":6B*C@", "@X07*abc**"},              // also for an even width
      {"@USER:N@", "Bob O'neil"},
      {"@USER:E@", "BoB o'NeiL"},
      {"@USER:U@", "BOB O'NEIL"},
      {"@\"@X0FHeLLo\":5L@", "@X0Fhello"},      // case modes leave colour codes alone
      {"@BAUD:3@", "240"},
  };
  for (const ExpandCase& c : cases) EXPECT_EQ(ExpandText(c.text), c.expected) << c.text;
}

TEST_F(MacroTest, ExpandTextTakesColourCodesIntoFieldsAndRestoresTheColour) {
  EXPECT_EQ(ExpandText("@X0F@USER:5@"), "@X0FBob@X0F  ");
  EXPECT_EQ(Session.CurrentColour, 7);
}

TEST_F(MacroTest, EnvironmentReferencesOnlyWhenWriting) {
  setenv("VORLIN_MACRO_TEST", "hello", 1);
  Write("@%VORLIN_MACRO_TEST:7@|");
  EXPECT_EQ(ScreenText(1, 1, 8), "hello  |");
  // An expansion never reads the environment.
  EXPECT_EQ(ExpandText("@%VORLIN_MACRO_TEST:7@|").find("hello"), std::string::npos);
  EXPECT_EQ(Session.EnvMacros, 1);
}

TEST_F(MacroTest, QuotedTextWithFillColourGivesTheseBytes) {
  Write("@\"Hi\":6CA08@");
  EXPECT_EQ(Sent, "\x1b[1;30m  \x1b[mHi\x1b[1;30m  ");
  EXPECT_EQ(ScreenText(1, 1, 6), "  Hi  ");
  const std::uint8_t attrs[] = {8, 8, 7, 7, 8, 8};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ScreenAttr(1 + i, 1), attrs[i]) << i;
  EXPECT_EQ(Session.CurrentColour, 8);  // what follows a centred field is in the fill colour
}

TEST_F(MacroTest, UserRightAlignedOnScreen) {
  Write("@USER:10R@|");
  EXPECT_EQ(ScreenText(1, 1, 11), "       Bob|");
  Session.UserName = "";
  Write("@USER@");
  EXPECT_EQ(ScreenText(12, 1, 7), "Unknown");
}

// A name is written as a caller's text: what that shows literally takes its
// columns in a field, and a fill never completes a code the name began.
TEST_F(MacroTest, FieldsMeasureNamesAsTheyAreShown) {
  const struct {
    const char* name;
    const char* macro;
    const char* shown;
  } cases[] = {
      {"@XZZ", "@USER:8C@|", "  @XZZ  |"},
      {"ab@X0f", "@USER:8R@|", "  ab@X0f|"},
      {"ab@X", "@USER:6B0@|", "ab@X00|"},  // the fill colour's code stands between
  };
  for (const auto& c : cases) {
    Session.UserName = c.name;
    LocalFillScreen(' ', 7);
    GotoXYColour(1, 1, 7);
    Write(c.macro);
    EXPECT_EQ(ScreenText(1, 1, int(std::strlen(c.shown))), c.shown) << c.name;
  }
}

TEST_F(MacroTest, ColourCodeCutBetweenTwoWritesStillApplies) {
  Write("ab@X0");
  Write("Fcd");
  EXPECT_EQ(ScreenText(1, 1, 4), "abcd");
  EXPECT_EQ(ScreenAttr(2, 1), 7);
  EXPECT_EQ(ScreenAttr(3, 1), 0x0F);
  EXPECT_EQ(Sent.find('@'), std::string::npos);
}

TEST_F(MacroTest, AtSignsAndUnknownNamesAreShownAsWritten) {
  const char* texts[] = {"@@", "x@@y", "@NOPE@ tail", "@user@", "mail@host", "@USER and more",
                         "@\"Hi\"@", "@\"Hi\":@"};
  int row = 1;
  for (const char* t : texts) {
    GotoXY(1, static_cast<std::uint8_t>(row));
    Write(t);
    Write("|");
    EXPECT_EQ(ScreenText(1, row, static_cast<int>(std::string(t).size()) + 1), std::string(t) + "|") << t;
    ++row;
  }
}

TEST_F(MacroTest, LongAndUnterminatedCodesOutsideDisplayFiles) {
  std::string longName = "@" + std::string(100, 'A') + "@tail";
  Write(longName);
  EXPECT_EQ(ScreenText(1, 1, 80), longName.substr(0, 80));
  EXPECT_EQ(ScreenText(1, 2, 26), longName.substr(80));
}

struct PosCase {
  std::uint8_t column;
  const char* code;
  std::uint8_t endColumn;
  int dots;
};

TEST_F(MacroTest, PosMovesOrFillsUpToTheColumn) {
  const PosCase cases[] = {
      {10, "@POS:40@", 40, 0},
      {10, "@POS:40.@", 40, 30},
      {50, "@POS:40@", 50, 0},
      {50, "@POS:40.@", 50, 0},
  };
  std::uint8_t row = 1;
  for (const PosCase& c : cases) {
    GotoXY(c.column, row);
    Write(c.code);
    EXPECT_EQ(Session.CursorX, c.endColumn) << c.code << " at " << int(c.column);
    std::string dots = ScreenText(c.column, row, c.dots);
    EXPECT_EQ(dots, std::string(c.dots, '.')) << c.code;
    EXPECT_EQ(ScreenText(c.column + c.dots, row, 1), " ") << c.code;
    ++row;
  }
}

TEST_F(MacroTest, CursorActions) {
  Write("@GOTO:20,5@a@JMP:5@b@JMP:100@c@EOL@d");
  EXPECT_EQ(ScreenText(20, 5, 1), "a");
  EXPECT_EQ(ScreenText(26, 5, 1), "b");
  EXPECT_EQ(ScreenText(80, 5, 1), "c");
  EXPECT_EQ(ScreenText(1, 7, 1), "d");  // "c" at column 80 wrapped to row 6; EOL went on to row 7

  Write("@CLS@e");
  EXPECT_EQ(ScreenText(1, 1, 2), "e ");
  EXPECT_EQ(ScreenText(20, 5, 1), " ");
}

namespace hooks {
int pressEnter = 0, who = 0, more = 0;
std::uint16_t waitSeen = 0;
void PressEnter() { ++pressEnter; }
void Who() { ++who; }
void More() {
  ++more;
  waitSeen = Session.MorePromptWait;
}
}  // namespace hooks

TEST_F(MacroTest, PagingAndWaitingMacrosCallTheirHooks) {
  hooks::pressEnter = hooks::who = hooks::more = 0;
  Hooks.PressEnterHook = hooks::PressEnter;
  Hooks.WhoHook = hooks::Who;
  Hooks.MorePromptHook = hooks::More;
  Session.MorePromptWait = 360;

  Write("@ENTER@@WAIT@@WHO@");
  EXPECT_EQ(hooks::pressEnter, 2);
  EXPECT_EQ(hooks::who, 1);

  Write("@MORE@");
  EXPECT_EQ(hooks::more, 1);
  EXPECT_EQ(hooks::waitSeen, 0);  // shown and taken away at once
  EXPECT_EQ(Session.MorePromptWait, 360);
  Write("@PAUSE@");
  EXPECT_EQ(hooks::more, 2);
  EXPECT_EQ(hooks::waitSeen, 360);

  Write("@PON@");
  EXPECT_EQ(Session.MoreMode, 1);
  Write("@POFF@");
  EXPECT_EQ(Session.MoreMode, 0);

  PushBackKey('k');
  Write("@KEY@z");
  EXPECT_FALSE(KeyPressed());  // the key was taken
  EXPECT_EQ(ScreenText(1, 1, 1), "z");
  EXPECT_TRUE(Sent.find("@") == std::string::npos);
}

TEST_F(MacroTest, BeepGoesOutRaw) {
  Write("@BEEP@");
  EXPECT_NE(Sent.find('\x07'), std::string::npos);
}

TEST_F(MacroTest, CaseModesKeepColourCodes) {
  EXPECT_EQ(ApplyCaseMode("@X0fab@X1Fcd", 1), "@X0fAB@X1FCD");
  EXPECT_EQ(ApplyCaseMode("@X0FAB cd", 2), "@X0Fab cd");
  EXPECT_EQ(ApplyCaseMode("jo@X0Fhn smith", 3), "Jo@X0Fhn Smith");
}

struct FieldCase {
  std::uint8_t format[8];
  const char* text;
  const char* screen;
};

TEST_F(MacroTest, WriteFormattedFillsARecordedField) {
  // Recorded by a handler at its macro's place: column 5, row 3, colour 07h.
  const FieldCase cases[] = {
      {{6, 0, 7, ' ', 0, 0, 0, 0}, "abc", "abc   |"},
      {{6, 0, 7, '.', 1, 0, 0, 0}, "abc", "...abc|"},
      {{4, 0, 7, ' ', 0, 1, 0, 0}, "abcdef", "ABCD|"},
  };
  std::uint8_t row = 3;
  for (const FieldCase& c : cases) {
    PositionRecord field{5, row, 7, {}};
    for (int i = 0; i < 8; ++i) field.Format[i] = c.format[i];
    WriteFormatted(field, c.text);
    Write("|");
    EXPECT_EQ(ScreenText(5, row, static_cast<int>(std::string(c.screen).size())), c.screen) << c.text;
    ++row;
  }
  PositionRecord none{};
  GotoXY(1, 10);
  WriteFormatted(none, "nothing");
  EXPECT_EQ(ScreenText(1, 10, 7), "       ");
}

TEST_F(MacroTest, CallerTextsInValuesDoNotAct) {
  Session.UserName = "@CLS@@X4F";
  GotoXY(1, 5);
  Write("@USER@|");
  EXPECT_EQ(ScreenText(1, 5, 6), "@CLS@|");  // the name's own macro is text; its colour code acts
  EXPECT_EQ(ScreenAttr(6, 5), 0x4F);

  Session.UserName = "A\x1b[2JB\x0c";
  Sent.clear();
  Write("@USER:8@");
  EXPECT_EQ(Sent.find('\x1b'), std::string::npos);
  EXPECT_EQ(Sent.find('\x0c'), std::string::npos);
  EXPECT_EQ(Session.CursorY, 5);  // nothing cleared the screen or moved the cursor away
}

// The sysop's own texts (repeated characters, quoted texts) go out with the
// characters they hold, glyphs below 32 among them; a caller's value, also
// inside a quoted text, and the environment are shown, not obeyed.
TEST_F(MacroTest, SysopTextsKeepTheirGlyphsCallerValuesDoNot) {
  Session.UserName = "B\x10" "b";
  setenv("VORLIN_MACRO_GLYPH", "e\x1bv", 1);
  struct Case {
    const char* text;
    std::string shown;  // on the local screen and in what the caller receives
  };
  const Case cases[] = {
      {"@REP:5\x10@", "\x10\x10\x10\x10\x10"},
      {"@\"\x1e go\":4@", "\x1e go"},
      {"@USER@", "B?b"},
      {"@\"<@USER@>\":5@", "<B?b>"},
      {"@%VORLIN_MACRO_GLYPH:3@", "e?v"},
  };
  std::uint8_t row = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    GotoXY(1, row);
    Sent.clear();
    Write(c.text);
    EXPECT_EQ(ScreenText(1, row, static_cast<int>(c.shown.size())), c.shown);
    EXPECT_NE(Sent.find(c.shown), std::string::npos);
    EXPECT_EQ(Sent.find('\x1b'), std::string::npos);
    ++row;
  }
  unsetenv("VORLIN_MACRO_GLYPH");
}

}  // namespace

namespace {

// Texts made of the characters that steer the interpreter.
std::string RandomCodeText(unsigned& seed) {
  static const char kAlphabet[] = "@@@@X\"\":,%?0123456789ABCDEFKLNRU USERNODE\x1b";
  seed = seed * 1103515245u + 12345u;
  std::size_t length = (seed >> 16) % 120;
  std::string s;
  for (std::size_t i = 0; i < length; ++i) {
    seed = seed * 1103515245u + 12345u;
    s += kAlphabet[(seed >> 16) % (sizeof kAlphabet - 1)];
  }
  return s;
}

TEST_F(MacroTest, RandomCodeTextsStayWithinBounds) {
  unsigned seed = 2024;
  for (int i = 0; i < 1500; ++i) {
    std::string text = RandomCodeText(seed);
    std::string expanded = ExpandText(text);
    ASSERT_LE(expanded.size(), 255u) << text;
    if (text.find('@') == std::string::npos) {
      ASSERT_EQ(expanded, text);
    }
  }
  // Written, also inside a display file, with only value macros registered
  // (no action may wait for a key here).
  ClearMacroRegistry();
  RegisterMacros(31, [](std::uint16_t) { Session.Code.MacroText = "Bob"; }, "USER,NODE");
  for (int i = 0; i < 1500; ++i) {
    Session.InDisplayFile = static_cast<std::uint8_t>(i & 1);
    Write(RandomCodeText(seed));
    if (i % 7 == 0) Write("");
    ASSERT_GE(Session.CursorX, 1);
    ASSERT_LE(Session.CursorX, 80);
    ASSERT_LE(Session.CursorY, Session.ScreenRows);
  }
  Session.InDisplayFile = 0;
  GotoXYColour(1, 1, 7);
  Write("still here");
  EXPECT_EQ(ScreenText(1, 1, 10), "still here");
}

}  // namespace
