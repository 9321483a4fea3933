#include "bbs/ra_test_support.h"
#include "kernel/macros.h"
#include "kernel/output.h"
#include "platform/files/env.h"

namespace {

namespace F = ExitInfoField;

ExitInfoFixture CodeCaller() {
  ExitInfoFixture e;
  e.Name = "Anna Caller";
  e.Handle = "Annie";
  e.Location = "@X0FLake";
  e.Comment = "likes walls";
  e.SecurityLevel = 100;
  e.Attribute = 0x40;   // bit 6
  e.Attribute2 = 0x04;  // bit 2
  e.Credit = 123456;
  e.Elapsed = -5;
  e.TimeLimit = 45;
  e.NumberPages = 3;
  e.TotalCalls = 98765;
  e.BirthDate = "03-04-75";
  return e;
}

void LoadImage(const ExitInfoFixture& e) {
  std::vector<std::uint8_t> img = EncodeExitInfo(e);
  std::copy(img.begin(), img.end(), ExitInfoImage.begin());
}

TEST(ControlCodeTest, ValuesWidthsAndLengths) {
  LoadImage(CodeCaller());
  Session = DoorSession{};
  Session.NodeNumber = 4;
  Session.MinutesLeft = 41;
  Session.MinutesUsed = 6;
  struct Case {
    std::string buffer;
    std::string text;
    int length;
  };
  const Case cases[] = {
      {"\x06" "A rest", "Anna Caller", 2},
      {"\x06" "a", "Anna Caller", 2},               // code character in any case
      {"\x06....A", "Anna C", 6},                    // cut to 6 columns
      {"\x06..........Axx", "Anna Caller ", 12},     // padded to 12 columns
      {"\x06..O", " 100", 4},                        // numbers right-aligned
      {"\x06..7", "1234", 4},                        // a longer number is cut
      {"\x06......B", "@X0FLake    ", 8},            // colour codes take no column
      {"\x06" "0", "On ", 2},
      {"\x06" "1", "Off", 2},
      {"\x06" ";", "On ", 2},
      {"\x06" "3", "Annie", 2},
      {"\x06" "U", "-5", 2},
      {"\x06" "7", "123456", 2},
      {"\x06" "]", "likes walls", 2},
      {"\x06" "5", "03-04-75", 2},
      {"\x0b" "A", "98765", 2},
      {"\x0b" "F", "3", 2},
      {"\x0b" "Q", "45", 2},
      {"\x0b" "O", "41", 2},
      {"\x0b" "K", "6", 2},
      {"\x0b" "W", "4", 2},
      {"\x0b" "M", "-5", 2},
      {"\x0b" "R", "Local", 2},
      {"\x0b...R", "Local", 5},
      {"\x0b" "G", DayName(DayOfWeek(), false), 2},
      {"\x0b" "S", DayName(DayOfWeek(), true), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.buffer));
    RaCodeResult r = ResolveControlCode(c.buffer);
    EXPECT_EQ(r.Action, RaCodeAction::Text);
    EXPECT_EQ(r.Text, c.text);
    EXPECT_EQ(r.Length, c.length);
  }
  ExitInfoImage[F::LineRate] = 0x60;  // 2400 = 0x0960
  ExitInfoImage[F::LineRate + 1] = 0x09;
  EXPECT_EQ(ResolveControlCode("\x0bR").Text, "2400");
}

