/*
 * Checks the text functions against exact answers, mostly through small tables that a loop runs,
 * printing the input of a failing case. The tokenizer and the application texts keep their text
 * between calls, so token checks depend on their written order after SetTokenText. A test that
 * fills an application text clears it again, because another test expects those texts to be empty.
 */
#include "platform/text/strings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TextCase {
  const char* in;
  const char* out;
};

TEST(StringsCase, ProperEliteUpperLower) {
  // A letter becomes a capital unless it follows a letter or an apostrophe: "mac-donald" gets two,
  // "o'neil" one, and the digit in "1st" makes the s a capital.
  const TextCase proper[] = {
      {"o'neil mac-donald", "O'neil Mac-Donald"},
      {"mr. x", "Mr. X"},
      {"hello  world", "Hello  World"},
      {"1st place", "1St Place"},
      {"JOHN SMITH", "John Smith"},
      {"", ""},
  };
  for (const auto& c : proper) EXPECT_EQ(ProperCase(c.in), c.out) << c.in;
  // The vowels a, e, i, o and u become small, the other letters capital; y counts as a consonant.
  EXPECT_EQ(EliteCase("yesterday"), "YeSTeRDaY");
  EXPECT_EQ(EliteCase("AEIOU xyz"), "aeiou XYZ");
  // Only ASCII letters change; code page 437 bytes stay.
  EXPECT_EQ(UpperCase("ab\x81z"), "AB\x81Z");
  EXPECT_EQ(LowerCase("AB\x9AZ"), "ab\x9Az");
}

TEST(StringsFill, PadTrimAndCentre) {
  EXPECT_EQ(Replicate('x', 3), "xxx");
  EXPECT_EQ(Replicate('x', -2), "");
  EXPECT_EQ(Spaces(2), "  ");
  EXPECT_EQ(TrimRight("abc...", '.'), "abc");
  EXPECT_EQ(TrimRightBlanks("  a  "), "  a");
  EXPECT_EQ(PadLeft("7", 3, '0'), "007");
  EXPECT_EQ(PadRightBlanks("ab", 4), "ab  ");
  EXPECT_EQ(PadLeftBlanks("abcdef", 3), "abcdef");  // never cut
  // Centring: halves rounded down separately.
  EXPECT_EQ(Centre("abc", 10, '.'), "....abc...");
  // The left fill is width / 2 less length / 2: here 5 - 2 = 3, leaving 4 on the right. "abc" in
  // 10 gets 5 - 1 = 4 and 3, so the same seven fill characters split the other way.
  EXPECT_EQ(Centre("abcd", 11, '.'), "...abcd....");
  EXPECT_EQ(Centre("abcdefghijkl", 10, '.'), "abcdefghijkl");
  EXPECT_EQ(Centre("ab", -4, '.'), "ab");
}

TEST(StringsLimit, NoResultExceeds255) {
  std::string long300(300, 'a');
  EXPECT_EQ(Replicate('x', 1000).size(), 255u);
  EXPECT_EQ(PadRight("abc", 400, '.').size(), 255u);
  EXPECT_EQ(PadLeft(long300, 10, '.').size(), 255u);
  EXPECT_EQ(Centre("abc", 600, ' ').size(), 255u);
  EXPECT_EQ(PadRightVisible(std::string(100, 'a') + "@X0F", 300, '.').size(), 255u);
  EXPECT_EQ(UpperCase(long300).size(), 255u);
  EXPECT_EQ(StripColourCodes(long300).size(), 255u);

  std::string s(200, 'a');
  // Doubling every character would need 400 places. The text stops at 255, in the middle of a
  // pair, yet the answer counts all 200 matches.
  EXPECT_EQ(ReplaceAll(s, 255, "a", "bb"), 200);
  EXPECT_EQ(s, std::string(255, 'b'));
  std::string t = "aaaa";
  ReplaceAll(t, 5, "a", "xyz");  // maxLen is the capacity of the text
  EXPECT_EQ(t, "xyzxy");

  ApplicationTitle = std::string(300, 't');
  EXPECT_LE(NoticeText().size(), 255u);
  ApplicationTitle.clear();
}

