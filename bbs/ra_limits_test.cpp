/*
 * Exercises the LIMITS.RA lookup and the USERON.BBS node lookup on small files written into the
 * BBS directory. LoadLimits takes the line rate from Session.ConnectSpeed, so a case that depends
 * on the rate sets it before the call. A level below all the records still counts as success and
 * gives zeros, while a missing file returns false. ReadNodeStatus clears its output before it
 * reads, which lets the node cases reuse one record for hits and misses.
 */
#include "bbs/ra_test_support.h"

namespace {

using LimitsTest = RaTest;

LimitsFixture Level(std::uint16_t level, std::uint16_t minutes) {
  LimitsFixture l;
  l.Level = level;
  l.MinutesPerDay = minutes;
  l.DownloadLocal = static_cast<std::uint16_t>(minutes * 10);
  return l;
}

TEST_F(LimitsTest, LevelSearchTakesTheHighestLevelNotAboveTheWantedOne) {
  ASSERT_TRUE(WriteLimits(BbsFile("LIMITS.RA"), {Level(10, 30), Level(50, 45), Level(100, 60)}));
  struct Case {
    std::uint16_t wanted, level, minutes;
  };
  const Case cases[] = {
      {50, 50, 45},   // exact
      {70, 50, 45},   // between two levels: the lower
      {500, 100, 60}, // above all: the last record
      {5, 0, 0},      // below all: an all-zero record
      {10, 10, 30},
  };
  // Wanted 70 reads levels 10, 50 and 100, and the step past 70 brings back the kept 50. Wanted 5
  // stops at the first record, when the kept one is still zero.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wanted);
    LimitsRecord r;
    ASSERT_TRUE(LoadLimits(c.wanted, r));
    EXPECT_EQ(r.Level(), c.level);
    EXPECT_EQ(r.MinutesPerDay(), c.minutes);
  }
}

TEST_F(LimitsTest, DownloadLimitFollowsTheLineRate) {
  // Every rate column gets its own value: rate / 100 + 1.
  LimitsFixture l = Level(100, 60);
  // 7 equals none of the column values (300 gives 4, 1200 gives 13), so it shows that offset 26
  // was left alone.
  l.DownloadLocal = 7;
  const std::uint32_t rates[] = {300,   1200,  2400,  4800,  7200,  9600,  12000, 14400, 16800, 19200,
                                 21600, 24000, 26400, 28800, 31200, 33600, 38400, 57600, 64000};
  for (std::uint32_t rate : rates) l.RateLimits.push_back({rate, static_cast<std::uint16_t>(rate / 100 + 1)});
  ASSERT_TRUE(WriteLimits(BbsFile("LIMITS.RA"), {l}));

  for (std::uint32_t rate : rates) {
    SCOPED_TRACE(rate);
    Session.ConnectSpeed = static_cast<std::uint16_t>(rate);
    LimitsRecord r;
    ASSERT_TRUE(LoadLimits(100, r));
    EXPECT_EQ(r.DownloadLimit(), rate / 100 + 1);
  }
  // 2401 sits next to a known rate: only an exact match picks a column.
  for (std::uint16_t other : {0, 115, 2401, 65535}) {  // local, or no column: offset 26 as read
    SCOPED_TRACE(other);
    Session.ConnectSpeed = other;
    LimitsRecord r;
    ASSERT_TRUE(LoadLimits(100, r));
    EXPECT_EQ(r.DownloadLimit(), 7);
  }
}

TEST_F(LimitsTest, OddOffsetsAreReadLittleEndian) {
  std::vector<std::uint8_t> rec(kLimitsRecordSize, 0);
  FixturePutWord(rec, 0, 100);
  // The low byte comes first: 0x34 at 63 and 0x12 at 64 read as 0x1234.
  rec[63] = 0x34; rec[64] = 0x12;  // 31200 bps
  rec[65] = 0x78; rec[66] = 0x56;  // 33600 bps
  ASSERT_TRUE(WriteFixtureFile(BbsFile("LIMITS.RA"), rec));
  LimitsRecord r;
  Session.ConnectSpeed = 31200;
  ASSERT_TRUE(LoadLimits(100, r));
  EXPECT_EQ(r.DownloadLimit(), 0x1234);
  Session.ConnectSpeed = 33600;
  ASSERT_TRUE(LoadLimits(100, r));
  EXPECT_EQ(r.DownloadLimit(), 0x5678);
}

TEST_F(LimitsTest, PartialLastRecordIsIgnored) {
  std::vector<std::uint8_t> bytes = EncodeLimits(Level(10, 30));
  std::vector<std::uint8_t> second = EncodeLimits(Level(100, 60));
  // 80 + 79 bytes: the second read comes up one byte short, so LoadLimits puts back the level 10
  // record.
  bytes.insert(bytes.end(), second.begin(), second.begin() + 79);  // 159 bytes
  ASSERT_TRUE(WriteFixtureFile(BbsFile("LIMITS.RA"), bytes));
  LimitsRecord r;
  ASSERT_TRUE(LoadLimits(100, r));
  EXPECT_EQ(r.Level(), 10);
  EXPECT_EQ(r.MinutesPerDay(), 30);
}

TEST_F(LimitsTest, MissingFileGivesAZeroRecord) {
  LimitsRecord r;
  // Dirty the record first, so the zeros below prove that LoadLimits clears it even when the open
  // fails.
  r.SetWord(2, 99);
  EXPECT_FALSE(LoadLimits(100, r));
  EXPECT_EQ(r.Raw, LimitsRecord{}.Raw);
}

using NodeStatusTest = RaTest;

TEST_F(NodeStatusTest, RecordOfTheNodeOrNothing) {
  UserOnFixture one{.Name = "First Caller", .Attribute = 0, .Filler = 0};
  UserOnFixture two{.Name = "Second Caller", .Attribute = 8, .Filler = 0x33};
  ASSERT_TRUE(WriteUserOn(BbsFile("USERON.BBS"), {one, two}));
  NodeStatusRecord r;
  ASSERT_TRUE(ReadNodeStatus(2, r));
  EXPECT_EQ(r.Name(), "Second Caller");
  EXPECT_TRUE(r.DoNotDisturb());
  // 213 is the last byte of a 214-byte record, so the whole record was read from the right place.
  EXPECT_EQ(r.Raw[213], 0x33);
  ASSERT_TRUE(ReadNodeStatus(1, r));
  EXPECT_EQ(r.Name(), "First Caller");
  EXPECT_FALSE(r.DoNotDisturb());

  // Each refusal must also wipe what the previous read left in r. Node 3 would need 642 bytes and
  // the file has 428.
  for (std::uint8_t node : {0, 3}) {  // node 0, and a file too short for node 3
    SCOPED_TRACE(int(node));
    EXPECT_FALSE(ReadNodeStatus(node, r));
    EXPECT_EQ(r.Raw, NodeStatusRecord{}.Raw);
  }
  // One byte short of node 2's record.
  std::vector<std::uint8_t> bytes = Read(BbsFile("USERON.BBS"));
  bytes.pop_back();
  ASSERT_TRUE(WriteFixtureFile(BbsFile("USERON.BBS"), bytes));
  EXPECT_FALSE(ReadNodeStatus(2, r));
  std::filesystem::remove(BbsFile("USERON.BBS"));
  EXPECT_FALSE(ReadNodeStatus(1, r));
}

}  // namespace
