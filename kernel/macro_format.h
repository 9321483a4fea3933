// Output of formatted macro values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Writes a formatted value: its "@X" colour codes take effect. A caller's
// value (a name, an activity) is written so that nothing else in it acts; the
// sysop's own texts go out as they are, with the characters they hold.
void WriteMacroValue(std::string_view text, bool fromCaller);

// ExpandText, noting whether a value from a caller went into the result.
std::string ExpandText(std::string_view text, bool& fromCaller);

// Applies a case mode (1 upper, 2 lower, 3 name case, 4 elite case) to the
// visible characters of a text; its colour codes stay as they are.
std::string ApplyCaseMode(std::string_view text, std::uint8_t mode);
