// Clears, headings, pop-up windows, local-only output, saved positions and
// the session reset of the output engine.
#include <gtest/gtest.h>

#include <cstdlib>

#include "kernel/output.h"
#include "kernel/output_internal.h"
#include "kernel/output_test_line.h"

namespace {

TEST_F(OutputTest, ClearsInBothTerminals) {
  Session.CurrentColour = 0x1E;
  Write("\x1b[5;5Hxx");
  ClearSent();
  ClearScreen();
  EXPECT_EQ(Sent(), "\x1b[m\x1b[H\x1b[2J");
  EXPECT_EQ(CharAt(5, 5), ' ');
  EXPECT_EQ(AttrAt(80, 25), 0x07);
  EXPECT_EQ(Session.CursorX, 1);
  EXPECT_EQ(Session.CursorY, 1);

  Session.AvatarMode = 1;
  Session.CurrentColour = 0x1E;
  ClearSent();
  ClearScreen();
  EXPECT_EQ(Sent(), "\x16\x01\x03\x0c");
  EXPECT_EQ(Session.CurrentColour, 3);
  // ClearScreenKeepColour: the colour of the local fill is kept; the AVATAR
  // terminal goes back to 3 on FF, and so does the model.
  SetColour(0x1F);
  ClearSent();
  ClearScreenKeepColour();
  EXPECT_EQ(Sent(), "\x0c");
  EXPECT_EQ(AttrAt(40, 10), 0x1F);
  EXPECT_EQ(Session.CurrentColour, 3);
}

TEST_F(OutputTest, ClearToEndOfLine) {
  Write("\x1b[3;1H" + std::string(80, 'z'));
  GotoXYColour(71, 3, 0x20);
  ClearSent();
  ClearToEol();
  EXPECT_EQ(Sent(), "\x1b[K");
  EXPECT_EQ(RowText(3, 69, 80), "zz          ");
  EXPECT_EQ(AttrAt(80, 3), 0x20);
  EXPECT_EQ(Session.CursorX, 71);
}

TEST_F(OutputTest, FancyClearWithoutFancyIsAPlainClear) {
  setenv("NOFANCYCLS", "1", 1);
  Write("@X1Ftext");
  ClearSent();
  FancyClearScreen();
  unsetenv("NOFANCYCLS");
  EXPECT_EQ(Sent(), "\x1b[m\x1b[H\x1b[2J");
}

TEST_F(OutputTest, FancyClearEndsClearedWhateverTheStyle) {
  for (int round = 0; round < 12; ++round) {
    Write("\x1b[1;1H@X1Ftop\x1b[24;70Hbottom");
    FancyClearScreen();
    for (int row = 1; row <= 24; ++row) ASSERT_EQ(RowText(row), std::string(80, ' ')) << row;
    EXPECT_EQ(Session.CursorX, 1);
    EXPECT_EQ(Session.CursorY, 1);
    EXPECT_EQ(Session.CurrentColour, 7);
  }
}

// No style wraps at the right edge, which would count page lines and bring
// up a More prompt in the middle of the animation while paging.
TEST_F(OutputTest, FancyClearStylesNeverWrap) {
  static int prompts = 0;
  Hooks.MorePromptHook = [] { ++prompts; };
  for (unsigned style = 0; style <= 4; ++style) {
    for (bool direction : {false, true}) {
      SCOPED_TRACE(testing::Message() << "style " << style << (direction ? " reversed" : ""));
      prompts = 0;
      Session.MoreMode = 1;
      GotoXY(1, 1);
      Session.PageLineCount = 0;
      ClearSent();
      FancyClearInStyle(style, direction);
      EXPECT_EQ(prompts, 0);
      EXPECT_EQ(RowText(24), std::string(80, ' '));
    }
  }
  Session.MoreMode = 0;
}

TEST_F(OutputTest, HeadingIsCentredAndRuled) {
  ShowHeading("Title");
  EXPECT_EQ(RowText(1), std::string(37, ' ') + "Title" + std::string(38, ' '));
  EXPECT_EQ(AttrAt(38, 1), 0x0F);
  EXPECT_EQ(RowText(2, 1, 79), std::string(79, char(196)));
  EXPECT_EQ(AttrAt(1, 2), 0x08);
  EXPECT_EQ(Session.CursorY, 3);
}

TEST_F(OutputTest, PopupFramesAndPutsBackWhatWasThere) {
  // Cells that must come back as they were and must not act as codes on the
  // way: "@" codes, a form feed and an ESC in the cells.
  Write("\x1b[4;10H@X1Bhello");
  ScreenCells[(5 - 1) * 160 + (12 - 1) * 2] = '@';
  ScreenCells[(5 - 1) * 160 + (13 - 1) * 2] = 'X';
  ScreenCells[(5 - 1) * 160 + (14 - 1) * 2] = '4';
  ScreenCells[(5 - 1) * 160 + (15 - 1) * 2] = 'F';
  ScreenCells[(6 - 1) * 160 + (12 - 1) * 2] = 12;
  ScreenCells[(6 - 1) * 160 + (13 - 1) * 2] = 27;
  std::vector<std::uint8_t> before(ScreenCells, ScreenCells + kScreenBytes);

  PopupRecord p;
  OpenPopup(p, 8, 3, 20, 7, 0x3E, 1);
  EXPECT_EQ(RowText(3, 8, 20), "\xda" + std::string(11, '\xc4') + "\xbf");
  EXPECT_EQ(RowText(5, 8, 20), "\xb3" + std::string(11, ' ') + "\xb3");
  EXPECT_EQ(RowText(7, 8, 20), "\xc0" + std::string(11, '\xc4') + "\xd9");
  EXPECT_EQ(AttrAt(8, 3), 0x3E);
  EXPECT_EQ(RowText(2, 8, 20), std::string(13, ' '));
  EXPECT_EQ(p.Saved.size(), 13u * 5 * 2);

  ClearSent();
  ClosePopup(p);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), ScreenCells));
  EXPECT_TRUE(p.Saved.empty());
  EXPECT_EQ(p.Right, 0);
  // The caller got the cells as plain text with colour changes: no clear, no
  // escape from the cells, the "@X4F" shown as text.
  EXPECT_EQ(Sent().find('\x0c'), std::string::npos);
  EXPECT_NE(Sent().find("@X4F"), std::string::npos);
  EXPECT_NE(Sent().find("hello"), std::string::npos);
  EXPECT_EQ(Sent().find("\x1b\x1b"), std::string::npos);
  // Closing again does nothing.
  ClearSent();
  ClosePopup(p);
  EXPECT_EQ(Sent(), "");
}

