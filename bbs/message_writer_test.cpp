/*
 * Drives the line editor and both message writers with scripted keys, then checks the returned
 * lines, the screen and the message file. One screen is kept for each key read, so the length of a
 * key string fixes the screen counts and indexes a test expects. Two tests run their rows against
 * both writers, which take their recipients from different user lists. Rows of a table share the
 * fixture's files and globals, so the loops clear or restore what would disturb the next row.
 */
#include "bbs/message_test_support.h"

namespace {

using namespace message_test;

using WriterTest = MessageTest;

TEST_F(WriterTest, EditorKeys) {
  struct Case {
    const char* name;
    std::uint8_t width, lines;
    std::string keys;
    bool send;
    std::vector<std::string> result;
    std::string left;  // keys not read
  };
  // At width 10 "hello worl" fills the line and the d overflows it: the break falls at the blank,
  // so worl moves down and the d joins it. Without a blank, as with abcdefg at width 5, the cut
  // falls at the width. Some literals are split because a hex escape takes in every hex digit
  // after it: \x08 directly followed by c would be the single character 0x8C.
  const Case cases[] = {
      {"/S sends the lines typed before", 79, 10, "abc\r/s", true, {"abc"}, ""},
      {"/A aborts", 79, 10, "abc/A", false, {"abc"}, ""},
      {"/ then another key is text", 79, 1, "a/b/\r", true, {"a/b/"}, ""},
      {"/S on an empty message", 79, 10, "/S", true, {}, ""},
      {"Backspace and DEL remove", 79, 10, "abx\x08" "c\x7f" "d", false, {"abd"}, ""},
      {"Backspace on an empty line goes back", 79, 10, "ab\r\x08" "c\r\r/a", false, {"abc"}, ""},
      {"wrap at the last blank", 10, 3, "hello world/s", true, {"hello", "world"}, ""},
      {"a long word is not wrapped", 5, 3, "abcdefg/s", true, {"abcde", "fg"}, ""},
      {"a full last line sends at once", 3, 2, "abcdefxy", true, {"abc", "def"}, "xy"},
      {"Enter on the last line sends", 79, 2, "a\r\rrest", true, {"a"}, "rest"},
      {"control bytes and cursor keys are no text", 79, 3, "a\x01\x1b[Ab/s", true, {"ab"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Keys(c.keys);
    ClearPushedBackKeys();
    // Column, Row, Colour and ClearToEnd keep their defaults, so the rows vary only the size of
    // the field.
    MessageField f;
    f.Width = c.width;
    f.Lines = c.lines;
    std::vector<std::string> lines;
    // The Backspace and DEL row has no ending key: the script runs out, which gives false like an
    // abort, yet the lines typed so far still come back.
    EXPECT_EQ(EditMessage(f, lines), c.send);
    EXPECT_EQ(lines, c.result);
    EXPECT_EQ(ScriptedLine::Keys, c.left);
  }
}

// A wrap moves the last word down: the fixed layout clears the row to its
// end, a template field blanks only its own width.
TEST_F(WriterTest, WrapRedrawsBothRows) {
  for (bool clearToEnd : {true, false}) {
    SCOPED_TRACE(clearToEnd);
    // The filler makes untouched cells recognisable: a blank where a # stood was written by the
    // editor.
    LocalFillScreen('#', 7);
    MessageField f{20, 3, 10, 3, 11, clearToEnd};
    Keys("hello world/a");
    std::vector<std::string> lines;
    EditMessage(f, lines);
    EXPECT_EQ(ScreenText(20, 3, 10), "hello     ");
    EXPECT_EQ(ScreenText(20, 4, 10), "world/A   ");
    // The field covers columns 20 to 29, so column 30 is the first cell that only a clear to the
    // end of the row may touch.
    EXPECT_EQ(ScreenText(30, 3, 5), clearToEnd ? "     " : "#####");
    EXPECT_EQ(ScreenText(19, 3, 1), "#");
    EXPECT_EQ(ScreenAttr(20, 4), 11);
  }
}

TEST_F(WriterTest, RefusalsWriteNothing) {
  struct Case {
    std::uint8_t node;
    const char* heading;
  };
  const Case cases[] = {
      {2, "Speak it Loud!"},
      {3, "No User Online"},
      {9, "No User Online"},
      {4, "User Doesn't want to be Disturbed"},
  };
  for (bool marauder : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.heading) + (marauder ? " (USERON.MAR)" : " (USERON.BBS)"));
      ScriptedLine::Screens.clear();
      Keys("x\r");  // the key that ends the wait; nothing of it is left over
      if (marauder) MarauderSendOnlineMessage(c.node);
      else SendOnlineMessage(c.node);
      ASSERT_EQ(Screens().size(), 2u);
      EXPECT_NE(Screens()[0][0].find(c.heading), std::string::npos);
      EXPECT_EQ(ScriptedLine::Keys, "");
      // Looks at every node from 1 to 9, so a message that went to the wrong node fails the test
      // too.
      for (int n = 1; n <= 9; ++n)
        EXPECT_FALSE(std::filesystem::exists(Semaphore("NODE" + std::to_string(n) + ".RA")));
    }
  }
}

