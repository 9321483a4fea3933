/*
 * Checks the wall from its file image to the screen: encoding and decoding the entries, creating
 * and refusing the file, storing a line beside other nodes, and drawing both layouts and the
 * authors' view. The first test pins the byte offsets to literal numbers, and later file tests can
 * then compare whole images made by EncodeWall. The storing tests load the wall, change or remove
 * the file behind the program's back, store, and look at the file and at LinerWall. The drawing
 * tests fill LinerWall directly and read text and attributes back by column and row.
 */
#include "liner/wall.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "config/config_file.h"
#include "kernel/input.h"
#include "liner/liner_test_fixture.h"
#include "platform/files/file_record.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using liner_test::LinerTest;
using liner_test::ReadBytes;
using liner_test::ScreenAttr;
using liner_test::ScreenText;
using liner_test::WriteBytes;

namespace {

// The buffer starts as 0xEE rather than zero, so a filler byte that EncodeWall leaves unwritten
// shows up where a test expects 0. The argument must point to a full wall of kWallEntries entries.
std::vector<std::uint8_t> Encoded(const LinerEntry* wall) {
  std::vector<std::uint8_t> bytes(kWallFileSize, 0xEE);
  EncodeWall(wall, bytes.data());
  return bytes;
}

// An entry takes 85 bytes: the author's length at 0, the author from 1, the text's length at 36
// and the text from 37. Twenty entries make 20 * 85 = 1700 bytes, and entry n starts at (n - 1) *
// 85.
TEST(Wall, EntriesAreEncodedAtTheirOffsetsWithZeroFiller) {
  LinerEntry wall[kWallEntries];
  DefaultWall(wall);
  auto bytes = Encoded(wall);
  ASSERT_EQ(bytes.size(), 1700u);
  EXPECT_EQ(bytes[0], 6);
  EXPECT_EQ(std::memcmp(&bytes[1], "Tamrik", 6), 0);
  EXPECT_EQ(bytes[7], 0);
  EXPECT_EQ(bytes[36], 0);  // entry 1: empty text
  const std::uint8_t* e19 = &bytes[18 * 85];
  EXPECT_EQ(e19[36], 34);
  EXPECT_EQ(std::memcmp(e19 + 37, "VORLIN v1.10 By Tamrik [BRAKMORa]!", 34), 0);
  const std::uint8_t* e20 = &bytes[19 * 85];
  EXPECT_EQ(e20[36], 14);
  EXPECT_EQ(std::memcmp(e20 + 37, "Start Writing!", 14), 0);
  // The text of 14 characters ends at offset 50, so the last byte of the record is filler and must
  // have been cleared.
  EXPECT_EQ(e20[84], 0);
  LinerEntry back[kWallEntries];
  DecodeWall(bytes.data(), back);
  EXPECT_EQ(back[19].Text, "Start Writing!");
  EXPECT_EQ(back[0].Author, "Tamrik");
}

// Entries move one place towards the front: the line of entry 19 goes from index 18 to 17, and the
// new one takes index 19. The cuts to 48 and 35 characters match the room in the record: offsets
// 37 to 84 for the text, 1 to 35 for the author.
TEST(Wall, PushLineDropsTheOldestAndCutsTheFields) {
  LinerEntry wall[kWallEntries];
  DefaultWall(wall);
  PushLine(wall, std::string(60, 't'), std::string(40, 'a'));
  EXPECT_EQ(wall[17].Text, "VORLIN v1.10 By Tamrik [BRAKMORa]!");
  EXPECT_EQ(wall[18].Text, "Start Writing!");
  EXPECT_EQ(wall[19].Text.size(), 48u);
  EXPECT_EQ(wall[19].Author.size(), 35u);
}

TEST_F(LinerTest, FirstStartCreatesTheWallAndGreets) {
  // The Enter key is queued before the load because the greeting ends in a key prompt, which would
  // otherwise have nothing to read.
  PushBackKey(13);
  ASSERT_TRUE(LoadWall());
  auto bytes = ReadBytes(File("VORLIN.DAT"));
  LinerEntry want[kWallEntries];
  DefaultWall(want);
  EXPECT_EQ(bytes, Encoded(want));
  EXPECT_EQ(ScreenText(1, 1, 33), "  \xFE  First time startup detected!");
  EXPECT_EQ(ScreenAttr(3, 1), 0x0C);
  EXPECT_EQ(ScreenText(1, 2, 26), "  \xFE  Created new datafile.");
  EXPECT_EQ(ScreenText(1, 3, 34), "  \xFE  Enjoy Brakmora Vorlin v1.10! ");
  EXPECT_EQ(ScreenText(1, 5, 11), "PrESS ENTER");
}

// One byte short of 1700 is enough for refusal. A file that exists is not replaced by a default
// wall, so its contents can still be rescued.
TEST_F(LinerTest, AWallOfTheWrongSizeIsRefusedAndKeptAsItIs) {
  WriteBytes(File("VORLIN.DAT"), std::vector<std::uint8_t>(1699, 0));
  EXPECT_FALSE(LoadWall());
  EXPECT_EQ(ReadBytes(File("VORLIN.DAT")).size(), 1699u);
}

TEST_F(LinerTest, AWallThatExistsButCannotBeOpenedIsKeptNotRecreated) {
  // Another process holds the file with deny-all for longer than the retries.
  std::vector<std::uint8_t> stored(kWallFileSize, 0x41);
  // The stored image has the right size, so the size check cannot be what makes LoadWall fail
  // here.
  WriteBytes(File("VORLIN.DAT"), stored);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t holder = fork();
  // The child holds the file open in pause() until it is killed. It must not return from this
  // block, or a second copy of the test run would go on.
  if (holder == 0) {
    FileRecord f;
    char ok = FileOpen(f, File("VORLIN.DAT"), 0x12) ? 1 : 0;
    (void)!write(ready[1], &ok, 1);
    pause();
    _exit(0);
  }
  char ok = 0;
  // Waiting for the child's byte makes sure that the file is already held when LoadWall tries it;
  // without this the parent could win the race and load the file.
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 1);
  SetFileRetryRule(2, 1);
  EXPECT_FALSE(LoadWall());
  SetFileRetryRule(0, -1);  // back to the default rule
  kill(holder, SIGKILL);
  // The child is reaped before the file is read back, so its hold on the file has ended by then.
  waitpid(holder, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  EXPECT_EQ(ReadBytes(File("VORLIN.DAT")), stored);
}

// The local wall is stale by one line when StoreLine runs. The expected result holds both lines,
// "from node 2" at index 18 and "mine" at 19, which is possible only if the file is read again
// before the new line is added.
TEST_F(LinerTest, StoreLineMergesWhatOtherNodesStoredMeanwhile) {
  LinerEntry wall[kWallEntries];
  DefaultWall(wall);
  WriteBytes(File("VORLIN.DAT"), Encoded(wall));
  ASSERT_TRUE(LoadWall());
  PushLine(wall, "from node 2", "Other");
  WriteBytes(File("VORLIN.DAT"), Encoded(wall));
  StoreLine("mine", "Me");
  PushLine(wall, "mine", "Me");
  EXPECT_EQ(ReadBytes(File("VORLIN.DAT")), Encoded(wall));
  EXPECT_EQ(LinerWall[18].Text, "from node 2");
  EXPECT_EQ(LinerWall[19].Author, "Me");
}

// A missing file is not created anew by storing, but the typed line still enters LinerWall, so the
// caller sees it on the screen.
TEST_F(LinerTest, StoringAfterTheFileWasDeletedUpdatesOnlyTheScreen) {
  LinerEntry wall[kWallEntries];
  DefaultWall(wall);
  WriteBytes(File("VORLIN.DAT"), Encoded(wall));
  ASSERT_TRUE(LoadWall());
  std::filesystem::remove(File("VORLIN.DAT"));
  StoreLine("lost", "Me");
  EXPECT_FALSE(std::filesystem::exists(File("VORLIN.DAT")));
  EXPECT_EQ(LinerWall[19].Text, "lost");
}

// Fills the wall in memory after the common set-up, so these tests need no VORLIN.DAT.
class WallDrawTest : public LinerTest {
 protected:
  void SetUp() override {
    LinerTest::SetUp();
    DefaultWall(LinerWall);
  }
};

// Entry n stands on row n + 1, so entry 20 is on row 21. Centring "Start Writing!" gives 14 + 2
// quotes = 16 visible columns, and the remaining 32 are split into 16 on either side.
TEST_F(WallDrawTest, TheNormalLayoutFramesEveryTextInFortyEightColumns) {
  Config.CenterLiners = 0;
  DrawWall(1);
  EXPECT_TRUE(ShowingTexts);
  EXPECT_EQ(ScreenText(2, 2, 2), "\"\"");
  EXPECT_EQ(ScreenAttr(2, 2), 8);
  EXPECT_EQ(ScreenText(4, 2, 47), std::string(47, ' '));
  EXPECT_EQ(ScreenText(2, 20, 36), "\"VORLIN v1.10 By Tamrik [BRAKMORa]!\"");
  EXPECT_EQ(ScreenAttr(3, 20), 7);
  EXPECT_EQ(ScreenText(2, 21, 16), "\"Start Writing!\"");
  Config.CenterLiners = 1;
  DrawWall(1);
  EXPECT_EQ(ScreenText(2, 21, 48), std::string(16, ' ') + "\"Start Writing!\"" + std::string(16, ' '));
}

// The abbreviation field takes columns 2 to 7 and the text starts at 8. A text of 45 characters is
// cut to 40, and with two quotes and a closing blank it fills columns 8 to 50.
TEST_F(WallDrawTest, TheAlternateLayoutAbbreviatesAuthorsAndCutsTextsToForty) {
  Config.AlternateLayout = 1;
  Config.CenterLiners = 0;
  LinerWall[19].Text = std::string(45, 'x');
  LinerWall[19].Author = "Sunny Day";
  DrawWall(1);
  EXPECT_EQ(ScreenText(2, 2, 6), " tmk: ");
  EXPECT_EQ(ScreenAttr(3, 2), 7);
  EXPECT_EQ(ScreenAttr(6, 2), 8);
  EXPECT_EQ(ScreenText(2, 21, 6), " Snn: ");
  EXPECT_EQ(ScreenText(8, 21, 43), "\"" + std::string(40, 'x') + "\" ");
}

// "@X" with anything but two hexadecimal digits is shown as written, so it
// takes its four columns: a full-length line stays inside the wall's area.
TEST_F(WallDrawTest, CodesShownLiterallyAreMeasuredAsShown) {
  Config.QuoteSigns = 1;
  Config.CenterLiners = 1;
  // The count is 4 + 39 + 4 = 47, since the lower-case f keeps "@X0f" from acting as a code. With
  // its quotes the line covers columns 2 to 50 and must leave the mark in 51 alone.
  const std::string text = "@XZZ" + std::string(39, 'y') + "@X0f";  // 47 columns on the screen
  LinerWall[19].Text = text;
  LinerWall[18].Text = "@XZZ";
  for (int row = 20; row <= 21; ++row) LocalWriteAt(51, row, "|", 7);  // the sysop's frame
  DrawWall(1);
  EXPECT_EQ(ScreenText(2, 21, 49), "\"" + text + "\"");
  EXPECT_EQ(ScreenText(51, 21, 1), "|");
  // Six visible columns centred in 48 leave 21 blanks on either side; the 22nd blank behind is
  // column 50, just past the field.
  EXPECT_EQ(ScreenText(2, 20, 49), std::string(21, ' ') + "\"@XZZ\"" + std::string(22, ' '));
  EXPECT_EQ(ScreenText(51, 20, 1), "|");

  Config.AlternateLayout = 1;
  DrawWall(1);  // the first 40 columns of the text, as shown
  EXPECT_EQ(ScreenText(8, 21, 43), "\"" + text.substr(0, 40) + "\" ");
  EXPECT_EQ(ScreenText(51, 21, 1), "|");
}

TEST_F(WallDrawTest, TheAuthorsViewAndItsToggle) {
  Config.CenterLiners = 0;
  DrawAuthors();
  EXPECT_FALSE(ShowingTexts);
  for (int row = 2; row <= 21; ++row) EXPECT_EQ(ScreenText(2, row, 8), "\"Tamrik\"") << row;
  ToggleAuthors();
  EXPECT_TRUE(ShowingTexts);
  // Entry 1 has an empty text, so its two quotes must be followed by blanks that wipe out the
  // longer "Tamrik" left by the authors' view.
  EXPECT_EQ(ScreenText(2, 2, 8), std::string(8, ' ').replace(0, 2, "\"\""));
  ToggleAuthors();
  EXPECT_FALSE(ShowingTexts);
}

// Starting at entry 2 moves the entries up one row, so entry 20 lands on row 20 and row 21 is not
// touched. The inline editor types into that freed row.
TEST_F(WallDrawTest, DrawingFromEntryTwoFreesTheLastRow) {
  Config.CenterLiners = 0;
  LocalWriteAt(1, 21, "keep", 7);
  DrawWall(2);
  EXPECT_EQ(ScreenText(2, 20, 16), "\"Start Writing!\"");
  EXPECT_EQ(ScreenText(1, 21, 4), "keep");
}

}  // namespace
