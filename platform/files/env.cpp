// Environment settings, the locale check and the date and time texts, all in
// the host's local time.
#include "platform/files/env.h"

#include <cstring>
#include <ctime>

extern char** environ;

namespace {

// Two digits with a leading zero; values of 100 and more keep their last two.
std::string TwoDigits(unsigned v) {
  v %= 100;
  return {char('0' + v / 10), char('0' + v % 10)};
}

std::tm LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return tm;
}

const char* const kDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};

}  // namespace

// The first entry of the environment that is exactly name followed by "=";
// case counts, so "port" never answers for "PORT".
std::string GetEnv(std::string_view name) {
  if (name.empty() || environ == nullptr) return {};
  for (char** e = environ; *e != nullptr; ++e) {
    std::string_view entry(*e);
    if (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
        entry[name.size()] == '=')
      return std::string(entry.substr(name.size() + 1, 255));
  }
  return {};
}

std::uint8_t DayOfWeek() { return std::uint8_t(LocalNow().tm_wday); }

std::string DateText() {
  std::tm tm = LocalNow();
  return TwoDigits(unsigned(tm.tm_mon + 1)) + "-" + TwoDigits(unsigned(tm.tm_mday)) + "-" +
         TwoDigits(unsigned(tm.tm_year));
}

std::string TimeText() {
  std::tm tm = LocalNow();
  return TwoDigits(unsigned(tm.tm_hour)) + ":" + TwoDigits(unsigned(tm.tm_min)) + ":" +
         TwoDigits(unsigned(tm.tm_sec > 59 ? 59 : tm.tm_sec));
}

std::string FileDateText(std::uint32_t packed) {
  unsigned date = packed >> 16;
  unsigned day = date & 31, month = (date >> 5) & 15, years = (date >> 9) & 127;
  return TwoDigits(month) + "-" + TwoDigits(day) + "-" + TwoDigits(years + 80);
}

std::string FileTimeText(std::uint32_t packed) {
  unsigned time = packed & 0xFFFF;
  unsigned seconds = (time & 31) * 2, minutes = (time >> 5) & 63, hours = time >> 11;
  return TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

// An index outside 0 to 6 answers an empty text.
std::string DayName(int index, bool shortName) {
  if (index < 0 || index > 6) return {};
  std::string name = kDayNames[index];
  return shortName ? name.substr(0, 3) : name;
}

std::uint32_t PackedDateTime(std::int64_t unixSeconds) {
  std::time_t t = std::time_t(unixSeconds);
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr || tm.tm_year < 80) return 0;
  unsigned years = unsigned(tm.tm_year - 80);
  if (years > 127) years = 127;
  std::uint32_t date = (years << 9) | (unsigned(tm.tm_mon + 1) << 5) | unsigned(tm.tm_mday);
  unsigned sec = unsigned(tm.tm_sec > 59 ? 59 : tm.tm_sec);
  std::uint32_t time = (unsigned(tm.tm_hour) << 11) | (unsigned(tm.tm_min) << 5) | (sec / 2);
  return (date << 16) | time;
}
