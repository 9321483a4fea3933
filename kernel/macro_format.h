// Output of formatted macro values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Writes a formatted value: its "@X" colour codes take effect, nothing else in
// it acts (values are often the callers' own texts: names, activities).
void WriteMacroValue(std::string_view text);

// Applies a case mode (1 upper, 2 lower, 3 name case, 4 elite case) to the
// visible characters of a text; its colour codes stay as they are.
std::string ApplyCaseMode(std::string_view text, std::uint8_t mode);