TEST_F(WriterTest, OutcomeTexts) {
  struct Case {
    const char* name;
    std::string keys;
    const char* outcome;
    bool delivered;
  };
  // In each row s or a ends the editing and x ends the wait on the outcome text. Two Enters and /S
  // count as an abort because the trailing empty lines are dropped and nothing remains to send.
  const Case cases[] = {
      {"sent", "Hello/sx", "Message Send", true},
      {"aborted", "Hello/ax", "Message Aborted", false},
      {"nothing typed", "\r\r/sx", "Message Aborted", false},
      {"logged off meanwhile", "Hel!lo/sx", "User has Logged Off!", false},
      {"no file to write", "Hello/sx", "Couldn't Send Message", false},
  };
  for (bool marauder : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (marauder ? " (template)" : " (fixed)"));
      // A file delivered by an earlier row would make the existence check below fail for the rows
      // that must not deliver.
      std::filesystem::remove(Semaphore("NODE1.RA"));
      ScriptedLine::Screens.clear();
      const std::string semaphore = SemaphoreDir;
      // The directory "gone" does not exist, so the message file cannot be created there.
      if (std::string(c.outcome) == "Couldn't Send Message") SemaphoreDir = (Root / "gone").string() + "/";
      // The ! arrives in the middle of the text, after the writer has accepted the recipient. Both
      // lists are rewritten because each writer reads its own; the empty first entry is node 1.
      ScriptedLine::OnKey = [&](char k) {
        if (k == '!') {  // Anna logs off
          WriteUserOn(BbsFile("USERON.BBS"), {{"", 0, 0}, {"Bob Two", 0, 0}});
          WriteUserOnMar(BbsFile("USERON.MAR"), {{"", "", 0, 0, 0}, {"Bob Two", "", 0, 0, 0}});
        }
      };
      Keys(c.keys);
      if (marauder) MarauderSendOnlineMessage(1);
      else SendOnlineMessage(1);
      // The directory and the key handler are put back before the first ASSERT, which leaves the
      // test at once when it fails.
      SemaphoreDir = semaphore;
      ScriptedLine::OnKey = nullptr;
      ASSERT_FALSE(Screens().empty());
      EXPECT_TRUE(Shows(Screens().back(), c.outcome));
      EXPECT_EQ(std::filesystem::exists(Semaphore("NODE1.RA")), c.delivered);
      if (c.delivered) {
        EXPECT_EQ(Text(Semaphore("NODE1.RA")), "2\x08Message From Node: 2 User: Bob Two\r\n\r\nHello\r\n");
      }
      EXPECT_FALSE(std::filesystem::exists(NodeFile("NODE1.RA"))) << "delivered where the reader looks";
      // Anna is back for the next row; without her the row after the log-off would be refused
      // before it reached its own outcome.
      WriteUserOn(BbsFile("USERON.BBS"), {{"Anna One", 0, 0}, {"Bob Two", 0, 0}});
      WriteUserOnMar(BbsFile("USERON.MAR"), {{"Anna One", "Elite", 0, 0, 0}, {"Bob Two", "", 0, 0, 0}});
    }
  }
}

