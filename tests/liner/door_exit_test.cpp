// The door's ways out: every exit code, the error texts, and what is written
// back to the BBS.
#include <gtest/gtest.h>

#include <functional>

#include "tests/liner/door_e2e.h"

namespace door_e2e {
namespace {

TEST_F(DoorE2ETest, WithoutTheRaSettingTheDoorEndsWithTen) {
  Start({"-N1"}, false);
  EXPECT_EQ(door->WaitExit(), 10);
  EXPECT_EQ(Stderr(), "Cannot find the RA environment setting!\n"
                      "No drop file found either: looked for DOOR32.SYS, DOOR.SYS, DORINFO1.DEF in " +
                          node_ + "/\n");
  EXPECT_FALSE(std::filesystem::exists(Door("VORLIN.DAT")));
}

TEST_F(DoorE2ETest, HelpAndUnknownOptionsShowTheUsageScreenAndEndWithOne) {
  for (const char* arg : {"-?", "/h", "-x"}) {
    Start({arg});
    EXPECT_EQ(door->WaitExit(), 1) << arg;
    EXPECT_EQ(Stderr(), "\n");  // an empty line on the program's own console
    EXPECT_TRUE(door->ScreenHas(" Usage : vorlin.exe [options]")) << door->ScreenDump();
    EXPECT_TRUE(door->ScreenHas("                 -? or -H         This HelpScreen"));
    EXPECT_EQ(door->Row(3), std::string(80, ' '));  // the line feed inside line 2
    EXPECT_FALSE(std::filesystem::exists(Door("VORLIN.DAT")));
  }
}

TEST_F(DoorE2ETest, WithoutItsConfigurationTheDoorNamesItAndEndsWithTen) {
  std::filesystem::remove(Door("VORLIN.CFG"));
  Start({"3", "-N1"});  // an argument without a dash is ignored
  ASSERT_TRUE(door->WaitForText("ERROR: Cannot open ConfigFile, returning to : the BBS")) << door->ScreenDump();
  EXPECT_EQ(door->WaitExit(), 10);
  EXPECT_FALSE(std::filesystem::exists(Door("VORLIN.DAT")));
}

TEST_F(DoorE2ETest, ADataFileOfTheWrongSizeStopsTheDoor) {
  PrepareDataFiles();
  WriteBytes(Door("VORLIN.USR"), std::vector<std::uint8_t>(64599, 0));
  Start();
  ASSERT_TRUE(door->WaitForText("ERROR: Cannot open UserFile, returning to : the BBS")) << door->ScreenDump();
  EXPECT_EQ(door->WaitExit(), 10);
  EXPECT_EQ(ReadBytes(Door("VORLIN.USR")).size(), 64599u);  // never repaired
}

TEST_F(DoorE2ETest, WithoutADropFileTheDoorEndsWithOne) {
  std::filesystem::remove(node_ + "/EXITINFO.BBS");
  Start();
  EXPECT_EQ(door->WaitExit(), 1);
  EXPECT_NE(Stderr().find("EXITINFO.BBS Not Found!"), std::string::npos) << Stderr();
}

// The caller's texts keep their wording; a line for the sysop's log names the
// file or device and the reason.
TEST_F(DoorE2ETest, StartUpErrorsTellTheSysopWhichFileAndWhy) {
  struct Case {
    const char* What;
    std::function<void()> Break;
    std::vector<std::string> Args;
    std::string CallerText;
    std::string SysopLine;
  };
  const std::string exitInfo = node_ + "/EXITINFO.BBS";
  const Case cases[] = {
      {"short drop file", [&] { WriteBytes(exitInfo, std::vector<std::uint8_t>(100, 0)); }, {"-N1"},
       "Error: EXITINFO.BBS Not Found!", "vorlin: " + exitInfo + ": 100 bytes, expected 2363\n"},
      {"no drop file", [&] { std::filesystem::remove(exitInfo); }, {"-N1"}, "Error: EXITINFO.BBS Not Found!",
       "vorlin: EXITINFO.BBS is neither in " + node_ + "/ nor in " + door_ + "/\n"},
      {"short CONFIG.RA", [&] { WriteBytes(ra_ + "/CONFIG.RA", std::vector<std::uint8_t>(6330, 0)); }, {"-N1"},
       "Error: " + ra_ + "/CONFIG.RA Not Found!", "vorlin: " + ra_ + "/CONFIG.RA: 6330 bytes, expected 6331\n"},
      {"no serial device", [] {}, {"-C2", "-N1"}, "Error: No Fossil Found",
       "vorlin: COM2 is " + root_ + "/no-such-device: No such file or directory\n"},
      {"descriptor not open", [] {}, {"-C9U", "-N1"}, "Error: Can't Open Comport",
       "vorlin: descriptor 9 (the caller's line): Bad file descriptor\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    caller_.Speed = 38400;
    ASSERT_EQ(WriteDemoCaller(caller_), "");
    c.Break();
    Start(c.Args, true, {"VORLIN_COM2=" + root_ + "/no-such-device"});
    EXPECT_EQ(door->WaitExit(), 1);
    // The report on the program's console: standard error while the caller
    // is on standard output, else standard output, the sysop's terminal here,
    // which no mirror took (no session started). The sysop's line follows it
    // on standard error.
    const std::string shown = door->Output(), logged = Stderr();
    EXPECT_NE((logged + shown).find(c.CallerText), std::string::npos) << logged << shown;
    EXPECT_EQ(shown.find("\x1b[?1049h"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Sec: "), std::string::npos) << "no status line\n" << shown;
    ASSERT_GE(logged.size(), c.SysopLine.size());
    EXPECT_EQ(logged.substr(logged.size() - c.SysopLine.size()), c.SysopLine);
  }
}

// A local session whose standard input has ended (no terminal, nothing more
// to read) ends like a lost carrier instead of waiting for a key for ever.
TEST_F(DoorE2ETest, LocalSessionWithStandardInputAtItsEndEndsWithOne) {
  PrepareDataFiles();
  BlankWrittenTime(node_ + "/EXITINFO.BBS");
  const std::string rc = root_ + "/rc";
  const std::string command = "cd '" + node_ + "' && env -i PATH=/usr/bin:/bin RA='" + ra_ + "' timeout 10 '" +
                              Door("vorlin") + "' -N1 < /dev/null > '" + root_ + "/out' 2>&1; echo $? > '" + rc + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadWholeFile(rc), "1\n") << "124 is the time-out";
  EXPECT_TRUE(WrittenBack(node_ + "/EXITINFO.BBS"));
  EXPECT_EQ(ReadWholeFile(ra_ + "/USERDOES.1"), "");
}

TEST_F(DoorE2ETest, QuittingWritesTheDropFileBack) {
  auto before = ReadBytes(node_ + "/EXITINFO.BBS");
  StartAtWall();
  Quit();
  auto after = ReadBytes(node_ + "/EXITINFO.BBS");
  ASSERT_EQ(after.size(), 2363u);
  EXPECT_EQ(after[1307], 5);  // the time it was written, HH:MM
  EXPECT_EQ(after[1310], ':');
  EXPECT_EQ(std::string(after.begin() + 242, after.begin() + 253), "Demo Caller");
  EXPECT_EQ(std::vector<std::uint8_t>(after.begin(), after.begin() + 241),
            std::vector<std::uint8_t>(before.begin(), before.begin() + 241));
}

TEST_F(DoorE2ETest, TheMenuKeysOfTheWall) {
  StartAtWall();
  door->Send("w");
  ASSERT_TRUE(door->WaitForText("\"Tamrik\"" + std::string(40, ' ')));
  for (int row = 2; row <= 21; ++row) EXPECT_EQ(door->Row(row).substr(0, 9), " \"Tamrik\"") << row;
  door->Send("i");
  ASSERT_TRUE(door->WaitForText("Info and helpscreen, you're looking at it.")) << door->ScreenDump();
  EXPECT_EQ(Activity(), "BKM Vorlin v1.10 - Viewing Info\r\n");
  EXPECT_TRUE(door->ScreenHas("[*,!] - Easter eggs, try them!"));
  door->Send("x");  // any key ends the prompt
  ASSERT_TRUE(door->WaitForText("TOP TEN"));
  door->Settle(200);
  EXPECT_EQ(door->Row(2).substr(0, 9), " \"Tamrik\"");  // the authors view came back
  EXPECT_EQ(Activity(), "BKM Vorlin v1.10 - Browsing Menu\r\n");
  door->Send("w");
  ASSERT_TRUE(door->WaitForText("\"Start Writing!\""));
  door->Send("*");
  ASSERT_TRUE(door->WaitForText(Cp437ToUtf8(std::string(10, '\xDF'))));  // the picture's horizon
  door->Settle(400);
  EXPECT_EQ(door->Text(17, 1, 6), "VORLIN");
  EXPECT_EQ(door->Text(30, 1, 5), "V1.10");
  door->Send("*");
  ASSERT_TRUE(door->WaitForText("\"Start Writing!\""));
  door->Settle(150);
  EXPECT_FALSE(door->ScreenHas(Cp437ToUtf8(std::string(10, '\xDF'))));
  EXPECT_EQ(door->ScrolledLines(), 0);
  Quit();
}

}  // namespace
}  // namespace door_e2e
