/*
 * Checks the message file format, then the reader and the poll that starts it. Most tests put a
 * file in place for node 2, queue the caller's keys and run the reader, which takes the file,
 * shows it page by page and asks at each prompt. The checks use the screens kept at each key read,
 * the raw bytes sent to the caller and the files left behind. The saved screen comes back when the
 * reader ends, so what it showed can only be seen in kept screens or sampled from a hook.
 */
#include "bbs/message_test_support.h"
#include "platform/files/clock.h"

namespace {

using namespace message_test;

// Input files are built with the program's own formatter; the literal bytes in FormatAndHeaders
// are what pin that format down.
std::string Message(std::uint8_t node, const std::string& name, const std::vector<std::string>& lines) {
  return OnlineMessageText(node, name, lines);
}

// The row that holds `text` on a kept screen, 0 when none does.
int RowOf(const std::vector<std::string>& screen, const std::string& text) {
  for (std::size_t i = 0; i < screen.size(); ++i)
    if (screen[i].find(text) != std::string::npos) return static_cast<int>(i + 1);
  return 0;
}

TEST(MessageFileTest, FormatAndHeaders) {
  EXPECT_EQ(OnlineMessageText(3, "Cy", {"one", "", "two"}),
            "3\x08Message From Node: 3 User: Cy\r\n\r\none\r\n\r\ntwo\r\n");
  // A name with a line end cannot add a header of its own.
  EXPECT_EQ(OnlineMessageText(3, "Cy\r\n4\x08Message From Node: 4 User: Sysop", {"a\x1a"}),
            "3\x08Message From Node: 3 User: Cy??4?Message From Node: 4 User: Sysop\r\n\r\na?\r\n");
  struct Case {
    const char* line;
    bool header;
    int reply;
  };
  // A line is a header when its second character is Ctrl-H, whatever the first one is. Only a
  // digit in front gives a node to reply to, so x is a header with reply node 0, and a two-digit
  // node is no header at all.
  const Case cases[] = {
      {"3\x08Message From Node: 3 User: Cy", true, 3},
      {"12\x08Message From Node: 12 User: Zed", false, 0},  // second character is "2"
      {"0\x08Message", true, 0},
      {"x\x08", true, 0},
      {"\x08", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsMessageHeader(c.line), c.header) << c.line;
    if (c.header) {
      EXPECT_EQ(HeaderReplyNode(c.line), c.reply) << c.line;
    }
  }
  // CR LF, LF, CR and LF CR each end one line, and Ctrl-Z ends the text. The literal is split
  // because the a and f of "after" would otherwise belong to the hex escape.
  EXPECT_EQ(SplitMessageLines("a\r\nb\nc\rd\n\re\x1a" "after"),
            (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  // Lines are cut at 255 characters. A line of exactly 255 followed by its line end must not
  // produce an extra empty line, while the same line with yz behind it continues as a second one.
  std::string exact(255, 'x');
  EXPECT_EQ(SplitMessageLines(exact + "\r\n" + exact + "yz"),
            (std::vector<std::string>{exact, exact, "yz"}));
}

TEST_F(MessageTest, TwoMessagesInOneFile) {
  Put(Semaphore("NODE2.RA"),
      Message(1, "Anna One", {"Hello Bob", "How are you?"}) + Message(3, "Cy Three", {"Second one"}));
  // One Enter answers the prompt before the second header, the other the prompt at the end of the
  // file.
  Keys("\r\r");
  ShowOnlineMessages();

  ASSERT_EQ(Screens().size(), 2u);
  const auto& first = Screens()[0];
  EXPECT_EQ(RowOf(first, "Online Message Received"), 1);
  EXPECT_EQ(first[2].substr(0, 35), "Message From Node: 1 User: Anna One") << "from column 1, no marker";
  EXPECT_EQ(first[4].substr(0, 9), "Hello Bob");
  EXPECT_EQ(first[5].substr(0, 12), "How are you?");
  // The header is on row 3, an empty line on 4 and the text on 5 and 6; the prompt leaves row 7
  // empty and draws its rule on row 8, which is index 7.
  EXPECT_EQ(first[7], std::string(79, char(196)) + " ");
  EXPECT_NE(first[8].find("Enter - Continue  R - Reply"), std::string::npos);
  EXPECT_FALSE(Shows(first, "Second one"));
  EXPECT_FALSE(Shows(first, "MultiChat")) << "CONFIG.RA names no chat program";
  const auto& second = Screens()[1];
  EXPECT_EQ(RowOf(second, "Online Message Received"), 1);
  EXPECT_EQ(second[2].substr(0, 35), "Message From Node: 3 User: Cy Three");
  EXPECT_EQ(second[4].substr(0, 10), "Second one");
  EXPECT_FALSE(Shows(second, "Hello Bob"));
  EXPECT_EQ(ScriptedLine::Sent.find("1\x08"), std::string::npos) << "the marker never reaches the caller";
  EXPECT_FALSE(std::filesystem::exists(Semaphore("NODE2.RA")));
  EXPECT_FALSE(MessageReaderBusy);
}

TEST_F(MessageTest, MessagesWithoutAnswerableHeader) {
  struct Case {
    const char* name;
    std::string file;
    const char* shown;
  };
  // Neither file has a line that counts as a header, so the reply node stays 0 and the whole
  // content is one message. The Ctrl-H after 12 is then ordinary text and shows as a question
  // mark.
  const Case cases[] = {
      {"another program's file", "Line one\r\nLine two\r\n", "Line one"},
      {"a sender on node 12", "12\x08Message From Node: 12 User: Zed\r\n\r\nhi\r\n", "12?Message From Node: 12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedLine::Screens.clear();
    Put(Semaphore("NODE2.RA"), c.file);
    // R is read and ignored, then Enter leaves the prompt: two keys, hence two kept screens.
    Keys("R\r");
    ShowOnlineMessages();
    ASSERT_EQ(Screens().size(), 2u);
    EXPECT_EQ(RowOf(Screens()[0], "Online Message Received"), 1) << "one message, one heading";
    EXPECT_EQ(Screens()[0][2].substr(0, std::string(c.shown).size()), c.shown);
    EXPECT_TRUE(Shows(Screens()[0], "Enter - Continue"));
    EXPECT_FALSE(Shows(Screens()[0], "Reply"));
    EXPECT_FALSE(Shows(Screens()[1], "Write Message")) << "R does nothing without a reply node";
    EXPECT_FALSE(std::filesystem::exists(Semaphore("NODE2.RA")));
  }
  EXPECT_FALSE(std::filesystem::exists(Semaphore("NODE1.RA")));
}

// Other callers' text is shown, never obeyed: screen clears, environment
// references, escape sequences and display codes appear as written; colour
// codes may act.
TEST_F(MessageTest, HostileMessageIsShownLiterally) {
  // The variable really exists, so an expanded reference would show up in the output instead of
  // vanishing as an empty text.
  setenv("VORLIN_SECRET", "s3cr3t", 1);
  Put(Semaphore("NODE2.RA"), Message(1, "@CLS@Evil\x1b[2J", {"@CLS@", "@%VORLIN_SECRET@", "\x1b[2Jgone", "\x0b" "X\x06" "A",
                                                             "@X0Ecolour", "@USER@"}));
  std::uint8_t colourAttr = 0;
  // Sampled while the prompt waits, because the reader restores the old screen afterwards. The
  // text starts on row 5, so the fifth line, the coloured one, is on row 9.
  ScriptedLine::OnKey = [&](char) { colourAttr = ScreenAttr(1, 9); };
  Keys("\r");
  ShowOnlineMessages();
  ASSERT_EQ(Screens().size(), 1u);
  EXPECT_EQ(colourAttr, 0x0E);
  const auto& s = Screens()[0];
  EXPECT_EQ(s[2].substr(0, 40), "Message From Node: 1 User: @CLS@Evil?[2J");
  EXPECT_EQ(s[4].substr(0, 5), "@CLS@");
  EXPECT_EQ(s[5].substr(0, 16), "@%VORLIN_SECRET@");
  EXPECT_EQ(s[6].substr(0, 8), "?[2Jgone");
  EXPECT_EQ(s[7].substr(0, 4), "?X?A");
  EXPECT_EQ(s[8].substr(0, 6), "colour");
  EXPECT_EQ(s[9].substr(0, 6), "@USER@");
  // The raw output is searched too: a control byte could reach the caller's terminal without
  // leaving a trace on the kept screen.
  EXPECT_EQ(ScriptedLine::Sent.find("s3cr3t"), std::string::npos);
  EXPECT_EQ(ScriptedLine::Sent.find('\x0b'), std::string::npos);
  EXPECT_EQ(ScriptedLine::Sent.find('\x06'), std::string::npos);
  unsetenv("VORLIN_SECRET");
}

TEST_F(MessageTest, ReplyGoesBackToTheSender) {
  Session.NodeNumber = 2;
  ActivityPrefix = "Vorlin";
  SetActivity("Vorlin - Reading the wall");
  Put(Semaphore("NODE2.RA"), Message(1, "Anna One", {"Hi Bob"}));
  std::string activityWhileWriting;
  ScriptedLine::OnKey = [&](char c) {
    if (c == 'H') activityWhileWriting = GetActivity();
  };
  // R answers the reader's prompt, the text and /s go to the writer, and x ends the wait on its
  // outcome. No second prompt follows a reply, so no further Enter is needed.
  Keys("RHi Anna/sx");
  ShowOnlineMessages();
  EXPECT_EQ(Text(Semaphore("NODE1.RA")), "2\x08Message From Node: 2 User: Bob Two\r\n\r\nHi Anna\r\n");
  EXPECT_EQ(activityWhileWriting, "Vorlin - Writing Online Message to Anna One");
  EXPECT_EQ(GetActivity(), "Vorlin - Reading the wall");
  EXPECT_FALSE(std::filesystem::exists(Semaphore("NODE2.RA")));
  ASSERT_GE(Screens().size(), 3u);
  // Index 0 is the reader's prompt, kept when R was read.
  const auto& writing = Screens()[1];  // before the first typed key
  EXPECT_NE(writing[0].find("Write Message to Anna One"), std::string::npos);
  EXPECT_EQ(writing[12], std::string(79, char(196)) + " ");
  EXPECT_NE(writing[13].find("(/S=Send /A=Abort)"), std::string::npos);
  const auto& sent = Screens().back();  // the wait after sending
  EXPECT_NE(sent[13].find("Message Send"), std::string::npos);
  EXPECT_EQ(sent[2].substr(0, 8), "Hi Anna/");
}

TEST_F(MessageTest, MultiChatEndsTheReader) {
  WriteCaller();
  ASSERT_TRUE(LoadExitInfo());
  const std::string mark = (Root / "chat-ran").string();
  // The chat command runs through the shell named by COMSPEC; the file it touches is the proof
  // that it ran.
  setenv("COMSPEC", "/bin/sh", 1);
  PutImageString(ConfigImage.data(), ConfigRaField::MultiChat, 80, "touch " + mark);
  Put(Semaphore("NODE2.RA"), Message(1, "Anna One", {"first"}) + Message(3, "Cy Three", {"second"}));
  Keys("M\r");
  ShowOnlineMessages();
  EXPECT_TRUE(std::filesystem::exists(mark));
  ASSERT_GE(Screens().size(), 1u);
  EXPECT_TRUE(Shows(Screens()[0], "Enter - Continue  R - Reply  M - MultiChat"));
  for (const auto& s : Screens()) EXPECT_FALSE(Shows(s, "second")) << "the rest is gone with the file";
  EXPECT_FALSE(std::filesystem::exists(Semaphore("NODE2.RA")));
  EXPECT_EQ(ScriptedLine::Keys, "\r") << "no further prompt read a key";
  // An entry left set would offer MultiChat to other tests, and TwoMessagesInOneFile expects none.
  PutImageString(ConfigImage.data(), ConfigRaField::MultiChat, 80, "");
  unsetenv("COMSPEC");
}

// A long message pauses with the More prompt once the screen is full below
// the heading; the prompt under the message never pauses.
TEST_F(MessageTest, LongMessagePausesAtFullPages) {
  // The hook's lambda captures nothing, so it can only reach static locals. These keep their
  // values between runs of the test and are therefore reset first.
  static int pauses;
  static std::vector<std::string> lastRowAtPause;
  pauses = 0;
  lastRowAtPause.clear();
  Hooks.MorePromptHook = [] {
    ++pauses;
    lastRowAtPause.push_back(ScreenText(1, 23, 10));
    // Starts the next page at zero lines; the hook reads no key, so the single Enter is left for
    // the prompt.
    Session.PageLineCount = 0;
  };
  std::vector<std::string> lines;
  for (int i = 1; i <= 30; ++i) lines.push_back("line " + std::to_string(i));
  Put(Semaphore("NODE2.RA"), Message(1, "Anna One", lines));
  Keys("\r");
  ShowOnlineMessages();
  // The count starts at 2 for the heading; the header, the empty line and 19 text lines bring it
  // to 23, where the pause comes. The remaining 11 lines fit on the next page.
  EXPECT_EQ(pauses, 1);
  ASSERT_EQ(lastRowAtPause.size(), 1u);
  EXPECT_EQ(lastRowAtPause[0], "line 19   ") << "heading, header, empty line, then 19 lines fill the page";
  ASSERT_EQ(Screens().size(), 1u);
  EXPECT_TRUE(Shows(Screens()[0], "line 30"));
  EXPECT_TRUE(Shows(Screens()[0], "Enter - Continue"));
}

TEST_F(MessageTest, EmptyOrUnreadableFileIsDeletedWithoutShowing) {
  Put(Semaphore("NODE2.RA"), "");
  // An empty file is taken successfully but has nothing to show, so the reader returns before it
  // saves the screen or sets its busy flag.
  ShowOnlineMessages();
  EXPECT_FALSE(std::filesystem::exists(Semaphore("NODE2.RA")));
  EXPECT_TRUE(Screens().empty());
  EXPECT_EQ(ScriptedLine::Sent, "");
  // Root can read a file whatever its permission bits say, so the unreadable case cannot be set up
  // for that user.
  if (geteuid() != 0) {
    Put(Semaphore("NODE2.RA"), "text\r\n");
    std::filesystem::permissions(Semaphore("NODE2.RA"), std::filesystem::perms::none);
    ShowOnlineMessages();
    // Deleting needs rights on the directory, not on the file, so an unreadable file can still be
    // removed.
    EXPECT_FALSE(std::filesystem::exists(Semaphore("NODE2.RA")));
    EXPECT_EQ(ScriptedLine::Sent, "");
  }
}

TEST_F(MessageTest, PollLooksEveryHalfSecondAndNotWhileReading) {
  // The caller's Enter for the prompt arrives once the key check found none.
  Hooks.IdleHook = [] {
    ScriptedLine::Keys.assign(1, '\r');
    CheckOnlineMessages();
  };
  Put(Semaphore("NODE2.RA"), Message(1, "Anna One", {"poll"}));
  // 3 ticks are within the limit of 9, so the poll does not look and asks to be woken in 10 - 3 =
  // 7 ticks.
  LastMessageLook = Ticks() - 3;
  Hooks.IdleHook();
  EXPECT_TRUE(std::filesystem::exists(Semaphore("NODE2.RA"))) << "looked less than 10 ticks ago";
  EXPECT_LE(WakeDueTicks(), 7u) << "the next look is due";
  MessageReaderBusy = true;
  // 10 ticks would be enough for a look, so only the busy flag can hold it back here.
  LastMessageLook = Ticks() - 10;
  Hooks.IdleHook();
  EXPECT_TRUE(std::filesystem::exists(Semaphore("NODE2.RA"))) << "the reader is running";
  MessageReaderBusy = false;
  LastMessageLook = Ticks() - 10;
  ScriptedLine::Keys.clear();
  KeyPressed();  // no key waits: the idle hook runs
  EXPECT_FALSE(std::filesystem::exists(Semaphore("NODE2.RA")));
  ASSERT_EQ(Screens().size(), 1u);
  EXPECT_TRUE(Shows(Screens()[0], "poll"));

  // The reader waits for the caller's key, which forgets what the poll asked
  // before it.
  Put(Semaphore("NODE2.RA"), Message(1, "Anna One", {"again"}));
  LastMessageLook = Ticks() - 10;
  // With no key queued the reader's wait runs the idle hook, which supplies the Enter and calls
  // the poll again from inside the reader. That inner call returns at the busy flag, having asked
  // for no timed work.
  ScriptedLine::Keys.clear();
  CheckOnlineMessages();
  ASSERT_EQ(Screens().size(), 2u);
  // This holds only because the poll repeats its request for 10 ticks after the reader has
  // returned.
  EXPECT_LE(WakeDueTicks(), 10u) << "the next look is asked for after the reader";
}

// In a directory nobody has changed for a while the poll answers from the
// directory's times; a message file that arrives, in any letter case, is
// still found at the next look.
TEST_F(MessageTest, PollInAnUnchangedDirectoryStillFindsANewMessage) {
  const auto lookNow = [] {
    // Moves the last look back past the 9-tick limit, so that each call looks at once instead of
    // waiting.
    LastMessageLook = Ticks() - 10;
    CheckOnlineMessages();
  };
  std::filesystem::last_write_time(Bbs, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  // The first look finds nothing and keeps the directory's stamp and the path; the second can then
  // answer from that stamp.
  lookNow();
  lookNow();
  EXPECT_TRUE(Screens().empty());
  // Creating the file changes the directory's time, so the kept stamp no longer matches and the
  // poll searches by name again.
  Put(Semaphore("node2.ra"), Message(1, "Anna One", {"arrived later"}));
  Keys("\r");
  lookNow();
  EXPECT_FALSE(std::filesystem::exists(Semaphore("node2.ra")));
  ASSERT_EQ(Screens().size(), 1u);
  EXPECT_TRUE(Shows(Screens()[0], "arrived later"));
}

}  // namespace