TEST_F(WriterTest, DefaultTemplateScreen) {
  MarauderSetActivity("Vorlin - Who's online");
  std::string activity;
  // H is the first key typed into the message, so the activity is sampled while the writer is
  // open.
  ScriptedLine::OnKey = [&](char k) {
    if (k == 'H') activity = MarauderGetActivity();
  };
  Keys("Hi/sx");
  MarauderSendOnlineMessage(1);
  ASSERT_EQ(Screens().size(), 5u);
  const auto& first = Screens()[0];
  // The 25 characters are centred in 79 columns: (79 - 25) / 2 gives 27 blanks on the left, and
  // the 80th column stays blank.
  EXPECT_EQ(first[0], std::string(27, ' ') + "Write Message to Anna One" + std::string(28, ' '));
  EXPECT_EQ(first[1], std::string(79, char(196)) + " ");
  EXPECT_EQ(first[12], std::string(79, char(196)) + " ");
  EXPECT_EQ(first[13], std::string(30, ' ') + "(/S=Send /A=Abort)" + std::string(32, ' '));
  EXPECT_EQ(Screens()[2][2], std::string(19, ' ') + "Hi" + std::string(59, ' ')) << "the field starts at column 20";
  EXPECT_TRUE(Shows(Screens()[4], "Message Send"));
  EXPECT_EQ(activity, "Vorlin - Writing Online Message to Anna One");
  EXPECT_EQ(MarauderGetActivity(), "Vorlin - Who's online");
  EXPECT_EQ(Text(Semaphore("NODE1.RA")), "2\x08Message From Node: 2 User: Bob Two\r\n\r\nHi\r\n");
  EXPECT_FALSE(CallRegisteredMacro("TOUSER")) << "the writer's list is gone";
  EXPECT_FALSE(CallRegisteredMacro("MSG"));
}

// The sysop's OMWRITE places the field; one too large for the screen is
// bounded, one of fewer than 2 lines falls back to the default screen.
TEST_F(WriterTest, SysopTemplateField) {
  struct Case {
    const char* name;
    std::string screen;
    std::string keys;
    int col, row;
    const char* expectLines;
  };
  // From column 70 a width of 100 is cut to the 11 columns up to 80, which hold 0123456789a. From
  // row 22 the three lines use rows 22 to 24, and Enter on the third sends.
  const Case cases[] = {
      {"placed", "@CLS@@GOTO:5,6@@X0E@MSG:30,3@@GOTO:1,20@@INFO:40@", "abc\rdef\rghi\r", 5, 6, "abc|def|ghi"},
      {"bounded to the screen", "@CLS@@GOTO:70,22@@MSG:100,40@@GOTO:1,1@@INFO:40@",
       "0123456789abc\rx\r", 70, 22, "0123456789a|bc|x"},
      {"one line is no field", "@CLS@@GOTO:5,6@@MSG:30,1@@INFO:40@", "abc/s", 20, 3, "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(Semaphore("NODE1.RA"));
    Put(NodeFile("OMWRITE.ANS"), c.screen + "\r\n");
    ScriptedLine::Screens.clear();
    Keys("z" + c.keys + "x");  // the display-file reader takes the first key
    MarauderSendOnlineMessage(1);
    ASSERT_FALSE(Screens().empty());
    // The first three typed characters must stand at the field's first cell, which proves where
    // the template, or the default screen, put it.
    EXPECT_EQ(ScreenText(c.col, c.row, 3), std::string(c.keys.substr(0, 3)));
    std::string body = Text(Semaphore("NODE1.RA"));
    std::string got;
    // The first empty line ends the header; the 4 added below skips its two line ends to reach the
    // text.
    std::size_t from = body.find("\r\n\r\n");
    ASSERT_NE(from, std::string::npos);
    for (const std::string& l : SplitMessageLines(body.substr(from + 4))) got += (got.empty() ? "" : "|") + l;
    EXPECT_EQ(got, c.expectLines);
  }
}

TEST_F(WriterTest, RefusalTemplatesOfTheSysop) {
  Put(NodeFile("OMSELF.ANS"), "@CLS@That is you, @USER@\r\n");
  Keys("zx");  // the display-file reader takes the first key
  MarauderSendOnlineMessage(2);
  ASSERT_EQ(Screens().size(), 2u);
  // The name ends at character 20; the 21st, a blank, shows that nothing follows it.
  EXPECT_EQ(Screens()[1][0].substr(0, 21), "That is you, Bob Two ");
}

}  // namespace
