// The caller's character set on a real line (a socket pair through the
// descriptor driver): UTF-8 keys read back as code page 437, joined across
// reads and cleaned of malformed input; text sent as UTF-8 with the codes
// untouched; the choice between setting and option; AUTO's terminal probe.
#include "kernel/caller_charset.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>

#include <string>
#include <thread>

#include "kernel/input.h"
#include "kernel/input_test_support.h"
#include "kernel/output.h"
#include "kernel/output_test_vterm.h"
#include "kernel/session.h"
#include "platform/console/cp437_glyphs.h"

namespace {

using input_test::CallerLineTest;
using input_test::ScreenText;

class Utf8LineTest : public CallerLineTest {
 protected:
  void SetUp() override {
    CallerLineTest::SetUp();
    SetCharsetChoice(kCharsetUtf8);
    StartCallerCharset();
  }
  void TearDown() override {
    SetCharsetChoice(kCharsetCp437);
    CallerLineTest::TearDown();
  }
  static std::string Utf8Of(std::uint8_t b) {
    char buf[4];
    return std::string(buf, EncodeUtf8(Cp437ToUnicode(b), buf));
  }
};

TEST_F(Utf8LineTest, EveryTextCharacterTypedReadsAsItsCodePageByte) {
  ASSERT_TRUE(Session.Utf8Mode);
  for (int b = 0x20; b < 0x100; ++b) {
    if (b == 0x7F) continue;
    Type(Utf8Of(std::uint8_t(b)));
    ASSERT_EQ(ReadKey(), b) << "byte " << b;
  }
  EXPECT_FALSE(KeyPressed());
}

TEST_F(Utf8LineTest, ACharacterSplitAtEveryPointIsJoined) {
  for (std::uint8_t b : {std::uint8_t(0x82), std::uint8_t(0x9C), std::uint8_t(0xC9), std::uint8_t(0xFE)}) {
    std::string bytes = Utf8Of(b);
    for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
      Type(bytes.substr(0, cut));
      EXPECT_FALSE(KeyPressed()) << int(b) << " cut at " << cut;
      Type(bytes.substr(cut));
      EXPECT_EQ(ReadKey(), b) << int(b) << " cut at " << cut;
    }
  }
}

TEST_F(Utf8LineTest, WhatHasNoTextFormIsDropped) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"emoji", "\xf0\x9f\x98\x80"},
      {"no code page form", "\xe2\x82\xac"},                  // the euro sign
      {"arrow glyph of a control byte", "\xe2\x86\x93"},      // the glyph of 19h, Ctrl-Y
      {"smiley of 01h and the house", "\xe2\x98\xba\xe2\x8c\x82"},
      {"stray continuation", "\x80\xbf"},
      {"overlong slash", "\xc0\xaf\xe0\x80\xaf"},
      {"surrogate", "\xed\xa0\x80"},
      {"cut-off lead", "\xc3"},
  };
  for (const Case& c : cases) {
    Type(c.bytes + "z");
    EXPECT_EQ(ReadKey(), 'z') << c.name;
  }
  // A character cut off by a key sequence: the sequence is read whole.
  Type("\xc3\x1b[A");
  EXPECT_EQ(ReadKey(), 200);
  EXPECT_TRUE(Session.LastKeyExtended);
}

TEST_F(Utf8LineTest, TextGoesAsUtf8AndCodesAsTheyAre) {
  Received();
  Write("\x1b[1;33m\xc9\xcd\xbb caf\x82 \x9c" "5\r\n\x01");
  EXPECT_EQ(Received(), "\x1b[1;33m\u2554\u2550\u2557 caf\u00E9 \u00A35\r\n\u263A");
  // The local screen keeps the code page bytes.
  EXPECT_EQ(ScreenText(1, 1, 3), "\xc9\xcd\xbb");
}

// The screen a UTF-8 caller sees through a UTF-8 terminal is the local one.
TEST_F(Utf8LineTest, Utf8TerminalShowsTheLocalScreen) {
  std::string art = "\x1b[2J@X1F\xc9" + std::string(78, char(0xCD)) + "\xbb";
  art += "@X07\xba caf\x82 \x9c\xb0\xb1\xb2\xdb \xe0\xe1\xe2\xe3 \x80\x81\x9f\x01\x02\x7f\r\n";
  for (int b = 0x20; b < 0x100; ++b) art += char(b == 0x7F ? ' ' : b);
  Received();
  Write(art);
  VTermJudge judge;
  judge.FeedUtf8(Received());
  EXPECT_TRUE(judge.MatchesLocalScreen());
}

