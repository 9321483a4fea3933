/*
 * Builds wall fields in pieces, so that the caller's text and the door's codes can go through
 * different writers. Framed puts frame and colour round the text, the format functions add blanks
 * from the visible width, and WriteField sends the pieces in order. Config is read while
 * formatting, so a finished field keeps its old settings.
 */
#include "liner/wall_format.h"

#include "config/config_file.h"
#include "kernel/output.h"
#include "kernel/session.h"
#include "platform/text/strings.h"

namespace {

constexpr std::string_view kQuoteFrame = "@X08\"";

// The three names that have abbreviations of their own, in the two
// spellings each is known by.
struct SpecialAbbreviation {
  std::string_view Name;
  std::string_view Short;
};
constexpr SpecialAbbreviation kSpecialAbbreviations[] = {
    {"Tamrik", "tmk"},    {"tamrik", "tmk"},    {"Ombrel", "obl"},
    {"ombrel", "obl"},    {"Qu Zandor", "qz "}, {"Qu zandor", "qz "},
};

// The frame comes before the line colour, so a quote keeps its own @X08 while the text starts in
// LineColor; the closing quote sets @X08 again, whatever colour the text ended in.
FormattedField Framed(std::string_view text, std::string_view frame) {
  FormattedField f;
  f.Open = std::string(frame) + ColourPrefix(Config.LineColor);
  f.Text = std::string(text.substr(0, kMaxText));
  f.Close = std::string(frame);
  return f;
}

// The frames are the door's codes; the text is measured as the caller-text
// writer shows it.
int FieldVisible(const FormattedField& f) {
  return VisibleLength(f.Open) + CallerTextWidth(f.Text) + VisibleLength(f.Close);
}

}  // namespace

std::string ColourPrefix(std::uint8_t attr) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  return std::string{'@', 'X', kHex[attr >> 4], kHex[attr & 15]};
}

FormattedField FormatLeft(std::string_view text, int width) {
  FormattedField f = Framed(text, FlagSet(Config.QuoteSigns) ? kQuoteFrame : std::string_view(" "));
  int v = FieldVisible(f);
  if (v < width) f.RightPad = static_cast<std::uint8_t>(width - v);
  return f;
}

FormattedField FormatCentered(std::string_view text, int width) {
  FormattedField f = Framed(text, FlagSet(Config.QuoteSigns) ? kQuoteFrame : std::string_view());
  int v = FieldVisible(f);
  // With width 10 and 3 visible columns, left is 5 - 1 = 4 and right is 10 - 3 - 4 = 3; a field
  // wider than the width gets no blanks.
  int left = (width / 2 < v / 2) ? 0 : width / 2 - v / 2;
  int right = (v > width || width - v < left) ? 0 : width - v - left;
  f.LeftPad = static_cast<std::uint8_t>(left);
  f.RightPad = static_cast<std::uint8_t>(right);
  return f;
}

FormattedField FormatLineText(std::string_view text, int width) {
  return FlagSet(Config.CenterLiners) ? FormatCentered(text, width) : FormatLeft(text, width);
}

std::string FieldText(const FormattedField& f) {
  return Spaces(f.LeftPad) + f.Open + f.Text + f.Close + Spaces(f.RightPad);
}

void WriteField(const FormattedField& f) {
  // Taken before anything is written, since writing moves CursorX: from column 2 a 48-column field
  // ends at 50.
  int end = Session.CursorX + f.LeftPad + FieldVisible(f) + f.RightPad;
  if (f.LeftPad) Write(Blanks(f.LeftPad));
  Write(f.Open);
  WriteCallerText(f.Text, true);
  Write(f.Close);
  int pad = end - Session.CursorX;
  if (pad > 0 && pad <= 80) Write(Blanks(pad));
}

std::string AuthorAbbreviation(std::string_view author) {
  // Whole names are matched first, case included, because the loop below drops blanks and could
  // never give "qz ".
  for (const auto& s : kSpecialAbbreviations)
    if (author == s.Name) return std::string(s.Short);
  std::string out;
  for (char c : author) {
    if (out.size() == 3) break;
    if (c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == ' ') continue;
    out.push_back(c);
  }
  return out;
}
