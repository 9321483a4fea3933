// The door from start to quit, as a caller on a terminal sees it.
#include <gtest/gtest.h>

#include "tests/liner/door_e2e.h"

namespace door_e2e {
namespace {

TEST_F(DoorE2ETest, FirstStartCreatesTheFilesAndShowsAFreshWall) {
  Start();
  ASSERT_TRUE(door->WaitForText("First time startup detected!")) << door->ScreenDump();
  EXPECT_TRUE(door->WaitForText("Created new datafile."));
  EXPECT_TRUE(door->WaitForText("Enjoy Brakmora Vorlin v1.10!"));
  // The prompt animates on row 5; any frame reads the same without colours.
  EXPECT_TRUE(door->WaitForText("PrESS ENTER"));
  door->Send("\r");
  ASSERT_TRUE(door->WaitForText("TOP TEN")) << door->ScreenDump();
  door->Settle(200);
  // Eighteen empty centred lines, then the two default lines.
  EXPECT_EQ(door->Row(2).substr(0, 50), std::string(24, ' ') + "\"\"" + std::string(24, ' '));
  EXPECT_NE(door->Row(20).find("\"VORLIN v1.10 By Tamrik [BRAKMORa]!\""), std::string::npos);
  EXPECT_NE(door->Row(21).find("\"Start Writing!\""), std::string::npos);
  // Place 1: 17 dots and a 0 in column 78; places 2 to 10 "Empty!".
  EXPECT_EQ(door->Cell(57, 3), ".");
  EXPECT_EQ(door->Cell(73, 3), ".");
  EXPECT_EQ(door->Cell(78, 3), "0");
  for (int row = 4; row <= 12; ++row) EXPECT_NE(door->Row(row).find("Empty!"), std::string::npos) << row;
  // One line counted, half of two calls with writing.
  EXPECT_EQ(door->Cell(78, 19), "1");
  EXPECT_EQ(door->Cell(55, 20) + door->Cell(56, 20) + door->Cell(57, 20), "50%");
  EXPECT_EQ(door->ScrolledLines(), 0);
  door->Send("\r");  // Enter leaves at once
  EXPECT_TRUE(door->WaitForText("Maybe next time, ok?"));
  EXPECT_EQ(door->WaitExit(), 0);

  auto dat = ReadBytes(Door("VORLIN.DAT"));
  ASSERT_EQ(dat.size(), 1700u);
  EXPECT_EQ(WallAuthor(dat, 1), "Tamrik");
  EXPECT_EQ(WallText(dat, 19), "VORLIN v1.10 By Tamrik [BRAKMORa]!");
  EXPECT_EQ(WallText(dat, 20), "Start Writing!");
  EXPECT_EQ(ReadBytes(Door("VORLIN.USR")), std::vector<std::uint8_t>(64600, 0));
  EXPECT_EQ(ReadBytes(Door("VORLIN.STT")), (std::vector<std::uint8_t>{2, 0, 1, 0, 1, 0}));
}

}  // namespace
// Without the sysop's screens the door shows its built-in copies (the frame
// and the keys, the editor's field) and tells the sysop once for each.
TEST_F(DoorE2ETest, MissingScreensFallBackToTheBuiltInOnesWithOneWarning) {
  std::filesystem::remove(Door("VORLIN.ANS"));
  std::filesystem::remove(Door("VOEDIT.ANS"));
  StartAtWall();
  for (const char* text : {"[Y] write a line", "[N] leave the wall", "lines on the wall"})
    EXPECT_TRUE(door->ScreenHas(text)) << text << "\n" << door->ScreenDump();
  WriteSeparate("kept without art");
  EXPECT_TRUE(door->ScreenHas("kept without art")) << door->ScreenDump();
  Quit();
  EXPECT_EQ(Stderr(), "vorlin: " + Door("VORLIN.ANS") + " not found: the caller sees the built-in VORLIN.ANS\n" +
                          "vorlin: " + Door("VOEDIT.ANS") + " not found: the caller sees the built-in VOEDIT.ANS\n");
}

}  // namespace door_e2e
