// Writing lines through the real door: both editors, the limit, the twit
// list, the greetings phrase, and what reaches the data files.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/liner/door_e2e.h"

namespace door_e2e {
namespace {

// Follows one line from the keyboard to the disk: typed with a colour code, drawn on the wall
// without it, and stored with it. The data files are read only after Quit.
TEST_F(DoorE2ETest, TheSeparateEditorStoresCountsAndRedrawsTheWall) {
  Caller("Iris Vine");
  StartAtWall();
  door->Send("y");
  ASSERT_TRUE(door->WaitForText("write your line")) << door->ScreenDump();
  door->Settle(100);
  // Quotes at 16 and 64, dots from 17 to 63.
  EXPECT_EQ(door->Cell(16, 12), "\"");
  EXPECT_EQ(door->Cell(64, 12), "\"");
  // A dot from code page 437 takes two bytes in UTF-8, so the 47 cells between columns 16 and 64
  // (64 - 16 - 1) are 94 bytes of the row.
  EXPECT_EQ(door->Row(12).substr(door->Row(12).find("\"") + 1, 47 * 2), Cp437ToUtf8(std::string(47, '\xFA')));
  EXPECT_EQ(Activity(), "BKM Vorlin v1.10 - Entering A Line\r\n");
  door->Send("Hello @X0Cwall");
  ASSERT_TRUE(door->WaitForText("Hello @X0Cwall"));  // typed codes echo as typed
  door->Send("\r");
  ASSERT_TRUE(door->WaitForText("\"Hello wall\"")) << door->ScreenDump();
  door->Settle(200);
  std::string row21 = door->Row(21);
  std::size_t at = row21.find("\"Hello wall\"");
  // A byte offset counts from 0 and a column from 1, so the opening quote is in column at + 1 and
  // the H in at + 2. The w, first character after the code, is in at + 8, and the 0C of @X0C is
  // hexadecimal for 12.
  EXPECT_EQ(door->Foreground(static_cast<int>(at) + 2, 21), 7);   // the line colour
  EXPECT_EQ(door->Foreground(static_cast<int>(at) + 8, 21), 12);  // the caller's colour code
  EXPECT_NE(door->Row(20).find("\"Start Writing!\""), std::string::npos);
  EXPECT_NE(door->Row(3).find("iRiS ViNE"), std::string::npos);  // elite case
  EXPECT_EQ(door->Cell(78, 3), "1");
  EXPECT_EQ(door->Cell(78, 19), "2");
  EXPECT_EQ(Activity(), "BKM Vorlin v1.10+ - Browsing Menu\r\n");
  Quit();
  EXPECT_FALSE(door->ScreenHas("Maybe next time"));
  EXPECT_FALSE(std::filesystem::exists(ra_ + "/USERDOES.1"));  // the start-up activity (none) is back

  auto dat = ReadBytes(Door("VORLIN.DAT"));
  ASSERT_EQ(dat.size(), 1700u);
  // Entry 20 is the newest: storing one line has pushed "Start Writing!" to 19 and the line before
  // it to 18. The colour code stays in the stored text, though the wall doesn't show it.
  EXPECT_EQ(WallText(dat, 20), "Hello @X0Cwall");
  EXPECT_EQ(WallAuthor(dat, 20), "Iris Vine");
  EXPECT_EQ(WallText(dat, 19), "Start Writing!");
  EXPECT_EQ(WallText(dat, 18), "VORLIN v1.10 By Tamrik [BRAKMORa]!");
  auto usr = ReadBytes(Door("VORLIN.USR"));
  ASSERT_EQ(usr.size(), 64600u);
  EXPECT_EQ(TallyName(usr, 1), "Iris Vine");
  EXPECT_EQ(TallyLines(usr, 1), 1);
  EXPECT_EQ(TallyName(usr, 2), "");
  EXPECT_EQ(ReadBytes(Door("VORLIN.STT")), (std::vector<std::uint8_t>{2, 0, 2, 0, 2, 0}));
}

// Here the line is typed on the wall itself, in row 21, and with AllowColorMacros at 0 a typed
// code must vanish from the stored text too, not just from the screen.
TEST_F(DoorE2ETest, TheInlineEditorInTheAlternateLayoutWithoutColourCodes) {
  Caller("Iris Vine");
  Config({.LineColor = 7, .MaxLineWrites = 0, .SeparateEditScreen = 0, .FancyClear = 0, .UseHandle = 1,
          .TopTenEliteCase = 1, .QuoteSigns = 1, .AllowColorMacros = 0, .CenterLiners = 0, .AlternateLayout = 1});
  StartAtWall();
  EXPECT_EQ(door->Row(21).substr(0, 8), "  tmk: \"");
  door->Send("y");
  ASSERT_TRUE(door->WaitForText(Cp437ToUtf8(std::string(47, '\xFA')))) << door->ScreenDump();
  EXPECT_EQ(door->Cell(2, 21), "\"");
  // The field is as wide as in the separate editor: 50 - 2 - 1 leaves 47 cells.
  EXPECT_EQ(door->Cell(50, 21), "\"");
  EXPECT_EQ(door->Cell(3, 21), Cp437ToUtf8("\xFA"));
  // The wall moved up a row to free row 21.
  EXPECT_NE(door->Row(20).find("\"Start Writing!\""), std::string::npos);
  // The backspace takes the b away and the code is dropped, so "ab", backspace and "@X0Cd" come to
  // "ad".
  door->Send("ab");
  door->Send("\x08");
  door->Send("@X0Cd");
  door->Send("\r");
  ASSERT_TRUE(door->WaitForText("  Irs: \"ad\"")) << door->ScreenDump();
  door->Settle(150);
  EXPECT_NE(door->Row(20).find("  tmk: \"Start Writing!\""), std::string::npos);
  EXPECT_NE(door->Row(3).find("iRiS ViNE"), std::string::npos);
  Quit();
  EXPECT_EQ(WallText(ReadBytes(Door("VORLIN.DAT")), 20), "ad");
}

// With a limit of one line, two attempts that store nothing come first; had either counted,
// WriteSeparate would meet the refusal instead of the editor.
TEST_F(DoorE2ETest, TheLimitCountsStoredLinesOnly) {
  LinerConfig oneLinePerRun = DefaultConfig();
  oneLinePerRun.MaxLineWrites = 1;
  Config(oneLinePerRun);
  StartAtWall();
  // An abandoned edit and an empty Enter do not count.
  door->Send("y");
  ASSERT_TRUE(door->WaitForText("write your line"));
  door->Settle(100);
  door->Send("\x1b");
  ASSERT_TRUE(door->WaitForText("TOP TEN"));
  // The title can be on the screen before the rest of the wall is drawn, so the next key waits
  // until the door has gone quiet.
  door->Settle(300);
  door->Send("y");
  ASSERT_TRUE(door->WaitForText("write your line"));
  door->Settle(100);
  door->Send("\r");
  ASSERT_TRUE(door->WaitForText("TOP TEN"));
  door->Settle(150);
  WriteSeparate("the only one");
  door->Send("y");
  ASSERT_TRUE(door->WaitForText("Uh-Uh! Forget that idea! =]")) << door->ScreenDump();
  EXPECT_NE(door->Row(5).find("                    You allready stated your opinions for now!"),
            std::string::npos)
      << door->ScreenDump();
  EXPECT_EQ(Activity(), "BKM Vorlin v1.10 - Viewing InfoScreen\r\n");
  door->Send("\r");
  ASSERT_TRUE(door->WaitForText("TOP TEN"));
  door->Settle(150);
  EXPECT_NE(door->Row(21).find("\"the only one\""), std::string::npos) << door->ScreenDump();
  EXPECT_EQ(Activity(), "BKM Vorlin v1.10+ - Browsing Menu\r\n");
  Quit();
  // The same bytes as after the single stored line of the first test: the abandoned edit, the
  // empty Enter and the refused attempt leave no trace in the statistics.
  EXPECT_EQ(ReadBytes(Door("VORLIN.STT")), (std::vector<std::uint8_t>{2, 0, 2, 0, 2, 0}));
}

TEST_F(DoorE2ETest, ATwitListedCallerCannotWrite) {
  Caller("John Doe");
  {
    // The inner block closes the stream, so the whole list is on disk before the door starts.
    std::ofstream out(Door("TWIT.LST"), std::ios::binary);
    // The caller is "John Doe" and the entry "JOHN DOE", so the match has to ignore case, and the
    // carriage return ending the entry must not count as part of the name.
    out << "; callers who may not write\r\nJOHN DOE\r\n";
  }
  StartAtWall();
  door->Send("y");
  ASSERT_TRUE(door->WaitForText("You're Twit-Listed !")) << door->ScreenDump();
  EXPECT_TRUE(door->ScreenHas("Forget that idea buddy! The sysop locked you out from writing lines!"));
  EXPECT_EQ(Activity(), "BKM Vorlin v1.10 - User is a twit!\r\n");
  door->Send("\r");
  ASSERT_TRUE(door->WaitForText("TOP TEN"));
  Quit();
  EXPECT_EQ(WallText(ReadBytes(Door("VORLIN.DAT")), 20), "Start Writing!");
}

TEST_F(DoorE2ETest, TheGreetingsPhraseOpensItsScreenWithoutEnter) {
  StartAtWall();
  door->Send("y");
  ASSERT_TRUE(door->WaitForText("write your line"));
  door->Settle(100);
  // No Enter follows the phrase: the screen has to open on the typed text alone.
  door->Send("apzh ob brz ccuihjvsq");
  ASSERT_TRUE(door->WaitForText("brakmora would like to greet the following people:")) << door->ScreenDump();
  EXPECT_TRUE(door->ScreenHas("thank you all for making the scene into something unique and worthwhile."));
  door->Send("\r");
  ASSERT_TRUE(door->WaitForText("TOP TEN"));
  door->Settle(150);
  EXPECT_NE(door->Row(21).find("\"Start Writing!\""), std::string::npos);
  Quit();
  // Neither the phrase nor the Enter that leaves its screen may become a line, so the newest entry
  // is still the old one.
  EXPECT_EQ(WallText(ReadBytes(Door("VORLIN.DAT")), 20), "Start Writing!");
}

}  // namespace
}  // namespace door_e2e
