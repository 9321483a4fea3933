// The sysop keys as the door meets them: keys typed on the local keyboard
// pass through the console's key hook while the door reads its input; the
// caller is one end of a socket pair, so every byte the console's windows
// might leak onto the line would show in Received().
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <string>

#include "console/sysop_console.h"
#include "kernel/input.h"
#include "kernel/input_test_support.h"
#include "kernel/output.h"
#include "platform/console/key_codes.h"
#include "platform/console/key_decoder.h"
#include "platform/console/keyboard.h"
#include "platform/console/local_screen.h"

namespace {

using input_test::ScreenAttr;
using input_test::ScreenText;

// Steps run one at a time whenever the door finds no key waiting: each looks
// at the screen, then types the next keys. A step may first wait until the
// screen shows something (the door also looks for keys while it draws).
std::deque<std::function<void()>> gSteps;
std::function<bool()> gWaitingFor;
void RunNextStep() {
  if (gWaitingFor && !gWaitingFor()) return;
  gWaitingFor = nullptr;
  if (gSteps.empty()) return;
  auto step = std::move(gSteps.front());
  gSteps.pop_front();
  step();
}

int gMinuteCalls = 0;
void CountMinute() { ++gMinuteCalls; }

void TypeLocal(std::uint8_t ch) { LocalStuffKey(ch, 0); }
void TypeLocalText(std::string_view text) {
  for (char c : text) TypeLocal(static_cast<std::uint8_t>(c));
}
// An extended key by its code (128 + scan code).
void PressLocal(std::uint8_t code) { LocalStuffKey(0, ScanOfKeyCode(code)); }


class SysopKeysTest : public input_test::CallerLineTest {
 protected:
  void SetUp() override {
    CallerLineTest::SetUp();
    SysopKeys = SysopKeyTable{};
    StatusLineMode = 1;
    LastViewedPath.clear();
    gSteps.clear();
    gWaitingFor = nullptr;
    gMinuteCalls = 0;
    SysopConsoleStart();
    Hooks.IdleHook = RunNextStep;
    Session.UserName = "Demo Caller";
    Session.MinutesLeft = 30;
    // Something of the door's on the screen, for the windows to cover.
    LocalFillScreen(' ', 0x07);
    GotoXYColour(1, 1, 0x07);
    for (int row = 1; row <= 24; ++row) {
      GotoXY(1, static_cast<std::uint8_t>(row));
      Write("wall row " + std::to_string(row));
    }
    Received();
  }
  void TearDown() override {
    gSteps.clear();
    SysopKeys = SysopKeyTable{};
    StatusLineMode = 1;
    CallerLineTest::TearDown();
  }
  // Rows 1-24 of the local screen, characters and colours.
  static std::string DoorScreen() {
    return std::string(reinterpret_cast<const char*>(ScreenCells), 24 * 160);
  }
};

TEST_F(SysopKeysTest, KeysOutsideTheTableReachTheDoorAsLocalInput) {
  TypeLocal('y');
  EXPECT_EQ(ReadKey(), 'y');
  EXPECT_EQ(Session.LastKeyRemote, 0);
  EXPECT_EQ(Session.LastKeyExtended, 0);

  PressLocal(kKeyF4);
  EXPECT_EQ(ReadKey(), kKeyF4);
  EXPECT_EQ(Session.LastKeyExtended, 1);

  // A code page 437 letter is a character, an F11 an extended key, whatever their codes.
  TypeLocal(0x82);
  EXPECT_EQ(ReadKey(), 0x82);
  EXPECT_EQ(Session.LastKeyExtended, 0);
  PressLocal(kKeyF11);
  EXPECT_EQ(ReadKey(), kKeyF11);
  EXPECT_EQ(Session.LastKeyExtended, 1);

  // A sysop key is the console's: the door reads the key after it.
  PressLocal(kKeyPgUp);
  TypeLocal('n');
  EXPECT_EQ(ReadKey(), 'n');
  EXPECT_EQ(Session.MinutesLeft, 31);
}

struct TimeKeyCase {
  const char* name;
  std::uint8_t key;
  std::uint16_t before, after;
  int minuteCalls;
};

TEST_F(SysopKeysTest, PageUpAndPageDownChangeTheTimeLeft) {
  const TimeKeyCase cases[] = {
      {"UpAddsAMinute", kKeyPgUp, 30, 31, 0},
      {"UpWithoutALimit", kKeyPgUp, 65535, 65535, 0},
      {"UpStopsShortOfNoLimit", kKeyPgUp, 65534, 65534, 0},
      {"DownTakesAMinuteAndChecks", kKeyPgDn, 30, 29, 1},
      {"DownToZero", kKeyPgDn, 1, 0, 1},
      {"DownAtZero", kKeyPgDn, 0, 0, 0},
      {"DownWithoutALimit", kKeyPgDn, 65535, 65535, 0},
  };
  Hooks.MinuteHook = CountMinute;
  for (const TimeKeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    gMinuteCalls = 0;
    Session.MinutesLeft = c.before;
    PressLocal(c.key);
    TypeLocal('x');
    EXPECT_EQ(ReadKey(), 'x');
    EXPECT_EQ(Session.MinutesLeft, c.after);
    EXPECT_EQ(gMinuteCalls, c.minuteCalls);
  }
  // The status line shows the new time at once.
  EXPECT_EQ(ScreenText(69, 25, 12), "Time: -     ");
  EXPECT_EQ(Received(), "");
}

TEST_F(SysopKeysTest, F1CyclesTheStatusLineThroughItsFourModes) {
  const std::string userLine = ScreenText(1, 25, 80);
  const char* starts[] = {" Press Alt-H for Help", " ", "    "};
  for (const char* start : starts) {
    PressLocal(kKeyF1);
    TypeLocal('x');
    ReadKey();
    EXPECT_EQ(ScreenText(1, 25, static_cast<int>(std::string_view(start).size())), start);
  }
  EXPECT_EQ(StatusLineMode, 0);
  EXPECT_EQ(ScreenAttr(1, 25), 0x0F);
  PressLocal(kKeyF1);
  TypeLocal('x');
  ReadKey();
  EXPECT_EQ(StatusLineMode, 1);
  EXPECT_EQ(ScreenText(1, 25, 80), userLine);
  EXPECT_EQ(Received(), "");
}

TEST_F(SysopKeysTest, HelpWindowListsTheKeysByCodeAndLeavesNoTrace) {
  const std::string before = DoorScreen();
  std::vector<std::string> lines;
  PressLocal(kKeyAltH);
  gSteps.push_back([&] {
    for (int row = 3; row <= 12; ++row) lines.push_back(ScreenText(4, row, 70));
    EXPECT_EQ(ScreenText(2, 13, 1), "\xC8");  // the frame's bottom row is row rows + 3
    EXPECT_EQ(ScreenAttr(4, 3), 0x1F);
    EXPECT_EQ(ScreenAttr(18, 3), 0x3F);
    EXPECT_EQ(ScreenAttr(3, 3), 0x3E);
    Type("caller types meanwhile");
    TypeLocal(' ');
  });
  gSteps.push_back([] { TypeLocal('z'); });
  EXPECT_EQ(ReadKey(), 'z');

  const char* keys[] = {"Alt-H", "F1", "F2", "F3", "F8", "F9", "F10", "PageUp", "PageDown", "Alt-F10"};
  const char* texts[] = {"Show this Helpscreen", "Change StatusBar", "Simple Chat", "Shell to Dos",
                         "Show a file",          "Leave Door",       "Kick User!",  "Increase Time",
                         "Decrease Time",        "Hangup Modem"};
  ASSERT_EQ(lines.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    const std::string name = std::string(" ") + keys[i];
    EXPECT_EQ(lines[i], name + std::string(14 - name.size(), ' ') + texts[i] +
                            std::string(56 - std::string_view(texts[i]).size(), ' '))
        << i;
  }
  EXPECT_EQ(DoorScreen(), before);
  // The caller's line got nothing but the position and colour the door had
  // before, and what the caller typed meanwhile was thrown away.
  const std::string sent = Received();
  EXPECT_EQ(sent.find("Helpscreen"), std::string::npos) << sent;
  EXPECT_LT(sent.size(), 16u) << sent;
  EXPECT_FALSE(RemoteCharAvailable());
}

TEST_F(SysopKeysTest, WindowsDoNotOpenInsideEachOther) {
  const std::string before = DoorScreen();
  PressLocal(kKeyAltH);
  gSteps.push_back([] {
    PressLocal(kKeyAltH);  // nothing
    PressLocal(kKeyF8);    // nothing
    PressLocal(kKeyF1);    // works inside
    TypeLocal(' ');
  });
  gSteps.push_back([] { TypeLocal('z'); });
  EXPECT_EQ(ReadKey(), 'z');
  EXPECT_EQ(StatusLineMode, 2);
  EXPECT_EQ(DoorScreen(), before);
  Received();
  // The caller's output is on again.
  Write("after");
  EXPECT_NE(Received().find("after"), std::string::npos);
}

TEST_F(SysopKeysTest, ShowAFile) {
  const std::string file = snapshotDir_.string() + "/notes.txt";
  std::ofstream(file) << "first line of the sysop's notes\r\n@X1Fcoloured line\r\n";
  const std::string before = DoorScreen();
  std::string shown;

  // Escape in the input box: nothing happens, the screen is as it was.
  PressLocal(kKeyF8);
  gSteps.push_back([&] {
    EXPECT_EQ(ScreenText(6, 10, 1), "\xC9");
    EXPECT_EQ(ScreenText(8, 11, 64), std::string(27, ' ') + "View File:" + std::string(27, ' '));
    EXPECT_EQ(ScreenText(8, 12, 64), std::string(64, '\xB0'));
    EXPECT_EQ(ScreenAttr(8, 12), 0x1F);
    TypeLocalText("nothing");
    TypeLocal(27);
  });
  gSteps.push_back([] { TypeLocal('z'); });
  EXPECT_EQ(ReadKey(), 'z');
  EXPECT_EQ(DoorScreen(), before);
  EXPECT_EQ(LastViewedPath.view(), "NOTHING");

  // A name that does not exist: the same.
  PressLocal(kKeyF8);
  gSteps.push_back([&] {
    TypeLocalText(snapshotDir_.string() + "/missing.txt\r");
  });
  gSteps.push_back([] { TypeLocal('z'); });
  EXPECT_EQ(ReadKey(), 'z');
  EXPECT_EQ(DoorScreen(), before);

  // An existing file is shown below a heading, then the screen comes back;
  // the last path is offered again the next time.
  PressLocal(kKeyF8);
  gSteps.push_back([&] {
    TypeLocalText(file + "\r");
    gWaitingFor = [] { return ScreenText(1, 4, 7) == "coloure"; };
  });
  gSteps.push_back([&] {
    shown = ScreenText(1, 1, 80) + "|" + ScreenText(1, 3, 31) + "|" + ScreenText(1, 4, 13);
    EXPECT_EQ(ScreenAttr(1, 4), 0x1F);  // the file's own colour codes act
    TypeLocal(' ');
  });
  gSteps.push_back([] {
    PressLocal(kKeyF8);
    gWaitingFor = [] { return ScreenText(6, 10, 1) == "\xC9"; };
  });
  gSteps.push_back([&] {
    EXPECT_EQ(ScreenText(8, 12, 30), LastViewedPath.str().substr(0, 30));
    TypeLocal(27);
  });
  gSteps.push_back([] { TypeLocal('z'); });
  EXPECT_EQ(ReadKey(), 'z');

  EXPECT_NE(shown.find("Viewing "), std::string::npos) << shown;
  EXPECT_NE(shown.find("NOTES.TXT"), std::string::npos) << shown;
  EXPECT_NE(shown.find("|first line of the sysop's notes|coloured line"), std::string::npos) << shown;
  EXPECT_EQ(DoorScreen(), before);
  const std::string sent = Received();
  EXPECT_EQ(sent.find("notes"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("View"), std::string::npos) << sent;
  EXPECT_EQ(sent.find('\xB0'), std::string::npos) << sent;
}

}  // namespace

namespace {

struct DecodedKey {
  std::uint8_t ch = 0xFF, scan = 0xFF;
  int count = 0;
};
void KeepKey(void* context, std::uint8_t ch, std::uint8_t scan) {
  auto* k = static_cast<DecodedKey*>(context);
  k->ch = ch;
  k->scan = scan;
  ++k->count;
}

// What the sysop's terminal sends for the ten keys, terminal by terminal,
// must come out as the codes of the key table.
TEST(SysopKeysFromTerminals, EachTerminalsBytesAreTheTableKeys) {
  struct Sent {
    const char* terminal;
    std::uint8_t code;
    const char* bytes;
  };
  const Sent sent[] = {
      {"xterm", kKeyF1, "\x1bOP"},          {"xterm", kKeyF2, "\x1bOQ"},
      {"xterm", kKeyF3, "\x1bOR"},          {"xterm", kKeyF8, "\x1b[19~"},
      {"xterm", kKeyF9, "\x1b[20~"},        {"xterm", kKeyF10, "\x1b[21~"},
      {"xterm", kKeyAltF10, "\x1b[21;3~"},  {"xterm", kKeyAltH, "\x1bh"},
      {"xterm", kKeyPgUp, "\x1b[5~"},       {"xterm", kKeyPgDn, "\x1b[6~"},
      {"rxvt", kKeyF1, "\x1b[11~"},         {"rxvt", kKeyF2, "\x1b[12~"},
      {"rxvt", kKeyF3, "\x1b[13~"},         {"rxvt", kKeyAltF10, "\x1b\x1b[21~"},
      {"rxvt", kKeyAltH, "\x1bh"},          {"rxvt", kKeyPgUp, "\x1b[5~"},
      {"linux", kKeyF1, "\x1b[[A"},         {"linux", kKeyF2, "\x1b[[B"},
      {"linux", kKeyF3, "\x1b[[C"},         {"linux", kKeyF8, "\x1b[19~"},
      {"linux", kKeyF10, "\x1b[21~"},       {"linux", kKeyAltF10, "\x1b\x1b[21~"},
      {"linux", kKeyPgDn, "\x1b[6~"},       {"tmux", kKeyF1, "\x1bOP"},
      {"tmux", kKeyAltF10, "\x1b[21;3~"},   {"tmux", kKeyAltH, "\x1bh"},
  };
  SysopKeys = SysopKeyTable{};
  SysopConsoleStart();
  for (const Sent& s : sent) {
    SCOPED_TRACE(std::string(s.terminal) + " " + KeyName(s.code));
    KeyDecoder decoder;
    KeyDecoderReset(decoder, true);
    DecodedKey key;
    const std::string_view bytes(s.bytes);
    KeyDecoderFeed(decoder, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), 0, KeepKey, &key);
    KeyDecoderIdle(decoder, 1000, KeepKey, &key);
    ASSERT_EQ(key.count, 1);
    EXPECT_EQ(key.ch, 0);
    EXPECT_EQ(KeyCodeOfScan(key.scan), s.code);
    EXPECT_NE(FindSysopKey(KeyCodeOfScan(key.scan)), 0);
  }
  SysopKeys = SysopKeyTable{};
  Hooks = EventHooks{};
}

}  // namespace

