#include "liner/wall_format.h"

#include <gtest/gtest.h>

#include "liner/liner_test_fixture.h"
#include "liner/wall.h"
#include "platform/text/strings.h"

using liner_test::LinerTest;
using liner_test::ScreenAttr;
using liner_test::ScreenText;

namespace {

struct FormatCase {
  bool Quotes;
  bool Centred;
  std::string Text;
  int Width;
  std::string Expected;
};

TEST_F(LinerTest, FormatLeftAndCentredBuildTheFieldExactly) {
  const std::string q = "@X08\"";
  const FormatCase cases[] = {
      // Empty text with quotes: two quotes, then blanks to the width.
      {true, false, "", 48, q + "@X07" + q + std::string(46, ' ')},
      // No quotes: one blank on each side instead.
      {false, false, "Hi", 10, " @X07Hi " + std::string(6, ' ')},
      // Ten characters framed by quotes (12 visible) centred in 48: 18 and 18.
      {true, true, "0123456789", 48, std::string(18, ' ') + q + "@X070123456789" + q + std::string(18, ' ')},
      // Centred without quotes: no frame at all.
      {false, true, "abcd", 10, "   @X07abcd   "},
      // An odd visible length puts the extra blank behind.
      {false, true, "abc", 10, "    @X07abc   "},
      // 47 characters framed (49 visible) are wider than 48: unpadded, never cut.
      {true, false, std::string(47, 'x'), 48, q + "@X07" + std::string(47, 'x') + q},
      {true, true, std::string(47, 'x'), 48, q + "@X07" + std::string(47, 'x') + q},
      // Colour codes in the text take no room.
      {false, false, "@X0CRed", 8, " @X07@X0CRed " + std::string(3, ' ')},
  };
  for (const auto& c : cases) {
    Config.QuoteSigns = c.Quotes;
    FormattedField f = c.Centred ? FormatCentered(c.Text, c.Width) : FormatLeft(c.Text, c.Width);
    EXPECT_EQ(FieldText(f), c.Expected) << c.Text << " quotes=" << c.Quotes << " centred=" << c.Centred;
  }
}

TEST_F(LinerTest, ColourPrefixUsesTheLineColourInUpperCaseHex) {
  EXPECT_EQ(ColourPrefix(0x07), "@X07");
  EXPECT_EQ(ColourPrefix(0x1F), "@X1F");
  EXPECT_EQ(ColourPrefix(0xAB), "@XAB");
  Config.LineColor = 0x1E;
  Config.QuoteSigns = 0;
  EXPECT_EQ(FormatLeft("x", 3).Open, " @X1E");
}

TEST(AuthorAbbreviation, SkipsLowerCaseVowelsAndBlanksAndKnowsThreeNames) {
  const std::pair<std::string, std::string> cases[] = {
      {"Sunny Day", "Snn"}, {"Ian", "In"},        {"aeiou", ""},          {"QU ZANDOR", "QUZ"},
      {"Tamrik", "tmk"},    {"tamrik", "tmk"},    {"TAMRIK", "TAM"},      {"Ombrel", "obl"},
      {"ombrel", "obl"},    {"Qu Zandor", "qz "}, {"Qu zandor", "qz "},   {"qu zandor", "qzn"},
      {"Bo", "B"},          {"", ""},             {"Xy Zw Vt", "XyZ"},
  };
  for (const auto& [name, abbrev] : cases) EXPECT_EQ(AuthorAbbreviation(name), abbrev) << name;
}

TEST_F(LinerTest, CallerTextInAFieldIsShownNotObeyed) {
  Config.QuoteSigns = 1;
  Config.CenterLiners = 0;
  GotoXY(2, 5);
  WriteField(FormatLeft("@CLS@\x1b[2J\x0b" "A@X0Cz", 48));
  // The frame at 2, the text shown character for character, padding to 49.
  EXPECT_EQ(ScreenText(2, 5, 1), "\"");
  EXPECT_EQ(ScreenText(3, 5, 5), "@CLS@");
  EXPECT_EQ(ScreenAttr(14, 5) & 0x0F, 0x0C);  // the caller's colour code acted
  EXPECT_EQ(ScreenText(14, 5, 1), "z");
  EXPECT_EQ(Session.CursorX, 50);
  EXPECT_EQ(liner_test::Sent.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(liner_test::Sent.find('\x0b'), std::string::npos);
}

}  // namespace