TEST_F(OutputTest, PopupStylesAndTooSmall) {
  PopupRecord p;
  OpenPopup(p, 10, 10, 10, 15, 0x1F, 2);  // one column wide
  EXPECT_TRUE(p.Saved.empty());
  OpenPopup(p, 10, 10, 15, 10, 0x1F, 2);  // one row high
  EXPECT_TRUE(p.Saved.empty());
  OpenPopup(p, 10, 10, 11, 11, 0x1F, 2);
  EXPECT_EQ(RowText(10, 10, 11), "\xc9\xbb");
  EXPECT_EQ(RowText(11, 10, 11), "\xc8\xbc");
  ClosePopup(p);
  OpenPopup(p, 1, 1, 6, 3, 0x1F, 3);
  EXPECT_EQ(RowText(1, 1, 6), "\xfe\xc4\xc4\xc4\xc4\xfe");
  ClosePopup(p);
  OpenPopup(p, 1, 1, 6, 3, 0x4F, 0);  // custom pieces, none set: blanks
  EXPECT_EQ(RowText(2, 1, 6), "      ");
  EXPECT_EQ(AttrAt(3, 2), 0x4F);
  ClosePopup(p);
}

TEST_F(OutputTest, LocalOnlyOutputAndBack) {
  GotoXYColour(5, 6, 0x0A);
  ClearSent();
  LocalOnlyOutput(true);
  EXPECT_EQ(Session.InputSources, 1);
  EXPECT_EQ(Session.OutputTargets, 1);
  Write("\x1b[20;20H@X4Fsysop only");
  EXPECT_EQ(Sent(), "");
  EXPECT_EQ(RowText(20, 20, 24), "sysop");
  LocalOnlyOutput(false);
  EXPECT_EQ(Session.InputSources, 3);
  EXPECT_EQ(Session.OutputTargets, 3);
  // A full position and a full colour go out.
  EXPECT_EQ(Sent(), "\x1b[6;5H\x1b[0;1;32m");
  EXPECT_EQ(Session.CursorX, 5);
  EXPECT_EQ(Session.CursorY, 6);
  EXPECT_EQ(Session.CurrentColour, 0x0A);
}