TEST(StringsColour, VisibleLengthAndCopies) {
  struct {
    const char* s;
    unsigned visible;
    const char* stripped;
  } cases[] = {
      {"@X1FHello", 5, "Hello"},
      {"ab@X1", 2, "ab"},
      {"ab@X", 2, "ab"},
      {"@XZZab", 2, "ab"},  // any two characters form a code for widths
      {"a@xb", 4, "a@xb"},  // only a capital X
      {"", 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VisibleLength(c.s), c.visible) << c.s;
    EXPECT_EQ(StripColourCodes(c.s), c.stripped) << c.s;
  }
  EXPECT_EQ(PadRightVisible("@X0FHi", 5, '.'), "@X0FHi...");
  EXPECT_EQ(PadLeftVisible("@X0FHi", 4, '.'), "..@X0FHi");
  EXPECT_EQ(CentreVisible("@X0FHi", 6, ' '), "  @X0FHi  ");

  // start counts visible characters from 1. A code is copied when it touches a copied character on
  // either side: "@X02" comes along in front of "cd" and behind "ab", while "@X01" is left out
  // once the copy begins at "b". A start of 0 or past the end gives an empty text.
  struct {
    const char* s;
    int start, count;
    const char* out;
  } copies[] = {
      {"@X01ab@X02cd", 3, 2, "@X02cd"},
      {"@X01ab@X02cd", 1, 2, "@X01ab@X02"},
      {"@X01ab@X02cd", 2, 99, "b@X02cd"},
      {"@X01ab@X02cd", 5, 1, ""},
      {"@X01ab@X02cd", 0, 1, ""},
      {"@X01ab@X02cd", 1, 0, ""},
      {"abc@X1", 1, 5, "abc"},
  };
  for (const auto& c : copies) EXPECT_EQ(CopyVisible(c.s, c.start, c.count), c.out) << c.s << " " << c.start;
}

// Padding and centring give the width asked: the fill never becomes part of a
// colour code, whichever way the text ends or begins.
TEST(StringsColour, FillNeverCompletesACode) {
  // "ab@" with the fill "X" is 3 wide and needs 3 more. An X straight after "@" would begin a code
  // that takes no room, so that place gets a blank. Centred, the fill splits into 3 - 1 = 2 on the
  // left and 1 on the right, and the right one is the blank.
  struct {
    const char* s;
    char ch;
    const char* right;   // PadRightVisible to 6
    const char* left;    // PadLeftVisible to 6
    const char* centre;  // CentreVisible to 6
  } cases[] = {
      {"ab@X", '0', "ab0000", "0000ab@X", "00ab00"},     // the cut code takes no room and goes
      {"ab@X1", '.', "ab....", "....ab@X1", "..ab.."},
      {"ab@", 'X', "ab@ XX", "XXXab@", "XXab@ "},       // "@" with the fill "X"
      {"Xab", '@', "Xab@@@", "@@ Xab", "@ Xab@"},       // the fill "@" before a text starting "X"
      {"@X0Fab", '.', "@X0Fab....", "....@X0Fab", "..@X0Fab.."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.s);
    EXPECT_EQ(PadRightVisible(c.s, 6, c.ch), c.right);
    EXPECT_EQ(PadLeftVisible(c.s, 6, c.ch), c.left);
    EXPECT_EQ(CentreVisible(c.s, 6, c.ch), c.centre);
    EXPECT_EQ(VisibleLength(PadRightVisible(c.s, 6, c.ch)), 6);
    EXPECT_EQ(VisibleLength(CentreVisible(c.s, 6, c.ch)), 6);
  }
  EXPECT_EQ(PadRightVisible("ab@X", 2, '0'), "ab@X");  // nothing to fill: unchanged
}

// A caller's text is measured as WriteCallerText shows it: only "@X" with two
// hexadecimal digits is a code.
TEST(StringsColour, CallerTextIsMeasuredAsShown) {
  // A small f is no digit here, so "@X0fab" is 6 wide where VisibleLength would answer 2. A code
  // cut off at the end counts too.
  struct {
    const char* s;
    unsigned width;
  } widths[] = {
      {"@X1FHello", 5}, {"@XZZab", 6}, {"@X0fab", 6}, {"ab@X1", 5}, {"ab@X", 4}, {"@X1F@X2E", 0},
  };
  for (const auto& c : widths) EXPECT_EQ(CallerTextWidth(c.s), c.width) << c.s;
  EXPECT_EQ(CopyCallerText("@XZZabcdef", 1, 5), "@XZZa");
  EXPECT_EQ(CopyCallerText("@X1Fabc@X2E", 2, 2), "bc@X2E");
  EXPECT_EQ(PadRightCallerText("@XZZ", 6, '.'), "@XZZ..");
  EXPECT_EQ(PadLeftCallerText("@X1Fab", 4, ' '), "  @X1Fab");
  EXPECT_EQ(PadRightCallerText("ab@X", 6, '0'), "ab@X 0");  // the fill does not make "@X00"
  // Without a blank first, "ab@X1FFF" would contain the code "@X1F" and measure only 4.
  EXPECT_EQ(CallerTextWidth(PadRightCallerText("ab@X1", 8, 'F')), 8);
  EXPECT_EQ(CentreCallerText("@XZZab", 10, ' '), "  @XZZab  ");  // not a colour code: six columns
  EXPECT_EQ(CentreCallerText("@X1Fab", 6, '.'), "..@X1Fab..");
}

