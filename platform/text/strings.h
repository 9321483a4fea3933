// Small operations on texts of at most 255 characters and on 32-bit integers.
// None reports errors; each answers a defined value for any input. Results
// never exceed 255 characters.
//
// Colour code: "@X" and the two characters after it; for the width operations
// any two characters count, for attribute reading they are hex digits,
// background first. Such codes take no room on the screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Case
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
std::string ProperCase(std::string_view s);
std::string EliteCase(std::string_view s);

// Fill, trim, pad and centre by raw length
std::string Replicate(char ch, int n);
std::string Spaces(int n);
// The same as a view of a constant run (no copy): for text written at once.
std::string_view Blanks(int n);
std::string TrimRight(std::string_view s, char ch);
std::string TrimRightBlanks(std::string_view s);
std::string PadLeft(std::string_view s, int width, char ch);
std::string PadLeftBlanks(std::string_view s, int width);
std::string PadRight(std::string_view s, int width, char ch);
std::string PadRightBlanks(std::string_view s, int width);
std::string Centre(std::string_view s, int width, char ch);

// Colour-code aware
std::uint16_t VisibleLength(std::string_view s);
std::string CopyVisible(std::string_view s, int start, int count);
std::string PadRightVisible(std::string_view s, int width, char ch);
std::string PadLeftVisible(std::string_view s, int width, char ch);
std::string CentreVisible(std::string_view s, int width, char ch);
// Padding and centring never let the fill complete a code: a code cut off at
// the end of s is dropped before a right fill, and a fill character that
// would join s into a code is a blank instead.

// The same measures for a caller's text, as WriteCallerText shows it: only
// "@X" with two hexadecimal digits (0-9, A-F) is a code; any other "@X" is
// shown, and measured, as written.
std::uint16_t CallerTextWidth(std::string_view s);
std::string CopyCallerText(std::string_view s, int start, int count);
std::string PadRightCallerText(std::string_view s, int width, char ch);
std::string PadLeftCallerText(std::string_view s, int width, char ch);
std::string CentreCallerText(std::string_view s, int width, char ch);

std::string StripColourCodes(std::string_view s);
std::string DropRepeatedColourCodes(std::string_view s);
std::string ColourCode(std::uint8_t attr);
std::uint8_t ColourValue(std::string_view s);

// Search and replace
std::uint8_t PosFrom(std::string_view needle, std::string_view s, int start);
std::uint8_t ReplaceAll(std::string& s, int maxLen, std::string_view find, std::string_view repl);
bool WildcardEqual(std::string_view a, std::string_view b);

// Numbers
std::int32_t StrToInt(std::string_view s);
std::int32_t StrToIntBase(std::string_view s, int base);
std::int32_t CutNumber(std::string& s, int maxLen);
std::string IntToStr(std::int32_t n);
std::string IntToStrGrouped(std::int32_t n);
std::string HexByte(std::uint8_t b);
std::int32_t MaxInt32(std::int32_t a, std::int32_t b);
std::int32_t MinInt32(std::int32_t a, std::int32_t b);

// Tokens, checks and chance
void SetTokenText(std::string_view s);
bool AtTokenEnd();
std::string NextToken();
std::string NextTokenUpper();
std::uint32_t Crc32(std::string_view s);
std::uint16_t RandomWord();
bool BitIsSet(const std::uint8_t* bits, unsigned index);

// Application texts (empty in this program unless set)
extern std::string ApplicationVersion;  // at most 21
extern std::string ApplicationTitle;    // at most 51
extern std::string ApplicationNotice;   // at most 81
std::string VersionText();
std::string TitleText();
std::string NoticeText();