TEST(ControlCodeTest, SelfContainedAndUnknownCodes) {
  LoadImage(CodeCaller());
  struct Case {
    std::string buffer;
    RaCodeAction action;
    int length;
    std::string text;
    int colour;
  };
  const Case cases[] = {
      {"\x0bX", RaCodeAction::HangUp, 2, "", 0},
      {"\x0bx", RaCodeAction::HangUp, 2, "", 0},
      {"\x0b[1Fabc", RaCodeAction::Colour, 4, "", 0x1F},
      {"\x0b[0e", RaCodeAction::Colour, 4, "", 0x0E},
      {"\x0b[1", RaCodeAction::CutOff, 0, "", 0},    // cut short: more text may complete it
      {"\x0b[G1", RaCodeAction::None, 0, "", 0},     // not hexadecimal
      {"\x0b!NEWS.ANS|after", RaCodeAction::ShowFile, 11, "NEWS.ANS", 0},
      {"\x0b!NEWS.ANS without a bar", RaCodeAction::CutOff, 0, "", 0},
      {"\x06Z", RaCodeAction::None, 0, "", 0},       // no such code
      {"\x06", RaCodeAction::CutOff, 0, "", 0},
      {"\x06...", RaCodeAction::CutOff, 0, "", 0},
      {"\x06" + std::string(78, '.'), RaCodeAction::None, 0, "", 0},  // dots to the end of a full buffer
      {"\x0b" "3", RaCodeAction::None, 0, "", 0},    // a Ctrl-F code under Ctrl-K
      {"\x06X", RaCodeAction::None, 0, "", 0},       // a Ctrl-K code under Ctrl-F
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.buffer));
    RaCodeResult r = ResolveControlCode(c.buffer);
    EXPECT_EQ(r.Action, c.action);
    if (c.action == RaCodeAction::None || c.action == RaCodeAction::CutOff) continue;
    EXPECT_EQ(r.Length, c.length);
    EXPECT_EQ(r.Text, c.text);
    EXPECT_EQ(r.Colour, c.colour);
  }
  // Dots up to position 78, the code at 79: the whole buffer.
  std::string longest = "\x06" + std::string(77, '.') + "O";
  EXPECT_EQ(ResolveControlCode(longest).Length, 79);
  EXPECT_EQ(ResolveControlCode(longest).Text.size(), 79u);
}

// The hook answers through the code work area: handled flag and the length
// of CodeBuffer as the number of characters consumed.
TEST(ControlCodeTest, HookReportsThroughTheCodeWorkArea) {
  ExitInfoFixture e = CodeCaller();
  e.Handle = "";
  LoadImage(e);
  struct Case {
    std::string buffer;
    bool handled;
    int consumed;
  };
  const Case cases[] = {
      {"\x06....A tail", true, 6},
      {"\x06" "3 tail", false, 0},    // empty handle: not handled
      {"\x06...3 tail", true, 5},     // with dots the blank field is still laid out
      {"\x06Q", true, 2},
      {"\x06Z", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.buffer));
    Session.Code = CodeWorkArea{};
    Session.Code.CodeBuffer = c.buffer;
    EXPECT_EQ(RaControlCode(), c.handled ? c.consumed : 0);
  }
}

// What the caller's terminal receives, through a capturing line driver.
struct Capture {
  static inline std::string Sent;
  static inline int DtrDrops = 0;
  static CommRoutines Table() {
    CommRoutines t = NoCommRoutines;
    t.CarrierDetect = [] { return true; };
    t.SendChar = [](std::uint8_t ch) { Sent += static_cast<char>(ch); };
    t.SendString = [](std::string_view s) { Sent += s; };
    t.SetDtr = [](bool on) { DtrDrops += on ? 0 : 1; };
    t.OutBufferFree = []() -> std::uint16_t { return 4096; };
    t.OutBufferSize = []() -> std::uint16_t { return 4096; };
    t.ExchangeSetting = [](std::uint8_t v) { return v; };
    return t;
  }
};

class ControlCodeOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Session = DoorSession{};
    Hooks = EventHooks{};
    InstallCommRoutines(Capture::Table());
    Session.LocalMode = 0;
    Session.ComPort = 1;  // a HangUp would drop DTR
    Hooks.ControlCodeHook = RaControlCode;
    Capture::Sent.clear();
    Capture::DtrDrops = 0;
  }
  void TearDown() override {
    InstallCommRoutines(NoCommRoutines);
    Session = DoorSession{};
  }
};