namespace {

void NoKey() {}

// More than 20 keys: two pages of half the list and one, the second drawn over the first.
TEST_F(SysopKeysTest, HelpWindowWithMoreThanTwentyKeysHasTwoPages) {
  for (int i = 0; i < 15; ++i)
    RegisterSysopKey(KeyCodeOfScan(static_cast<std::uint8_t>(0x78 + i)), NoKey, "extra " + std::to_string(i), false);
  ASSERT_EQ(SysopKeys.Count, 25);
  std::vector<std::string> first, second;
  PressLocal(kKeyAltH);
  gSteps.push_back([&] {
    for (int row = 3; row <= 16; ++row) first.push_back(ScreenText(4, row, 30));
    TypeLocal(' ');
  });
  gSteps.push_back([&] {
    for (int row = 3; row <= 16; ++row) second.push_back(ScreenText(4, row, 30));
    TypeLocal(' ');
  });
  gSteps.push_back([] { TypeLocal('z'); });
  EXPECT_EQ(ReadKey(), 'z');

  // 25 keys: 13 rows (rows 3-15), the frame's bottom on row 16. The extra
  // codes run past FFh to 00h-06h (Alt-9 ... F12), so they sort first.
  ASSERT_EQ(first.size(), 14u);
  ASSERT_EQ(second.size(), 14u);
  EXPECT_EQ(first[13].substr(0, 1), "\xCD");  // the bottom frame row
  const std::pair<int, const char*> firstPage[] = {{0, " Alt-9 "}, {6, " F12 "}, {7, " Alt-H "}, {12, " F9 "}};
  for (const auto& [line, name] : firstPage) EXPECT_EQ(first[line].substr(0, std::strlen(name)), name) << line;
  const std::pair<int, const char*> secondPage[] = {{0, " F10 "}, {3, " Alt-F10 "}, {4, " Alt-1 "}, {11, " Alt-8 "}};
  for (const auto& [line, name] : secondPage) EXPECT_EQ(second[line].substr(0, std::strlen(name)), name) << line;
  EXPECT_EQ(second[12], std::string(30, ' '));  // position 26 does not exist: the line is blank
}

}  // namespace

