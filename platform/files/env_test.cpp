/*
 * Checks exact environment lookups, the packing and unpacking of DOS dates and times, and the
 * shape of today's texts. Fixed inputs have exact expected texts, while results that depend on the
 * present moment are checked only for range, length and separators.
 */
#include "platform/files/env.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <string>

namespace {

// Leaves the time half zero. For 2005-03-01 the date half is 25 * 512 + 3 * 32 + 1 = 12897.
std::uint32_t PackDate(int year, int month, int day) {
  return std::uint32_t(((year - 1980) << 9) | (month << 5) | day) << 16;
}

TEST(Env, ExactCaseSensitiveNames) {
  unsetenv("VORLIN_T_PORT");
  setenv("VORLIN_T_PORTS", "1", 1);
  EXPECT_EQ(GetEnv("VORLIN_T_PORT"), "");  // a longer name is no match
  setenv("VORLIN_T_PORT", "F", 1);
  EXPECT_EQ(GetEnv("VORLIN_T_PORT"), "F");
  EXPECT_EQ(GetEnv("vorlin_t_port"), "");
  EXPECT_EQ(GetEnv(""), "");
  setenv("VORLIN_T_PORT", std::string(300, 'x').c_str(), 1);
  EXPECT_EQ(GetEnv("VORLIN_T_PORT").size(), 255u);
  setenv("VORLIN_T_PORT", "", 1);
  // A variable set to nothing reads the same as one that is not set.
  EXPECT_EQ(GetEnv("VORLIN_T_PORT"), "");
  unsetenv("VORLIN_T_PORT");
  unsetenv("VORLIN_T_PORTS");
}

TEST(Env, PackedDateAndTimeTexts) {
  EXPECT_EQ(FileDateText(PackDate(2005, 3, 1)), "03-01-05");
  EXPECT_EQ(FileDateText(PackDate(1999, 12, 31)), "12-31-99");
  EXPECT_EQ(FileDateText(PackDate(2012, 7, 4)), "07-04-12");
  EXPECT_EQ(FileDateText(PackDate(1980, 1, 1)), "01-01-80");
  std::uint32_t time = (23u << 11) | (59u << 5) | 29u;  // 23:59:58
  EXPECT_EQ(FileTimeText(time), "23:59:58");
  EXPECT_EQ(FileTimeText(PackDate(2005, 3, 1) | 0), "00:00:00");
}

TEST(Env, PackedDateTimeOfHostTime) {
  std::tm tm{};
  tm.tm_year = 2005 - 1900;
  tm.tm_mon = 2;
  tm.tm_mday = 1;
  tm.tm_hour = 13;
  tm.tm_min = 14;
  tm.tm_sec = 15;
  // A negative value lets mktime work out daylight saving itself, so the local hour comes back as
  // 13 in any season.
  tm.tm_isdst = -1;
  std::uint32_t packed = PackedDateTime(std::mktime(&tm));
  EXPECT_EQ(FileDateText(packed), "03-01-05");
  EXPECT_EQ(FileTimeText(packed), "13:14:14");  // seconds in steps of two
  // This moment falls in 1969, where tm_year is below 80.
  EXPECT_EQ(PackedDateTime(0 - 86400 * 365), 0u);  // before 1980
}

TEST(Env, DayNamesAndTodayTexts) {
  EXPECT_EQ(DayName(3, false), "Wednesday");
  EXPECT_EQ(DayName(3, true), "Wed");
  EXPECT_EQ(DayName(0, false), "Sunday");
  EXPECT_EQ(DayName(7, false), "");
  EXPECT_EQ(DayName(-1, true), "");
  EXPECT_LE(DayOfWeek(), 6);

  std::string date = DateText(), time = TimeText();
  ASSERT_EQ(date.size(), 8u);
  EXPECT_EQ(date[2], '-');
  EXPECT_EQ(date[5], '-');
  ASSERT_EQ(time.size(), 8u);
  EXPECT_EQ(time[2], ':');
  EXPECT_EQ(time[5], ':');
}

}  // namespace