TEST_F(Utf8LineTest, AvatarIsNotOfferedAndALocalSessionStaysCodePage) {
  Session.AvatarMode = 1;
  StartCallerCharset();
  EXPECT_TRUE(Session.Utf8Mode);
  EXPECT_FALSE(Session.AvatarMode);
  Session.LocalMode = 1;
  StartCallerCharset();
  EXPECT_FALSE(Session.Utf8Mode);
}

TEST_F(CallerLineTest, TheOptionWinsOverTheSetting) {
  struct Case {
    const char* setting;  // nullptr: not set
    int option;           // -1: not given
    bool utf8;
  };
  const Case cases[] = {{nullptr, -1, false}, {"utf8", -1, true},          {"UTF-8", kCharsetCp437, false},
                        {"cp437", kCharsetUtf8, true}, {"latin1", -1, false}};
  for (const Case& c : cases) {
    SetCharsetChoice(kCharsetCp437);
    if (c.setting) setenv("VORLIN_CHARSET", c.setting, 1);
    else unsetenv("VORLIN_CHARSET");
    ReadCharsetSetting();
    if (c.option >= 0) SetCharsetChoice(std::uint8_t(c.option));
    StartCallerCharset();
    EXPECT_EQ(Session.Utf8Mode != 0, c.utf8) << (c.setting ? c.setting : "-") << " " << c.option;
  }
  unsetenv("VORLIN_CHARSET");
  SetCharsetChoice(kCharsetCp437);
  StartCallerCharset();
}

// AUTO: the caller's terminal is asked where its cursor stands after "é".
class CharsetProbeTest : public CallerLineTest {
 protected:
  void TearDown() override {
    SetCharsetChoice(kCharsetCp437);
    CallerLineTest::TearDown();
  }
  // Runs the probe while the terminal side reads what comes, up to the
  // position request, and then sends `answer` (nothing when empty).
  std::string Probe(const std::string& before, const std::string& answer) {
    SetCharsetChoice(kCharsetAuto);
    std::string seen;
    std::thread terminal([&] {
      while (seen.find("\x1b[6n") == std::string::npos) {
        pollfd p{caller_, POLLIN, 2000};
        if (poll(&p, 1, 2000) <= 0) return;
        char buf[256];
        ssize_t n = read(caller_, buf, sizeof buf);
        if (n <= 0) return;
        seen.append(buf, std::size_t(n));
      }
      Type(before + answer);
    });
    StartCallerCharset();
    terminal.join();
    return seen + Received();
  }
};

TEST_F(CharsetProbeTest, OneColumnMeansUtf8) {
  std::string sent = Probe("", "\x1b[5;2R");
  EXPECT_TRUE(Session.Utf8Mode);
  // Nothing of it stays on a terminal's screen.
  VTermJudge judge;
  judge.FeedUtf8(sent);
  EXPECT_TRUE(judge.MatchesLocalScreen());
  EXPECT_FALSE(KeyPressed());
}

TEST_F(CharsetProbeTest, TwoColumnsOrNoAnswerMeanCodePage437) {
  Probe("", "\x1b[5;3R");
  EXPECT_FALSE(Session.Utf8Mode);
  Probe("", "");
  EXPECT_FALSE(Session.Utf8Mode);
  EXPECT_FALSE(KeyPressed());
}

// An answer that comes too late is not read as keys; keys still are.
TEST_F(CharsetProbeTest, ALateAnswerIsTakenOut) {
  Probe("", "");
  ASSERT_FALSE(Session.Utf8Mode);
  Type("\x1b[12;2R" "q");
  EXPECT_EQ(ReadKey(), 'q');
  Type("\x1b[A");
  EXPECT_EQ(ReadKey(), 200);
  Type("\x1b");
  EXPECT_EQ(ReadKey(), 27);
  Type("\x1b[5;2R");  // only the first report is taken out
  EXPECT_EQ(ReadKey(), 201);
}

TEST_F(CharsetProbeTest, ASessionOpenedAgainOnTheLineKeepsTheAnswer) {
  Probe("", "\x1b[1;2R");
  ASSERT_TRUE(Session.Utf8Mode);
  StartCallerCharset();
  EXPECT_TRUE(Session.Utf8Mode);
  EXPECT_EQ(Received(), "");
}

TEST_F(CharsetProbeTest, KeysTypedMeanwhileAreKept) {
  Probe("y", "\x1b[1;2R");
  EXPECT_TRUE(Session.Utf8Mode);
  EXPECT_EQ(ReadKey(), 'y');
  EXPECT_FALSE(KeyPressed());
}

TEST_F(CharsetProbeTest, AnAvatarCallerIsNotAsked) {
  Session.AvatarMode = 1;
  SetCharsetChoice(kCharsetAuto);
  StartCallerCharset();
  EXPECT_FALSE(Session.Utf8Mode);
  EXPECT_TRUE(Session.AvatarMode);
  EXPECT_EQ(Received(), "");
}

}  // namespace
