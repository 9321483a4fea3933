// Environment settings and date and time texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

std::string GetEnv(std::string_view name);  // exact, case-sensitive name; at most 255 characters
std::uint8_t DayOfWeek();                    // 0 = Sunday
std::string DateText();                      // MM-DD-YY
std::string TimeText();                      // HH:MM:SS
std::string FileDateText(std::uint32_t packed);
std::string FileTimeText(std::uint32_t packed);
std::string DayName(int index, bool shortName);
