// Lines written by one caller are shown to the next ones, never obeyed: no
// macro, display code, terminal sequence or control byte of a caller acts.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/liner/door_e2e.h"

namespace door_e2e {
namespace {

// Every control byte a caller can type into a line: not the editor's own keys
// (Backspace, Enter, Esc), not the kernel's redraw key Ctrl-R, and not DEL,
// which reads as Backspace.
std::string TypedControlBytes() {
  std::string s;
  for (int b = 1; b < 32; ++b)
    if (b != 8 && b != 13 && b != 18 && b != 27) s += static_cast<char>(b);
  return s;
}

std::string AllControlBytes() {
  std::string s;
  for (int b = 1; b < 32; ++b) s += static_cast<char>(b);
  return s + '\x7F';
}

void Plant(std::vector<std::uint8_t>& dat, int entry, const std::string& author, const std::string& text) {
  std::uint8_t* e = dat.data() + (entry - 1) * 85;
  e[0] = static_cast<std::uint8_t>(author.size());
  std::copy(author.begin(), author.end(), e + 1);
  e[36] = static_cast<std::uint8_t>(text.size());
  std::copy(text.begin(), text.end(), e + 37);
}

TEST_F(DoorE2ETest, HostileLinesAreShownLiterallyToTheNextCaller) {
  Config({.LineColor = 7, .MaxLineWrites = 0, .SeparateEditScreen = 1, .FancyClear = 0, .UseHandle = 1,
          .TopTenEliteCase = 0, .QuoteSigns = 1, .AllowColorMacros = 1, .CenterLiners = 0, .AlternateLayout = 0});
  PrepareDataFiles();
  {
    std::ofstream(Door("SECRET.TXT")) << "TOPSECRET-MARKER\r\n";
  }
  // Sequences no keyboard can type, as another program might have stored them.
  auto dat = ReadBytes(Door("VORLIN.DAT"));
  Plant(dat, 10, "@CLS@\x1b[2J", "\x1b]0;pwned\x07\x1b[6n@X0Cred");
  Plant(dat, 11, "Tamrik", AllControlBytes());
  WriteBytes(Door("VORLIN.DAT"), dat);
  auto usr = ReadBytes(Door("VORLIN.USR"));
  const std::string name = "@ENTER@\x1b[2J";
  usr[0] = static_cast<std::uint8_t>(name.size());
  std::copy(name.begin(), name.end(), usr.begin() + 1);
  usr[36] = 5;
  WriteBytes(Door("VORLIN.USR"), usr);

  const std::vector<std::string> typed = {
      "@CLS@", "@%VORLIN_SECRET:40@", "@ENTER@@PAUSE@", "\x0bX\x0b!" + door_ + "/SECRET.TXT|",
      TypedControlBytes(), "last line",
  };
  const std::vector<std::string> env = {"VORLIN_SECRET=s3cr3t-value"};
  Caller("Mallory");
  Start({"-N1"}, true, env);
  ASSERT_TRUE(door->WaitForText("TOP TEN"));
  door->Settle(150);
  for (const auto& line : typed) WriteSeparate(line);
  Quit();
  dat = ReadBytes(Door("VORLIN.DAT"));
  for (std::size_t i = 0; i < typed.size(); ++i)
    EXPECT_EQ(WallText(dat, static_cast<int>(15 + i)), typed[i]) << i;  // stored as typed

  Caller("Next Caller");
  Start({"-N1"}, true, env);
  // The whole wall screen arrives without a key: nothing paused it.
  ASSERT_TRUE(door->WaitForText("\"last line\"")) << door->ScreenDump();
  door->Settle(200);
  EXPECT_TRUE(door->ScreenHas("\"@CLS@\""));
  EXPECT_TRUE(door->ScreenHas("\"@%VORLIN_SECRET:40@\""));
  EXPECT_TRUE(door->ScreenHas("\"@ENTER@@PAUSE@\""));
  EXPECT_TRUE(door->ScreenHas("\"?X?!" + door_ + "/SECRET.TXT|\""));
  EXPECT_TRUE(door->ScreenHas("\"?]0;pwned??[6nred\""));
  EXPECT_TRUE(door->ScreenHas("\"" + std::string(27, '?') + "\""));
  EXPECT_TRUE(door->ScreenHas("\"" + std::string(32, '?') + "\""));
  EXPECT_TRUE(door->ScreenHas("@ENTER@?[2J"));  // the top ten's first name
  door->Send("w");
  ASSERT_TRUE(door->WaitForText("\"@CLS@?[2J\"")) << door->ScreenDump();
  EXPECT_TRUE(door->ScreenHas("TOP TEN"));  // nothing cleared the screen
  Quit();

  const std::string& out = door->Output();
  for (const char* leak : {"s3cr3t", "TOPSECRET", "pwned\x07", "\x1b]", "\x1b[6n", "\x1b[2J\x1b[2J"})
    EXPECT_EQ(out.find(leak), std::string::npos) << leak;
  for (unsigned char b : out) {
    bool allowed = b == '\r' || b == '\n' || b == 0x1B || b >= 32;
    EXPECT_TRUE(allowed && b != 0x7F) << "control byte " << int(b) << " sent";
    if (!allowed || b == 0x7F) break;
  }
}

}  // namespace
}  // namespace door_e2e