TEST(StringsColour, AttributesAndRepeats) {
  EXPECT_EQ(DropRepeatedColourCodes("@X07a@X07b@X0Fc"), "@X07ab@X0Fc");
  // Even the first "@X00" goes, as if attribute 0 were in force before the text begins.
  EXPECT_EQ(DropRepeatedColourCodes("@X00a@X00b"), "ab");
  EXPECT_EQ(ColourCode(0x1F), "@X1F");
  EXPECT_EQ(ColourCode(0x07), "@X07");
  EXPECT_EQ(ColourValue("@X1Fabc"), 0x1F);
  EXPECT_EQ(ColourValue("@X4e"), 0x4E);
  // 07h is the answer without a readable code at the start: here it is cut off, then too late,
  // then without hexadecimal digits.
  EXPECT_EQ(ColourValue("@X1"), 0x07);
  EXPECT_EQ(ColourValue("x@X1F"), 0x07);
  EXPECT_EQ(ColourValue("@XZZ"), 0x07);
  EXPECT_EQ(HexByte(0xAB), "AB");
}

TEST(StringsSearch, PosReplaceWildcard) {
  // Positions count from 1 in the whole text, not from start, and 0 means not found. A start of 0
  // searches from the first character.
  EXPECT_EQ(PosFrom("ab", "abab", 2), 3);
  EXPECT_EQ(PosFrom("ab", "abab", 4), 0);
  EXPECT_EQ(PosFrom("ab", "abab", 0), 1);
  EXPECT_EQ(PosFrom("", "abab", 1), 0);
  EXPECT_EQ(PosFrom("ab", "abab", 9), 0);

  // Matches are taken from the left without overlap, and the replacement is not searched again;
  // otherwise "a" to "aa" would never end.
  struct {
    const char* s;
    const char* find;
    const char* repl;
    int count;
    const char* out;
  } reps[] = {
      {"aaa", "aa", "b", 1, "ba"},
      {"aaa", "a", "aa", 3, "aaaaaa"},
      {"Hello", "l", "", 2, "Heo"},
      {"abc", "", "x", 0, "abc"},
      {"", "a", "x", 0, ""},
      {"aAa", "A", "b", 1, "aba"},
  };
  for (const auto& r : reps) {
    std::string s = r.s;
    EXPECT_EQ(ReplaceAll(s, 255, r.find, r.repl), r.count) << r.s;
    EXPECT_EQ(s, r.out) << r.s;
  }
  EXPECT_TRUE(WildcardEqual("A?C", "ABC"));
  EXPECT_TRUE(WildcardEqual("ABC", "A?C"));
  EXPECT_FALSE(WildcardEqual("ABC", "ABCD"));
  EXPECT_FALSE(WildcardEqual("abc", "ABC"));
}

TEST(StringsNumbers, Parsing) {
  // Only leading blanks are skipped; a tab or a trailing blank makes the whole text read as 0. "$"
  // begins a hexadecimal number and allows no sign before it. 4294967297 is 2^32 + 1, whose low 32
  // bits are 1.
  struct {
    const char* s;
    std::int32_t value;
  } cases[] = {
      {"  42", 42}, {"42 ", 0},  {"-17", -17}, {"$1F", 31},       {"$1f", 31},
      {"-$10", 0},  {"1F", 0},   {"-", 0},     {"", 0},           {"   ", 0},
      {"$", 0},     {"\t5", 0},  {"0", 0},     {"2147483647", 2147483647},
      {"4294967297", 1},  // wraps in 32 bits
      {"-2147483648", INT32_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToInt(c.s), c.value) << '"' << c.s << '"';
  EXPECT_EQ(StrToIntBase("ff", 16), 255);
  EXPECT_EQ(StrToIntBase("-ff", 16), -255);
  EXPECT_EQ(StrToIntBase("101", 2), 5);
}

TEST(StringsNumbers, CutNumber) {
  // Cuts the leading digits, without a sign, and leaves the rest. One "$" is taken in even after
  // digits, and A to F count from there on: "12$AB" is cut whole but reads as 0, while the second
  // "$" in "$1$2" ends the number.
  struct {
    const char* s;
    std::int32_t value;
    const char* rest;
  } cases[] = {
      {"1F", 1, "F"},     {"$1Fxyz", 31, "xyz"}, {"-5", 0, "-5"},
      {"12$AB", 0, ""},   {"$1$2", 1, "$2"},     {"", 0, ""},
      {"007abc", 7, "abc"}, {"x12", 0, "x12"},
  };
  for (const auto& c : cases) {
    std::string s = c.s;
    EXPECT_EQ(CutNumber(s, 255), c.value) << c.s;
    EXPECT_EQ(s, c.rest) << c.s;
  }
}

TEST(StringsNumbers, Formatting) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-42), "-42");
  EXPECT_EQ(IntToStr(INT32_MIN), "-2147483648");
  const std::pair<std::int32_t, const char*> grouped[] = {
      {1234567, "1.234.567"}, {-1234, "-1.234"}, {999, "999"}, {-999, "-999"},
      {1000, "1.000"},        {0, "0"},          {-100000, "-100.000"},
      {INT32_MIN, "-2.147.483.648"},
  };
  for (const auto& g : grouped) EXPECT_EQ(IntToStrGrouped(g.first), g.second);
  EXPECT_EQ(MaxInt32(-3, 2), 2);
  EXPECT_EQ(MinInt32(-3, 2), -3);
}

