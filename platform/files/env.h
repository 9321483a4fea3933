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

// DOS packed date and time (date in the high 16 bits: day 0-4, month 5-8,
// years since 1980 9-15; time in the low 16: seconds/2 0-4, minutes 5-10,
// hours 11-15) of a host time stamp, in local time; 0 before 1980.
std::uint32_t PackedDateTime(std::int64_t unixSeconds);
