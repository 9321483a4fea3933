// Display files (pieces of long lines, codes held over, line ends, paging,
// abort keys, bad input) and named templates.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "kernel/macro_test_fixture.h"
#include "platform/files/paths.h"

namespace {

namespace fs = std::filesystem;
using macro_test::MacroTest;
using macro_test::OnScreen;
using macro_test::PurgeCount;
using macro_test::ScreenAttr;
using macro_test::ScreenText;

class DisplayFileTest : public MacroTest {
 protected:
  void SetUp() override {
    MacroTest::SetUp();
    char pattern[] = "/tmp/vorlin-display-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = fs::path(pattern) / "door";
    fs::create_directories(dir_);
  }
  void TearDown() override {
    fs::remove_all(dir_.parent_path());
    MacroTest::TearDown();
  }
  std::string Put(const std::string& name, const std::string& bytes) {
    fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  std::string Dir() const { return dir_.string() + "/"; }
  fs::path dir_;
};

TEST_F(DisplayFileTest, LinesStartAtThePageColumn) {
  std::string path = Put("T.ANS", "one\r\ntwo\r\nthree");
  Session.PageLeftColumn = 10;
  Session.PageTopRow = 5;
  EXPECT_EQ(ShowFile(path, 0), 0);
  EXPECT_EQ(ScreenText(10, 5, 3), "one");
  EXPECT_EQ(ScreenText(10, 6, 3), "two");
  EXPECT_EQ(ScreenText(10, 7, 5), "three");
  EXPECT_EQ(Session.CursorY, 8);  // the end of the file moves on while above the last row
  EXPECT_EQ(Session.CursorX, 10);
  EXPECT_EQ(Session.InDisplayFile, 0);
  EXPECT_EQ(Session.PageLeftColumn, 0);
  EXPECT_EQ(Session.PageTopRow, 0);
}

struct PieceCase {
  const char* name;
  std::string line;  // 300 characters, a code straddling character 255
  const char* shown;  // what stands at row 4, column 13 on
};

TEST_F(DisplayFileTest, CodesStraddlingTheEndOfA255CharacterPiece) {
  // 252 characters fill rows 1 to 3 and 12 columns of row 4; the code starts
  // at character 253, so its first three characters end the first piece.
  const std::string head(252, 'a');
  const PieceCase cases[] = {
      {"user", head + "@USER@" + std::string(42, 'b'), "Bobbbb"},
      {"unknown", head + "@NOPE@" + std::string(42, 'b'), "@NOPE@bbb"},
      {"unterminated", head + "@NOPE " + std::string(42, 'b'), "@NOPE bbb"},
      {"colour", head + "@X0Fc" + std::string(43, 'b'), "cbbb"},
  };
  for (const PieceCase& c : cases) {
    ASSERT_EQ(c.line.size(), 300u);
    LocalFillScreen(' ', 7);
    GotoXYColour(1, 1, 7);
    std::string path = Put("LONG.ANS", c.line + "\r\nnext\r\n");
    ShowFile(path, 0);
    std::string shown = c.shown;
    EXPECT_EQ(ScreenText(13, 4, static_cast<int>(shown.size())), shown) << c.name;
    EXPECT_TRUE(OnScreen("next")) << c.name;
  }
  EXPECT_EQ(ScreenAttr(13, 4), 0x0F);  // the last case: the colour code took effect
}

TEST_F(DisplayFileTest, CodesCutByTheEndOfALineAreShownAsWritten) {
  // The last line is the one-column quoted "@" of a screen snapshot.
  std::string path = Put("CUT.ANS", "abc @USER\r\nprice 5@\r\n@\"quote\r\nnext\r\nq@\"@ \":1@q\r\n");
  ShowFile(path, 0);
  EXPECT_EQ(ScreenText(1, 1, 10), "abc @USER ");
  EXPECT_EQ(ScreenText(1, 2, 9), "price 5@ ");
  EXPECT_EQ(ScreenText(1, 3, 8), "@\"quote ");
  EXPECT_EQ(ScreenText(1, 4, 5), "next ");
  EXPECT_EQ(ScreenText(1, 5, 4), "q@q ");
}

TEST_F(DisplayFileTest, BadInputNeverLosesWhatFollows) {
  std::string longName = "@" + std::string(90, 'L') + "@";
  std::string nested = "@\"a\"b\"@X0E:c\":9@";
  std::string longLine;
  for (int i = 0; i < 10000; ++i) longLine += static_cast<char>('a' + i % 26);
  longLine += "@USER@";
  std::string garbage;
  unsigned seed = 12345;
  for (int i = 0; i < 3000; ++i) {
    seed = seed * 1103515245u + 12345u;
    char ch = static_cast<char>((seed >> 16) & 0xFF);
    if (ch == '\x1a' || ch == 11) ch = '.';  // Ctrl-Z would end the file, 11 aborts it
    garbage += ch;
  }
  // After each bad line a plain line settles whatever a terminal code swallowed.
  std::string file = longName + "|ok1\r\n" + nested + "|ok2\r\n" + "@REP:5@|ok3\r\n" + garbage +
                     "\r\nx\r\nx\r\n@X07@GOTO:1,1@" + longLine + "\r\nx\r\n@X07@GOTO:1,20@END-OF-FILE";
  std::string path = Put("BAD.ANS", file);
  ShowFile(path, 0);
  EXPECT_TRUE(OnScreen("END-OF-FILE"));
  // The last 10 000-character line wrapped 125 full rows and ended in the name.
  EXPECT_TRUE(OnScreen("Bob"));
  EXPECT_EQ(Session.InDisplayFile, 0);

  // The first three lines on a fresh screen.
  LocalFillScreen(' ', 7);
  GotoXYColour(1, 1, 7);
  ShowFile(Put("BAD2.ANS", longName + "|ok1\r\n" + nested + "|ok2\r\n@REP:5@|ok3\r\n"), 0);
  EXPECT_EQ(ScreenText(1, 1, 80), longName.substr(0, 80));
  EXPECT_EQ(ScreenText(1, 2, 16), longName.substr(80) + "|ok1");
  EXPECT_TRUE(ScreenText(1, 3, 80).find("|ok2") != std::string::npos);
  EXPECT_EQ(ScreenText(1, 4, 5), "|ok3 ");  // REP without a character gives nothing
}

TEST_F(DisplayFileTest, MissingFileShowsNothing) {
  Session.AbortKeys.set('Q');
  Session.PageTopRow = 3;
  EXPECT_EQ(ShowFile(Dir() + "NOFILE.ANS", 1), 0);
  EXPECT_EQ(ScreenText(1, 1, 80), std::string(80, ' '));
  EXPECT_FALSE(Session.AbortKeys.any());
  EXPECT_EQ(Session.MoreMode, 0);
  EXPECT_EQ(Session.PageTopRow, 0);
}

std::string Lines(int count) {
  std::string s;
  for (int i = 1; i <= count; ++i) s += "line " + std::to_string(i) + "\r\n";
  return s;
}

TEST_F(DisplayFileTest, AbortKeysStopTheFile) {
  struct AbortCase {
    std::uint8_t key;
    bool abortKeyS;
    std::uint8_t answer;
  };
  const AbortCase cases[] = {
      {'s', true, 'S'},  // upper-cased, then found among the abort keys
      {11, false, 11},   // a lost carrier always stops
      {'x', true, 0},    // other keys are dropped and the file goes on
  };
  std::string path = Put("KEYS.ANS", Lines(5));
  for (const AbortCase& c : cases) {
    LocalFillScreen(' ', 7);
    GotoXYColour(1, 1, 7);
    PurgeCount = 0;
    if (c.abortKeyS) Session.AbortKeys.set('S');
    PushBackKey(c.key);
    EXPECT_EQ(ShowFile(path, 0), c.answer) << int(c.key);
    if (c.answer) {
      EXPECT_EQ(ScreenText(1, 1, 6), "line 1");
      EXPECT_EQ(ScreenText(1, 2, 6), "      ");  // nothing after the aborting key
      EXPECT_EQ(PurgeCount, 1);
    } else {
      EXPECT_EQ(ScreenText(1, 5, 6), "line 5");
      EXPECT_EQ(PurgeCount, 0);
    }
    EXPECT_FALSE(Session.AbortKeys.any());
    EXPECT_EQ(Session.MoreMode, 0);
  }
}

int MorePrompts = 0;
void CountMore() {
  ++MorePrompts;
  Session.PageLineCount = 0;
}
void AbortMore() {
  ++MorePrompts;
  Session.MoreMode = 2;
}

TEST_F(DisplayFileTest, PagingCallsTheMorePrompt) {
  std::string path = Put("PAGES.ANS", Lines(60));
  MorePrompts = 0;
  Hooks.MorePromptHook = CountMore;
  ShowFile(path, 1);
  EXPECT_GE(MorePrompts, 2);
  EXPECT_TRUE(OnScreen("line 60"));
  EXPECT_EQ(Session.MoreMode, 0);

  // Without paging the prompt never comes.
  MorePrompts = 0;
  ShowFile(path, 0);
  EXPECT_EQ(MorePrompts, 0);

  // An answer that aborts the output ends the file at the first page.
  LocalFillScreen(' ', 7);
  GotoXYColour(1, 1, 7);
  MorePrompts = 0;
  Hooks.MorePromptHook = AbortMore;
  EXPECT_EQ(ShowFile(path, 1), 0);
  EXPECT_EQ(MorePrompts, 1);
  EXPECT_FALSE(OnScreen("line 30"));
  EXPECT_EQ(Session.MoreMode, 0);
}

TEST_F(DisplayFileTest, TemplateVariantsAreChosenAmongExistingOnes) {
  Put("LOSTCAR.A1", "one");
  Put("lostcar.a2", "two");
  Put("LOSTCAR.A3", "three");
  Put("LOSTCAR.A5", "five: after the gap, never chosen");
  Put("LOSTCAR.ANS", "ans");
  std::set<std::string> seen;
  for (int i = 0; i < 60; ++i) {
    std::string file = ResolveTemplateFile(Dir() + "LOSTCAR", 0);
    ASSERT_GE(file.size(), 2u);
    std::string ext = file.substr(file.size() - 2);
    ASSERT_TRUE(ext == "A1" || ext == "A2" || ext == "A3") << file;
    EXPECT_TRUE(fs::exists(HostPath(file))) << file;
    seen.insert(ext);
  }
  // A given variant, and one that does not exist (the .ANS file instead).
  std::string two = ResolveTemplateFile(Dir() + "LOSTCAR", 2);
  EXPECT_EQ(two.substr(two.size() - 2), "A2");
  std::string four = ResolveTemplateFile(Dir() + "LOSTCAR", 4);
  EXPECT_EQ(four.substr(four.size() - 4), ".ANS");
}

TEST_F(DisplayFileTest, TemplatesFallBackToAnsAndAreFoundWhateverTheCase) {
  Put("lostcar.ans", "Lost @USER@");
  Session.HomeDir = Dir();
  // The answer keeps the DOS form; the file layer finds it on disk.
  std::string file = ResolveTemplateFile("LOSTCAR", 0);
  EXPECT_EQ(file.substr(file.size() - 11), "LOSTCAR.ANS");
  EXPECT_EQ(fs::path(HostPath(file)), dir_ / "lostcar.ans");
  EXPECT_EQ(Session.TextFilesDir.view(), Dir());  // taken from the home directory

  EXPECT_TRUE(ShowTemplate("LOSTCAR"));
  EXPECT_EQ(ScreenText(1, 1, 8), "Lost Bob");
  EXPECT_EQ(Session.DisplayFilesDir.view(), Dir());

  EXPECT_FALSE(ShowTemplate("WAKEUP"));
  EXPECT_EQ(ResolveTemplateFile("WAKEUP", 0), "WAKEUP");  // no file: the name as given
}

TEST_F(DisplayFileTest, TemplateVariantFoundInTheDoorDirectory) {
  Put("LOSTCAR.A1", "variant @USER@");
  Session.HomeDir = Dir();
  EXPECT_TRUE(ShowTemplate("LOSTCAR"));
  EXPECT_EQ(ScreenText(1, 1, 11), "variant Bob");
}

}  // namespace
