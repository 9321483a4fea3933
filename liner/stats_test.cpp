/*
 * Checks the counters as numbers, as bytes on disk and as figures on the screen. The file tests go
 * through LoadStats before they count, since it also clears the pending counts and the writer mark
 * an earlier test may have left. Rewriting or moving the file between counts plays another node or
 * a failed write.
 */
#include "liner/stats.h"

#include <gtest/gtest.h>

#include <vector>

#include "liner/liner_test_fixture.h"

using liner_test::LinerTest;
using liner_test::ReadBytes;
using liner_test::ScreenText;
using liner_test::WriteBytes;

namespace {

TEST(Stats, WriterShareRoundsHalvesUp) {
  struct Case {
    std::uint16_t Calls, Writers;
    int Share;
  };
  // The share is (writers * 200 + calls) / (2 * calls) in whole numbers: 7 of 40 gives 1440 / 80 =
  // 18, but 1 of 201 gives 401 / 402 = 0.
  const Case cases[] = {
      {8, 1, 13},  {2, 1, 50},   {3, 1, 33},  {3, 2, 67},     {40, 7, 18},  // 17.5 exactly: up
      {200, 1, 1}, {201, 1, 0},  {1, 1, 100}, {0, 0, 0},      {0, 5, 0},    // no calls: 0
      {65535, 65535, 100},       {7, 9, 129},
  };
  for (const auto& c : cases) EXPECT_EQ(WriterShare(c.Calls, c.Writers), c.Share) << c.Calls << "/" << c.Writers;
}

TEST_F(LinerTest, StatsFileIsCreatedWithOnesAndEachCountIsAddedAtOnce) {
  Stats = StatsRecord{};
  ASSERT_TRUE(LoadStats());
  EXPECT_EQ(ReadBytes(File("VORLIN.STT")), (std::vector<std::uint8_t>{1, 0, 1, 0, 1, 0}));
  CountCall();
  EXPECT_EQ(ReadBytes(File("VORLIN.STT")), (std::vector<std::uint8_t>{2, 0, 1, 0, 1, 0}));
  LinesThisCall = 1;
  CountStoredLine();
  EXPECT_EQ(ReadBytes(File("VORLIN.STT")), (std::vector<std::uint8_t>{2, 0, 2, 0, 2, 0}));
  // Other nodes' runs started, stored and finished meanwhile.
  WriteBytes(File("VORLIN.STT"), {10, 0, 0x20, 0x01, 4, 0});
  LinesThisCall = 2;
  CountStoredLine();  // a second line: no second writer call
  // Only this line's change is merged: 0x0120 + 1 = 0x0121, while the 10 calls and 4 writers stay.
  // Stats then takes over the written record.
  EXPECT_EQ(ReadBytes(File("VORLIN.STT")), (std::vector<std::uint8_t>{10, 0, 0x21, 0x01, 4, 0}));
  EXPECT_EQ(Stats.Calls, 10);
  SaveStats();  // the quit: nothing is left to add
  EXPECT_EQ(ReadBytes(File("VORLIN.STT")), (std::vector<std::uint8_t>{10, 0, 0x21, 0x01, 4, 0}));
}

// Counts the file could not take (no file for a moment) go in with the next
// write, once.
TEST_F(LinerTest, AStatsCountThatWasNotWrittenGoesInWithTheNextWrite) {
  WriteBytes(File("VORLIN.STT"), {5, 0, 7, 0, 3, 0});
  ASSERT_TRUE(LoadStats());
  std::filesystem::rename(File("VORLIN.STT"), File("STT.AWAY"));
  CountCall();
  LinesThisCall = 1;
  CountStoredLine();
  EXPECT_EQ(Stats.Calls, 6);
  EXPECT_EQ(Stats.Lines, 8);
  std::filesystem::rename(File("STT.AWAY"), File("VORLIN.STT"));
  LinesThisCall = 2;
  CountStoredLine();
  // Both failed writes left their counts pending, so this one adds 1 call, 2 lines and 1 writer to
  // 5, 7 and 3.
  EXPECT_EQ(ReadBytes(File("VORLIN.STT")), (std::vector<std::uint8_t>{6, 0, 9, 0, 4, 0}));
  SaveStats();
  EXPECT_EQ(ReadBytes(File("VORLIN.STT")), (std::vector<std::uint8_t>{6, 0, 9, 0, 4, 0}));
  // Read again after another node's change: the file as it is.
  const std::uint8_t other[] = {9, 0, 12, 0, 5, 0};
  TakeStatsFile(other);
  EXPECT_EQ(Stats.Calls, 9);
  EXPECT_EQ(Stats.Lines, 12);
}

TEST_F(LinerTest, StatsOfTheWrongSizeAreRefusedAndADeletedFileStaysDeleted) {
  WriteBytes(File("VORLIN.STT"), {1, 0, 1, 0, 1});
  EXPECT_FALSE(LoadStats());
  WriteBytes(File("VORLIN.STT"), {0xFF, 0xFF, 2, 0, 3, 0});
  ASSERT_TRUE(LoadStats());
  EXPECT_EQ(Stats.Calls, 65535);
  CountCall();
  EXPECT_EQ(Stats.Calls, 0);  // the counter wraps
  std::filesystem::remove(File("VORLIN.STT"));
  // The count above reached the file, so nothing is pending; while LinesThisCall is 0, SaveStats
  // returns before touching the file.
  SaveStats();
  EXPECT_FALSE(std::filesystem::exists(File("VORLIN.STT")));
}

TEST_F(LinerTest, StatsFiguresEndInTheirColumns) {
  Stats = StatsRecord{8, 12345, 1};
  DrawStats();
  // Five digits ending in column 78 start at 78 + 1 - 5 = 74.
  EXPECT_EQ(ScreenText(74, 19, 5), "12345");
  EXPECT_EQ(ScreenText(79, 19, 1), " ");
  EXPECT_EQ(ScreenText(55, 20, 2), "13");
  EXPECT_EQ(ScreenText(57, 20, 1), " ");
}

}  // namespace
