// Inside a display file every code survives a cut: the reader hands long
// lines over in pieces of 255 characters, and where it cuts must never show.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "kernel/macro_test_fixture.h"

namespace {

namespace fs = std::filesystem;
using macro_test::MacroTest;
using macro_test::ScreenAttr;
using macro_test::ScreenText;
using macro_test::Sent;

// A stand-in for the BBS's display codes: Ctrl-F "N" shows a name; Ctrl-F
// with nothing after it asks for the rest.
std::uint8_t NameCodeHook() {
  CodeWorkArea& c = Session.Code;
  std::string b = c.CodeBuffer.str();
  if (b.size() < 2) {
    c.PendingCode = 3;
    return 0;
  }
  if (b[1] != 'N') return 0;
  WritePlain("Name");
  return 2;
}

struct Outcome {
  std::string sent;
  std::vector<std::uint8_t> cells;
  int x, y, colour;
  bool operator==(const Outcome&) const = default;
};

class DisplayFilePiecesTest : public MacroTest {
 protected:
  void Fresh(bool avatar) {
    MacroTest::SetUp();
    Hooks.ControlCodeHook = NameCodeHook;
    Session.AvatarMode = avatar;
  }
  Outcome Take() {
    return {Sent, std::vector<std::uint8_t>(ScreenCells, ScreenCells + 4000), Session.CursorX, Session.CursorY,
            Session.CurrentColour};
  }
  // The text written inside a display file in pieces cut at `cuts`, then its
  // line ended.
  Outcome InPieces(std::string_view text, std::vector<std::size_t> cuts, bool avatar) {
    Fresh(avatar);
    Session.InDisplayFile = 1;
    std::size_t from = 0;
    cuts.push_back(text.size());
    for (std::size_t cut : cuts) {
      Write(text.substr(from, cut - from));
      from = cut;
    }
    SettlePendingCode();
    Session.InDisplayFile = 0;
    return Take();
  }
};

// Each text holds codes of one kind; every cut of it, and every pair of cuts,
// must give what the whole text gives.
const std::string kCodeTexts[] = {
    "a\x16\x01\x1E" "b\x16\x08\x05\x0A" "c\x16\x07" "d\x16\x02" "e",  // AVATAR colour, position, clear, blink
    "\x0C" "a\x19" "x\x05" "b\x19" "\xDB\x0C" "c",                    // a clear and AVATAR repeats
    "a\x06N b\x06Z c\x06" "N",                                       // display codes, one unknown
    "a@USER@b@X1Ec@NOPE@d@USER:6R@e",                                  // macros and colour codes
    "a@ab\tc\r\nd\x16\x01\x1E" "e\x19" "f\x03g",                        // a macro that never closes
    "x@\"quoted:text\":12C@y@",                                        // quoted text; "@" ending the line
    "a@\x1b[:1(b@c\x1b[1mD",                                             // an escape inside a macro's name
    "q@\"x@y\":5@z",                                                    // a quote whose end follows an "@"
};

TEST_F(DisplayFilePiecesTest, EveryCodeSurvivesAnyCut) {
  for (bool avatar : {false, true}) {
    for (const std::string& text : kCodeTexts) {
      SCOPED_TRACE(testing::PrintToString(text) + (avatar ? " avatar" : " ansi"));
      const Outcome whole = InPieces(text, {}, avatar);
      for (std::size_t i = 1; i < text.size(); ++i) {
        ASSERT_TRUE(InPieces(text, {i}, avatar) == whole) << "cut at " << i;
        for (std::size_t j = i + 1; j < text.size(); ++j)
          ASSERT_TRUE(InPieces(text, {i, j}, avatar) == whole) << "cuts at " << i << ", " << j;
      }
    }
  }
}

TEST_F(DisplayFilePiecesTest, WholeTextsActAsCodes) {
  // What the whole texts above give, so that the cuts are compared with codes
  // that really act.
  InPieces(kCodeTexts[0], {}, false);
  EXPECT_EQ(ScreenText(1, 1, 3), "ab ");
  EXPECT_EQ(ScreenAttr(2, 1), 0x1E);
  EXPECT_EQ(ScreenText(10, 5, 4), "cde ");  // moved to row 5, column 10
  EXPECT_EQ(ScreenAttr(12, 5), 0x9E);       // blink toggled
  InPieces(kCodeTexts[1], {}, false);
  EXPECT_EQ(ScreenText(1, 1, 21), "axxxxxb" + std::string(12, '\xDB') + "c ");
  InPieces(kCodeTexts[2], {}, false);
  EXPECT_EQ(ScreenText(1, 1, 16), "aName b\x06Z cName ");
  InPieces(kCodeTexts[4], {}, false);
  EXPECT_EQ(ScreenText(1, 1, 10), "a@ab    c ");  // the tab acted, nothing drawn as a glyph
  EXPECT_EQ(ScreenText(1, 2, 7), "defffg ");
  EXPECT_EQ(ScreenAttr(2, 2), 0x1E);
}

// The reader's own cut: a line of 300 characters whose code starts at each
// place around character 255 shows as the same line written whole.
TEST_F(DisplayFilePiecesTest, CodesAcrossTheReadersPieceBoundary) {
  char pattern[] = "/tmp/vorlin-pieces-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path file = fs::path(pattern) / "LONG.ANS";
  const std::string codes[] = {"\x16\x01\x1E", "\x16\x08\x03\x07", "\x19" "c\x05", "\x06N", "@USER:5R@",
                               "@ab\tc"};
  for (bool avatar : {false, true}) {
    for (const std::string& code : codes) {
      for (std::size_t before = 1; before < code.size(); ++before) {
        SCOPED_TRACE(testing::PrintToString(code) + " cut after " + std::to_string(before));
        std::string line = std::string(255 - before, 'a') + code;
        line += std::string(300 - line.size(), 'b');
        std::ofstream(file, std::ios::binary) << line;

        Fresh(avatar);
        ShowFile(file.string(), 0);
        const Outcome shown = Take();

        Fresh(avatar);
        Session.InDisplayFile = 1;
        Write(line);
        SettlePendingCode();
        NewLine();
        Session.InDisplayFile = 0;
        EXPECT_TRUE(shown == Take());
      }
    }
  }
  fs::remove_all(pattern);
}

// A file stopped by an abort key right after a piece that ended inside a code
// leaves nothing held: what the door writes next is not joined to it.
TEST_F(DisplayFilePiecesTest, AStoppedFileHoldsNothingOver) {
  Fresh(false);
  Session.AbortKeys.set('S');
  PushBackKey('s');
  ShowText(std::string(253, 'a') + "@USER@ and more", 0);
  EXPECT_EQ(Session.Code.PendingCode, 0);
  LocalFillScreen(' ', 7);
  GotoXYColour(1, 1, 7);
  Write("x");
  EXPECT_EQ(ScreenText(1, 1, 2), "x ");
}

}  // namespace
