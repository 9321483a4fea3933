#include "liner/wall_look.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "liner/liner_test_fixture.h"
#include "liner/stats.h"
#include "liner/tally.h"
#include "liner/wall.h"

using liner_test::LinerTest;
using liner_test::ScreenAttr;
using liner_test::ScreenText;
using liner_test::Sent;
using liner_test::WriteBytes;

namespace {

struct Author {
  std::string Name;
  std::uint16_t Lines;
};

class WallLookTest : public LinerTest {
 protected:
  void TearDown() override {
    ReleaseUsers();
    LinerTest::TearDown();
  }
  // The three files as another node leaves them: the default wall with
  // `pushed` lines stored on top, the tally, the counters.
  void WriteFiles(const std::vector<std::string>& pushed, const std::vector<Author>& tally, StatsRecord stats) {
    LinerEntry wall[kWallEntries];
    DefaultWall(wall);
    for (const auto& line : pushed) PushLine(wall, line, "Other Node");
    std::vector<std::uint8_t> dat(kWallFileSize);
    EncodeWall(wall, dat.data());
    WriteBytes(File("VORLIN.DAT"), dat);
    std::vector<UserTally> table(kTallySlots);
    for (std::size_t i = 0; i < tally.size(); ++i) {
      table[i].Name = tally[i].Name;
      table[i].Lines = tally[i].Lines;
    }
    std::vector<std::uint8_t> usr(kTallyFileSize);
    EncodeTally(table.data(), usr.data());
    WriteBytes(File("VORLIN.USR"), usr);
    std::vector<std::uint8_t> stt(kStatsFileSize);
    EncodeStats(stats, stt.data());
    WriteBytes(File("VORLIN.STT"), stt);
  }
  void LoadAndDraw() {
    ASSERT_TRUE(LoadStats());
    ASSERT_TRUE(LoadWall());
    ASSERT_TRUE(LoadUsers());
    DrawTopTen();
    DrawStats();
    DrawWall(1);
    Sent.clear();
  }
  // The local screen's characters and colours.
  static std::vector<std::uint8_t> Cells() {
    std::vector<std::uint8_t> cells;
    for (int row = 1; row <= 24; ++row)
      for (int col = 1; col <= 80; ++col) {
        cells.push_back(static_cast<std::uint8_t>(ScreenText(col, row, 1)[0]));
        cells.push_back(ScreenAttr(col, row));
      }
    return cells;
  }
};

TEST_F(WallLookTest, AnotherNodesChangesDrawOnlyWhatDiffersAndMatchAFreshDrawing) {
  WriteFiles({}, {{"Anna", 10}, {"Bob", 3}}, {2, 100, 2});
  LoadAndDraw();
  // Nothing changed since the drawing: nothing is sent.
  EXPECT_FALSE(LookAtWall());
  EXPECT_TRUE(Sent.empty());

  // Two lines from another node, one of them hostile; Bob moves up past
  // Anna, whose count loses a digit; the share goes from 100 to 67.
  WriteFiles({"\x1b[2J\x07@CLS@", "fresh from node two"}, {{"Bob", 11}, {"Anna", 9}}, {3, 101, 2});
  const std::uint8_t column = Session.CursorX, row = Session.CursorY;
  ASSERT_TRUE(LookAtWall());
  EXPECT_EQ(Sent.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(Session.CursorX, column);
  EXPECT_EQ(Session.CursorY, row);
  EXPECT_NE(ScreenText(2, 21, 48).find("fresh from node two"), std::string::npos);
  EXPECT_NE(ScreenText(2, 20, 48).find("?[2J?@CLS@"), std::string::npos);  // its bytes shown, acting on nothing
  EXPECT_EQ(Sent.find('\x07'), std::string::npos);
  EXPECT_EQ(ScreenText(57, 3, 4), "BOB.");  // elite case
  EXPECT_EQ(ScreenText(76, 4, 3), "  9");  // no "1" left of the old 10
  EXPECT_EQ(ScreenText(54, 20, 3), " 67");  // no "1" left of the old 100
  EXPECT_EQ(ScreenText(76, 19, 3), "101");
  const auto updated = Cells();

  // Exactly what a drawing of the same data on a blank screen shows.
  ClearScreen();
  DrawTopTen();
  DrawStats();
  DrawWall(1);
  EXPECT_EQ(updated, Cells());

  // Read again (the files are that new), but the same: nothing sent.
  Sent.clear();
  EXPECT_FALSE(LookAtWall());
  EXPECT_TRUE(Sent.empty());
}

// The authors view follows the authors; only the row that changed is sent.
TEST_F(WallLookTest, TheAuthorsViewRedrawsTheRowsWhoseAuthorChanged) {
  WriteFiles({}, {}, {1, 1, 1});
  LoadAndDraw();
  DrawAuthors();
  Sent.clear();
  // One new line whose author is Tamrik again: every author row but the
  // last two ("Tamrik" moving up onto "Tamrik") stays the same.
  LinerEntry wall[kWallEntries];
  DefaultWall(wall);
  PushLine(wall, "x", "Zed");
  std::vector<std::uint8_t> dat(kWallFileSize);
  EncodeWall(wall, dat.data());
  WriteBytes(File("VORLIN.DAT"), dat);
  ASSERT_TRUE(LookAtWall());
  EXPECT_EQ(ScreenText(2, 21, 6), "\"Zed\" ");
  EXPECT_EQ(Sent.find("Tamrik"), std::string::npos) << "rows that did not change were sent";
}

TEST_F(WallLookTest, NothingIsReadOrDrawnWhileTheWallIsCovered) {
  WriteFiles({}, {{"Anna", 1}}, {1, 1, 1});
  LoadAndDraw();
  WriteFiles({"while covered"}, {{"Anna", 2}}, {1, 2, 1});
  ShowingPicture = true;
  EXPECT_FALSE(LookAtWall());
  ShowingPicture = false;
  Session.SnapshotDepth = 1;  // a message, a chat, an information screen over it
  EXPECT_FALSE(LookAtWall());
  EXPECT_TRUE(Sent.empty());
  EXPECT_EQ(LinerWall[19].Text, "Start Writing!");
  Session.SnapshotDepth = 0;
  EXPECT_TRUE(LookAtWall());
  EXPECT_EQ(LinerWall[19].Text, "while covered");
}

int HookCalls = 0;
void StoringHook() {
  ++HookCalls;
  StoreLine("imported line", "Far Away");
}
template <int N>
void NumberedHook() {
  ++HookCalls;
}

// A look hook runs before the change check: what it stores shows in the same look.
TEST_F(WallLookTest, WhatALookHookStoresShowsInTheSameLook) {
  WriteFiles({}, {}, {1, 1, 1});
  LoadAndDraw();
  HookCalls = 0;
  ASSERT_TRUE(AddWallLookHook(StoringHook));
  ASSERT_TRUE(AddWallLookHook(StoringHook));  // once only
  EXPECT_TRUE(LookAtWall());
  RemoveWallLookHook(StoringHook);
  EXPECT_EQ(HookCalls, 1);
  EXPECT_NE(ScreenText(2, 21, 48).find("imported line"), std::string::npos);

  // The table says when it is full.
  const WallLookHook hooks[] = {NumberedHook<0>, NumberedHook<1>, NumberedHook<2>, NumberedHook<3>, NumberedHook<4>,
                                NumberedHook<5>, NumberedHook<6>, NumberedHook<7>, NumberedHook<8>};
  static_assert(std::size(hooks) == kMaxWallLookHooks + 1);
  for (int i = 0; i < kMaxWallLookHooks; ++i) EXPECT_TRUE(AddWallLookHook(hooks[i])) << i;
  EXPECT_FALSE(AddWallLookHook(hooks[kMaxWallLookHooks]));
  HookCalls = 0;
  LookAtWall();
  EXPECT_EQ(HookCalls, kMaxWallLookHooks);
  for (WallLookHook h : hooks) RemoveWallLookHook(h);
}

}  // namespace
