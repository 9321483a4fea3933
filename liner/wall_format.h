// Formatting of wall fields: the colour prefix, the quote frame, left-aligned
// and centred padding, and the authors' abbreviations of the alternate layout.
//
// A field is kept in its pieces rather than as one text, because the caller's
// text must never be interpreted like the door's own codes: the padding, the
// frames and the colour prefix are written through Write, the text itself
// through WriteCallerText (only its "@X" colour codes act).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct FormattedField {
  std::uint8_t LeftPad = 0;  // blanks in front
  std::string Open;          // frame + colour prefix (door codes)
  std::string Text;          // the caller's text, as stored
  std::string Close;         // frame (door codes)
  std::uint8_t RightPad = 0; // blanks behind
};

// "@X" followed by the attribute as two upper-case hexadecimal digits.
std::string ColourPrefix(std::uint8_t attr);

// Left-aligned in `width` visible columns; the frame is a dark-grey quote
// with QuoteSigns, else one blank. Padding only, never cut.
FormattedField FormatLeft(std::string_view text, int width);
// Centred in `width` visible columns; the frame is a dark-grey quote with
// QuoteSigns, else nothing.
FormattedField FormatCentered(std::string_view text, int width);
// FormatCentered or FormatLeft as CenterLiners says.
FormattedField FormatLineText(std::string_view text, int width);

// The field as one text (what the screen shows); for measuring and tests only.
std::string FieldText(const FormattedField& f);
// Writes the field at the cursor. The right padding is measured from where
// the cursor really stands after the caller's text.
void WriteField(const FormattedField& f);

// Up to three characters of the author for the alternate layout.
std::string AuthorAbbreviation(std::string_view author);