TEST_F(OutputTest, SaveAndRestoreCursorRecord) {
  Session.Code.FieldWidth = 12;
  Session.Code.Align = 2;
  Session.Code.Kilo = 1;
  GotoXYColour(33, 7, 0x1C);
  Session.Code.FieldWidth = 12;
  Session.Code.Align = 2;
  Session.Code.Kilo = 1;
  PositionRecord r;
  SaveCursor(r);
  EXPECT_EQ(r.Column, 33);
  EXPECT_EQ(r.Row, 7);
  EXPECT_EQ(r.Colour, 0x1C);
  EXPECT_EQ(r.Format[0], 12);
  EXPECT_EQ(r.Format[4], 2);
  EXPECT_EQ(r.Format[7], 1);
  GotoXYColour(1, 1, 7);
  ClearSent();
  RestoreCursor(r);
  EXPECT_EQ(Sent(), "\x1b[7;33H\x1b[1;31;44m");
}

TEST_F(OutputTest, ResetOutputForBothTerminals) {
  LocalGotoXY(12, 25);
  Session.CurrentColour = 0x1F;
  ResetOutput();
  EXPECT_EQ(Sent(), "\x1b[m");
  EXPECT_EQ(Session.CurrentColour, 7);
  EXPECT_EQ(Session.CursorX, 12);
  EXPECT_EQ(Session.CursorY, 24);
  Session.AvatarMode = 1;
  ClearSent();
  ResetOutput();
  EXPECT_EQ(Sent(), "");
  EXPECT_EQ(Session.CurrentColour, 3);
}

TEST_F(OutputTest, CallerTextIsShownNotObeyed) {
  struct Case {
    std::string text;
    bool colours;
    std::string ansi, shown;
    int colour;
  } cases[] = {
      {"@X1Fhi", true, "\x1b[1;44mhi", "hi", 0x1F},
      {"@X1Fhi", false, "hi", "hi", 0x07},
      {"@USER@ @CLS@", true, "@USER@ @CLS@", "@USER@ @CLS@", 0x07},
      {"\x1b[2J\x0c\x16\x01\x1f\x19x\x09", true, "?[2J?????x?", "?[2J?????x?", 0x07},
      {std::string("a\0b\x7f\x06\x0b", 6), true, "a?b???", "a?b???", 0x07},
      {"\x80\x9b\xff\xb3", true, "\x80\x9b\xff\xb3", "\x80\x9b\xff\xb3", 0x07},
      {"@XZZ@X1", true, "@XZZ@X1", "@XZZ@X1", 0x07},
      {"@x1Fa", true, "@x1Fa", "@x1Fa", 0x07},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    SetUp();
    WriteCallerText(c.text, c.colours);
    EXPECT_EQ(Sent(), c.ansi);
    EXPECT_EQ(RowText(1, 1, int(c.shown.size())), c.shown);
    EXPECT_EQ(Session.CurrentColour, c.colour);
  }
  // Nothing below 32 reaches the caller in either terminal mode.
  for (bool avatar : {false, true}) {
    SetUp();
    Session.AvatarMode = avatar;
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(char(b));
    WriteCallerText(all, true);
    // AVATAR runs (25, ch, n) are the engine's own packing: unpack them first.
    std::string seen;
    const std::string& sent = Sent();
    for (std::size_t i = 0; i < sent.size(); ++i) {
      if (avatar && sent[i] == 25 && i + 2 < sent.size()) {
        seen.append(std::size_t(std::uint8_t(sent[i + 2])), sent[i + 1]);
        i += 2;
      } else {
        seen.push_back(sent[i]);
      }
    }
    ASSERT_EQ(seen.size(), 256u);
    for (char ch : seen) EXPECT_FALSE(std::uint8_t(ch) < 32 || ch == 127) << int(std::uint8_t(ch));
  }
}

}  // namespace
