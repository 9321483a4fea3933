/*
 * Checks the parser with one file that uses every key and with a table of files that each hold a
 * single fault, comparing the exact text the sysop would read. The texts are passed in directly,
 * with "/door" as the program's directory; only the last check goes to the disk, for a file that
 * does not exist.
 */
#include "liner/net_settings.h"

#include <gtest/gtest.h>

namespace {

TEST(NetSettingsTest, AFileOfEveryKey) {
  // The lines differ on purpose: mixed case in keys, a CR LF end, no blanks around "=", leading
  // blanks.
  NetSettingsRead r = ParseNetSettings(
      "; the wall of Board A\n"
      "Address = 21:1/100\r\n"
      "AREA=VORLIN_WALL\n"
      "  jam = msgbase/vorlin_wall\n"
      "packets = /bbs/packets\n"
      "post = flock -w 60 /bbs/cm.lock sh -c 'crashmail TOSSDIR /bbs/packets NOSECURITY; sleep 1'\n"
      "name = Board A; the best\n"
      "count_remote = No\n",
      "/door");
  ASSERT_EQ(r.Problems, std::vector<std::string>{});
  EXPECT_TRUE(r.Settings.On);
  EXPECT_EQ(FtnAddressText(r.Settings.Address), "21:1/100");
  EXPECT_EQ(r.Settings.Area, "VORLIN_WALL");
  // The relative path gains the program's directory, while the absolute one below stays as
  // written.
  EXPECT_EQ(r.Settings.Jam, "/door/msgbase/vorlin_wall");
  EXPECT_EQ(r.Settings.Packets, "/bbs/packets");
  // The ";" inside the value survives, since only a line that starts with one is a comment.
  EXPECT_EQ(r.Settings.Post, "flock -w 60 /bbs/cm.lock sh -c 'crashmail TOSSDIR /bbs/packets NOSECURITY; sleep 1'");
  EXPECT_EQ(r.Settings.Name, "Board A; the best");
  EXPECT_FALSE(r.Settings.CountRemote);
}

TEST(NetSettingsTest, EachBadLineNamesItselfAndTurnsTheNetworkOff) {
  // Four lines with all the required keys, so a line added to them is number 5 and the only fault.
  const std::string good = "address = 21:1/100\narea = W\njam = /j\npackets = /p\n";
  struct Case {
    std::string text;
    std::string problem;
  };
  const Case cases[] = {
      {good + "adress = 1:2/3\n", "VORLIN.NET line 5 \"adress = 1:2/3\": unknown key \"adress\""},
      {good + "just words\n", "VORLIN.NET line 5 \"just words\": not a \"key = value\" line"},
      {good + "area = X\n", "VORLIN.NET line 5 \"area = X\": \"area\" is given twice"},
      {"address = 21:1\narea = W\njam = /j\npackets = /p\n",
       "VORLIN.NET line 1 \"address = 21:1\": not an FTN address (zone:net/node or zone:net/node.point)"},
      {good + "count_remote = maybe\n", "VORLIN.NET line 5 \"count_remote = maybe\": count_remote is yes or no"},
      {"address = 21:1/100\narea = TWO WORDS\njam = /j\npackets = /p\n",
       "VORLIN.NET line 2 \"area = TWO WORDS\": an area tag is one word of at most 60 characters"},
      {"address = 21:1/100\narea = W\njam = /j\n", "VORLIN.NET: no \"packets\" line"},
      {good + "post = a\x1b[2Jb\n", "VORLIN.NET line 5 \"post = a\x1b[2Jb\": the value holds control characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    NetSettingsRead r = ParseNetSettings(c.text, "/door");
    EXPECT_FALSE(r.Settings.On);
    // Exactly one: a refused address or area must not also be reported as missing.
    ASSERT_EQ(r.Problems.size(), 1u);
    EXPECT_EQ(r.Problems[0], c.problem);
  }
  EXPECT_FALSE(ReadNetSettings("/nonexistent/VORLIN.NET").Present);
}

}  // namespace