namespace {

std::uint8_t gTargetsAtTimeCheck = 0;
void NoteTimeCheck() {
  ++gMinuteCalls;
  gTargetsAtTimeCheck = Session.OutputTargets;
}

// With the timed events on, a minute taken inside a window is checked once
// the window is closed, with the caller's output on again.
TEST_F(SysopKeysTest, TheTimeCheckWaitsUntilTheWindowIsClosed) {
  Hooks.MinuteHook = NoteTimeCheck;
  SysopConsoleStart();
  int callsInside = -1;
  PressLocal(kKeyAltH);
  gSteps.push_back([] { PressLocal(kKeyPgDn); });
  gSteps.push_back([&] {
    callsInside = gMinuteCalls;
    TypeLocal(' ');
  });
  gSteps.push_back([] { TypeLocal('z'); });
  EXPECT_EQ(ReadKey(), 'z');
  EXPECT_EQ(Session.MinutesLeft, 29);
  EXPECT_EQ(callsInside, 0);
  EXPECT_EQ(gMinuteCalls, 1);
  EXPECT_EQ(gTargetsAtTimeCheck, 3);

  // Outside a window it is called at once.
  PressLocal(kKeyPgDn);
  TypeLocal('z');
  EXPECT_EQ(ReadKey(), 'z');
  EXPECT_EQ(gMinuteCalls, 2);
}

}  // namespace
