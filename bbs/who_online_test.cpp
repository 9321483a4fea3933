/*
 * Drives the who's online screen with scripted keys and checks both what it draws and what it
 * leaves behind. The tests queue keys and open the screen through ShowWhoOnline or the WHO macro,
 * then compare the captured screens, one for each key read, row by row. Node files written
 * beforehand supply activities, semaphores and the sysop's templates; the session itself is node
 * 2.
 */
#include "bbs/who_online.h"

#include "bbs/message_test_support.h"
#include "platform/text/strings.h"

namespace {

using namespace message_test;

using WhoTest = MessageTest;

// For an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
// empty.
std::string Trim(const std::string& s) { return s.substr(0, s.find_last_not_of(' ') + 1); }

TEST(WhoRateTest, RateTexts) {
  struct Case {
    std::uint32_t rate;
    const char* text;
  };
  // Only the low 16 bits choose a word: 65536 leaves 0 there and reads as Local, while 130000
  // leaves 64464, not 64000, and so shows its first five digits.
  const Case cases[] = {{0, "Local"},       {64000, "ISDN!"},  {28800, "28800"}, {115200, "11520"},
                        {65536, "Local"},   {130000, "13000"}, {300, "300"}};
  for (const Case& c : cases) EXPECT_EQ(WhoRateText(c.rate), c.text) << c.rate;
}

TEST_F(WhoTest, BuiltInBlocks) {
  WhoInit();
  MarauderSetActivity("Vorlin - Main menu");
  Put(NodeFile("USERDOES.4"), "Reading mail @CLS@\x1b[2J\r\n");
  Put(NodeFile("SYSDOES.3"), "Tossing mail\r\n");
  std::string activity;
  // The activity has to be taken while a key is being read, because closing the screen puts the
  // old one back.
  ScriptedLine::OnKey = [&](char) { activity = MarauderGetActivity(); };
  Keys("\r");
  Write("@WHO@");
  ASSERT_EQ(Screens().size(), 1u);
  const auto& s = Screens()[0];
  // Four characters and 75 rule characters make 79 columns: the fill stops before column 80.
  const std::string rule = "\xCD 1 " + std::string(75, '\xCD');
  EXPECT_EQ(Trim(s[0]), rule);
  // The name is padded to 39 columns, so 8 letters and 31 blanks put the group in column 40.
  EXPECT_EQ(Trim(s[1]), "Anna One" + std::string(31, ' ') + "Elite");
  EXPECT_EQ(Trim(s[2]), "Browsing through the BBS");
  EXPECT_EQ(Trim(s[4]), "Bob Two" + std::string(32, ' ') + "Users");
  EXPECT_EQ(Trim(s[5]), "(R)edraw  (1..6)Send Message to Node") << "the own node shows the keys";
  EXPECT_EQ(ScreenAttr(1, 6), 7) << "restored afterwards";
  EXPECT_EQ(Trim(s[7]), "Waiting For A Dude");
  EXPECT_EQ(Trim(s[8]), "Tossing mail");
  EXPECT_EQ(Trim(s[10]), "Dora Dnd" + std::string(31, ' ') + "Users");
  EXPECT_EQ(Trim(s[11]), "Reading mail @CLS@?[2J") << "another node's activity is shown, not obeyed";
  for (int row = 13; row <= 18; ++row) EXPECT_EQ(Trim(s[row - 1]), "") << "nodes 5 and 6 have no record";
  EXPECT_EQ(activity, "Vorlin - Looking Who's Online");
  EXPECT_EQ(MarauderGetActivity(), "Vorlin - Main menu");
  EXPECT_FALSE(CallRegisteredMacro("WHONAME")) << "the list is gone with the screen";
  EXPECT_EQ(ScreenText(1, 1, 5), "     ") << "the screen before it is back";
}

// A refresh draws again only the blocks whose activity changed; a change of
// name or group alone waits for the next full redraw.
TEST_F(WhoTest, RefreshRedrawsChangedActivitiesOnly) {
  WhoInit();
  ScriptedLine::OnKey = [&](char k) {
    if (k == 'R') {
      Put(NodeFile("USERDOES.1"), "Playing a door\r\n");
      WriteUserOnMar(BbsFile("USERON.MAR"), {{"Anna One", "Elite", 28800, 0, 0},
                                             {"Bob Two", "Users", 0, 0, 0},
                                             {"", "", 0, 0, 0},
                                             {"Dora Renamed", "Users", 64000, 0x40, 0}});
      // Marks the whole screen before the refresh runs, so a block that is not drawn again still
      // shows the marks.
      LocalFillScreen('#', 7);
    }
  };
  Keys("R" "M" "\r");
  ShowWhoOnline();
  ASSERT_EQ(Screens().size(), 3u);
  const auto& refreshed = Screens()[1];
  // The activity is padded to 79 columns only; the mark left in column 80 has to be cut off before
  // trimming.
  EXPECT_EQ(Trim(refreshed[2].substr(0, 79)), "Playing a door");
  EXPECT_EQ(refreshed[4].substr(0, 10), std::string(10, '#')) << "node 2 was not drawn again";
  EXPECT_EQ(refreshed[10].substr(0, 10), std::string(10, '#')) << "a new name alone does not redraw";
  // M clears the slots and their checksums, so unchanged activities are drawn too and the new name
  // appears.
  const auto& full = Screens()[2];
  EXPECT_EQ(Trim(full[10]), "Dora Renamed" + std::string(27, ' ') + "Users");
  EXPECT_EQ(Trim(full[4]), "Bob Two" + std::string(32, ' ') + "Users");
}

TEST_F(WhoTest, SysopScreensAndSemaphoreRules) {
  WhoInit();
  // Each WHOLINE records the cursor for the next slot, which puts nodes 1 to 4 on rows 2 to 5.
  Put(NodeFile("WHOMAIN.ANS"), "@CLS@Who is here\r\n@WHOLINE@\r\n@WHOLINE@\r\n@WHOLINE@\r\n@WHOLINE@\r\n");
  Put(NodeFile("WHONODE.ANS"), "@WHONODE@|@WHONAME@|@WHOGROUP@|@WHOBAUD@|@WHODOES@|@WHO@\r\n");
  Put(BbsFile("SEMAFILE.LST"),
      "; semaphore, name, activity, group, rate\r\n"
      "\r\n"
      "NOPE?.SEM 'x' 'x' 'x' 'x'\r\n"
      "busy?.sem = 'In Event', 'Node @NODE@ tosses mail', 'Sys''op', 'Event!'\r\n");
  Put(NodeFile("BUSY3.SEM"), "");
  Put(NodeFile("BUSY1.SEM"), "");  // node 1 has a caller: no rule applies
  ScriptedLine::Ready = [] { return ScreenText(1, 5, 2) == "4|"; };  // typed once all is drawn
  Keys("\r");
  ShowWhoOnline();
  ASSERT_EQ(Screens().size(), 1u);
  const auto& s = Screens()[0];
  EXPECT_EQ(Trim(s[0]), "Who is here");
  EXPECT_EQ(Trim(s[1]), "1|Anna One|Elite|28800|Browsing through the BBS|") << "a nested WHO does nothing";
  EXPECT_EQ(Trim(s[2]), "2|Bob Two|Users|Local|(R)edraw  (1..6)Send Message to Node|");
  // The question mark became node 3 and the base name was upper-cased to match BUSY3.SEM. NODE
  // expands to the viewer's node, 2; the doubled quote gives one, and the rate is cut to five
  // characters.
  EXPECT_EQ(Trim(s[3]), "3|In Event|Sys'op|Event|Node 2 tosses mail|");
  EXPECT_EQ(Trim(s[4]), "4|Dora Dnd|Users|ISDN!|Browsing through the BBS|");

  std::filesystem::remove(NodeFile("BUSY3.SEM"));
  // Captures add up over runs, so the old ones must go before index 0 can mean the second run.
  ScriptedLine::Screens.clear();
  Keys("\r");
  ShowWhoOnline();
  ASSERT_EQ(Screens().size(), 1u);
  EXPECT_EQ(Trim(Screens()[0][3]), "3|Waiting For A Dude||Wait||");
}

TEST_F(WhoTest, KeysOfTheScreen) {
  WhoInit();
  // 7, 8, 9 and 0 lie outside the node digits 1 to 6, so they only add a capture each; Escape
  // makes the fifth.
  Keys("7890\x1b");
  ShowWhoOnline();
  EXPECT_EQ(Screens().size(), 5u);
  EXPECT_EQ(ScriptedLine::Keys, "") << "Escape leaves";
  for (int n = 1; n <= 9; ++n) EXPECT_FALSE(std::filesystem::exists(Semaphore("NODE" + std::to_string(n) + ".RA")));

  // A digit writes to that node; the screen is drawn again afterwards.
  ScriptedLine::Screens.clear();
  Keys("1Hello Anna/sx");
  ShowWhoOnline();
  EXPECT_EQ(Text(Semaphore("NODE1.RA")), "2\x08Message From Node: 2 User: Bob Two\r\n\r\nHello Anna\r\n");
  EXPECT_TRUE(Shows(Screens()[1], "Write Message to Anna One"));
}

TEST_F(WhoTest, NoStatusFileClosesAtOnce) {
  WhoInit();
  // Without status records no node is counted, so the key loop is never entered, yet the activity
  // and the macros must still be put back.
  std::filesystem::remove(BbsFile("USERON.MAR"));
  MarauderSetActivity("Vorlin - Main menu");
  Keys("\r");
  ShowWhoOnline();
  EXPECT_EQ(ScriptedLine::Keys, "\r") << "no key was waited for";
  EXPECT_EQ(MarauderGetActivity(), "Vorlin - Main menu");
  EXPECT_FALSE(CallRegisteredMacro("WHOLINE"));
}

}  // namespace