TEST(StringsTokens, DelimitersQuotesAndComments) {
  // Each NextToken moves on in this text, while AtTokenEnd leaves the next token in place. A
  // doubled quote inside quotes stands for one.
  SetTokenText("  alpha,beta = 'two words' 'it''s' x'y ;rest");
  EXPECT_FALSE(AtTokenEnd());
  EXPECT_EQ(NextToken(), "alpha");
  EXPECT_EQ(NextToken(), "beta");
  EXPECT_EQ(NextToken(), "two words");
  EXPECT_EQ(NextToken(), "it's");
  EXPECT_EQ(NextToken(), "x'y");  // a quote inside a token is plain
  EXPECT_TRUE(AtTokenEnd());      // ";" starts a comment
  EXPECT_EQ(NextToken(), ";rest");  // but is no delimiter
  EXPECT_TRUE(AtTokenEnd());
  EXPECT_EQ(NextToken(), "");

  SetTokenText("'unterminated, quote");
  EXPECT_EQ(NextToken(), "unterminated, quote");
  EXPECT_TRUE(AtTokenEnd());

  SetTokenText("'ab'cd\tef");  // the character after the closing quote stays
  EXPECT_EQ(NextToken(), "ab");
  EXPECT_EQ(NextTokenUpper(), "CD");
  EXPECT_EQ(NextToken(), "ef");

  SetTokenText(" \t,= ");
  EXPECT_TRUE(AtTokenEnd());
}

TEST(StringsChecks, CrcBitsAndRandom) {
  // The final inversion of the usual CRC-32 is left out, so an empty text gives the starting
  // value.
  EXPECT_EQ(Crc32(""), 0xFFFFFFFFu);
  EXPECT_EQ(Crc32("abc"), 0xCADBBE3Du);
  EXPECT_EQ(~Crc32("123456789"), 0xCBF43926u);  // the standard check value, inverted
  // Bits count from the lowest of the first byte: index 15 is byte 15 / 8 = 1, bit 15 % 8 = 7,
  // which 80h sets.
  const std::uint8_t bits[] = {0x01, 0x80};
  EXPECT_TRUE(BitIsSet(bits, 0));
  EXPECT_FALSE(BitIsSet(bits, 1));
  EXPECT_TRUE(BitIsSet(bits, 15));
  EXPECT_FALSE(BitIsSet(bits, 8));
  // The answer is the running total: successive answers differ by the source word.
  bool changed = false;
  // No exact value can be expected, and one repeat may be chance, so a single different answer
  // among eight is enough.
  std::uint16_t first = RandomWord();
  for (int i = 0; i < 8 && !changed; ++i) changed = RandomWord() != first;
  EXPECT_TRUE(changed);
}

TEST(StringsApplication, TextsEmptyUnlessSet) {
  EXPECT_EQ(VersionText(), "");
  EXPECT_EQ(TitleText(), "");
  EXPECT_EQ(NoticeText(), "");
  ApplicationVersion = "1.0";
  ApplicationTitle = "Vorlin ";
  ApplicationNotice = " (c)";
  // The texts are joined as they stand; the blanks belong to the title and the notice.
  EXPECT_EQ(TitleText(), "Vorlin 1.0");
  EXPECT_EQ(NoticeText(), "Vorlin 1.0 (c)");
  ApplicationVersion.clear();
  ApplicationTitle.clear();
  ApplicationNotice.clear();
}

}  // namespace