// Drop-file fields are the caller's own text: screen clears, escape sequences
// and display codes inside them act on nothing and reach no terminal.
TEST_F(ControlCodeOutputTest, HostileFieldsActOnNothing) {
  ExitInfoFixture e = CodeCaller();
  e.Handle = "@CLS@\x1b[2J\x0bX\x0c\x07";
  e.Location = "\x06" "A\x19" "A\x05";
  e.Comment = "\x0b!/etc/passwd|\x1b[H";
  LoadImage(e);
  for (const char* text : {"<\x06" "3>", "<\x06.............3>", "<\x06" "B>", "<\x06]>"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(text)));
    Capture::Sent.clear();
    Write(text);
    const std::string& s = Capture::Sent;
    EXPECT_EQ(Capture::DtrDrops, 0) << "hung up";
    EXPECT_EQ(s.find("\x1b[2J"), std::string::npos) << testing::PrintToString(s);
    EXPECT_EQ(s.find("\x1b[H"), std::string::npos) << testing::PrintToString(s);
    EXPECT_EQ(s.find("root:"), std::string::npos);
    for (char ch : s) {
      unsigned char u = static_cast<unsigned char>(ch);
      EXPECT_TRUE(u >= 32 || u == 27 || u == 13 || u == 10 || u == 8) << "control byte " << int(u);
    }
    EXPECT_NE(s.find('<'), std::string::npos);
    EXPECT_NE(s.find('>'), std::string::npos);
  }
}

TEST_F(ControlCodeOutputTest, ShowFileCodeWithoutBarDoesNotStall) {
  LoadImage(CodeCaller());
  Write("A\x0b!NOFILE and more text");
  EXPECT_NE(Capture::Sent.find("!NOFILE and more text"), std::string::npos);
  Capture::Sent.clear();
  Write("[\x06....A]");
  EXPECT_NE(Capture::Sent.find("Anna C"), std::string::npos);
  EXPECT_NE(Capture::Sent.find("]"), std::string::npos);
  EXPECT_EQ(Capture::Sent.find("Anna Ca"), std::string::npos);
}

TEST_F(ControlCodeOutputTest, ShowFileCodeShowsTheFileAndGoesOn) {
  LoadImage(CodeCaller());
  char dir[] = "/tmp/vorlin-ra-show-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string file = std::string(dir) + "/NEWS.ANS";
  ASSERT_TRUE(WriteFixtureFile(file, {'N', 'e', 'w', 's', '!', '\r', '\n'}));
  Session.MoreMode = 1;
  Write("before\x0b!" + file + "|after");
  const std::string& s = Capture::Sent;
  std::size_t before = s.find("before"), news = s.find("News!"), after = s.find("after");
  EXPECT_NE(news, std::string::npos);
  EXPECT_LT(before, news);
  EXPECT_LT(news, after);
  EXPECT_EQ(s.find('|'), std::string::npos);
  EXPECT_EQ(Session.MoreMode, 1);  // the surrounding output keeps its paging
  std::filesystem::remove_all(dir);
}

// A display file's long line comes in pieces of 255 characters: a code cut
// by that boundary acts as if it were whole, however it is cut.
TEST_F(ControlCodeOutputTest, CodesCutByTheReadersPiecesActWhole) {
  LoadImage(CodeCaller());
  char dir[] = "/tmp/vorlin-ra-pieces-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string file = std::string(dir) + "/LONG.ANS";
  struct Case {
    std::string code;
    std::string shown;  // what follows the 'a's, before the 'b's
  };
  const Case cases[] = {
      {"\x06" "A", "Anna Caller"},
      {"\x06......A", "Anna Cal"},  // as wide as the code
      {"\x0b" "Q", "45"},
      {"\x0b[1Fz", "\x1b[1;44mz"},
  };
  for (const Case& c : cases) {
    for (std::size_t before = 1; before < c.code.size(); ++before) {
      SCOPED_TRACE(testing::PrintToString(c.code) + " cut after " + std::to_string(before));
      std::string line = std::string(255 - before, 'a') + c.code;
      line += std::string(300 - line.size(), 'b');
      std::vector<std::uint8_t> bytes(line.begin(), line.end());
      ASSERT_TRUE(WriteFixtureFile(file, bytes));
      GotoXYColour(1, 1, 7);
      Capture::Sent.clear();
      ShowFile(file, 0);
      const std::string& s = Capture::Sent;
      EXPECT_NE(s.find("a" + c.shown + "b"), std::string::npos) << testing::PrintToString(s);
      EXPECT_EQ(s.find_first_of("\x06\x0b"), std::string::npos);
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
