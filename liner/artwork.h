// The door's own artwork and fixed texts: the logo of the information screen,
// the credits, the greeted names, the 20 x 50 picture and the goodbye lines.
// All texts are code page 437 bytes with "@X" colour codes.
#pragma once

#include <string_view>

inline constexpr int kLogoLines = 7;
inline constexpr int kCreditLines = 4;
inline constexpr int kGreetedLines = 12;
inline constexpr int kPictureRows = 20;
inline constexpr int kGoodbyeLines = 3;

extern const std::string_view kLogo[kLogoLines];
extern const std::string_view kLogoSeparator;
extern const std::string_view kCredits[kCreditLines];
extern const std::string_view kGreetedNames[kGreetedLines];
// Left halves cover columns 1 to 25, right halves columns 26 to 50.
extern const std::string_view kPictureLeft[kPictureRows];
extern const std::string_view kPictureRight[kPictureRows];
extern const std::string_view kGoodbye[kGoodbyeLines];
