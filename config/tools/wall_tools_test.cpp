/*
 * Checks the tools' text and record functions on values built in memory, without the door's files.
 * Tables of inputs and expected results cover the lookup, the escaping and the colour runs.
 * NumberedWall fills the wall for the deletion test, and HostileSnapshot gives both export tests
 * the same awkward content, so the JSON and the page are judged on equal input. The last test
 * changes LC_ALL for the whole process and removes it at its end.
 */
#include "config/tools/wall_tools.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <nlohmann/json.hpp>
#include <string>

#include "config/tools/caller_colour_runs.h"
#include "config/tools/html_escape.h"
#include "config/tools/tool_output.h"

namespace {

// Fills the Run field of the test rows; the lookup test compares rows and never calls it.
int NoRoutine(const ToolArgs&) { return 0; }

TEST(ToolCommandsTest, TheLongestNameThatBeginsTheCommandLineWins) {
  const ToolCommand table[] = {
      {"net", "", "", NoRoutine}, {"net import", "", "", NoRoutine}, {"wall", "", "", NoRoutine}};
  // The expected rows are pointers into the table above, so the test checks which row was found
  // and not merely an equal name. "net export" falls back to "net" with one word used, which
  // leaves "export" to the routine as an argument.
  const struct {
    ToolArgs words;
    const ToolCommand* found;
    std::size_t nameWords;
  } cases[] = {
      {{"net"}, &table[0], 1},           {{"net", "import", "x"}, &table[1], 2}, {{"net", "export"}, &table[0], 1},
      {{"wall", "--codes"}, &table[2], 1}, {{"walls"}, nullptr, 0},             {{"import"}, nullptr, 0},
  };
  for (const auto& c : cases) {
    // Starts at a value no case expects, so a lookup that left it unset when nothing matches would
    // fail the test.
    std::size_t used = 9;
    EXPECT_EQ(FindToolCommand(table, 3, c.words, used), c.found) << c.words[0];
    EXPECT_EQ(used, c.nameWords) << c.words[0];
  }
}

TEST(HtmlEscapeTest, EveryMarkupCharacterBecomesText) {
  // Both sides are std::string because one input holds a zero byte: its length, 9, is given
  // outright, as a plain literal would end at "nul". The zero and the bell each become EF BF BD,
  // the UTF-8 form of U+FFFD, while tab and line feed pass.
  const struct {
    std::string in, out;
  } cases[] = {
      {"plain text", "plain text"},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"\"><img src=x onerror=alert(1)>", "&quot;&gt;&lt;img src=x onerror=alert(1)&gt;"},
      {"' onmouseover='x", "&#39; onmouseover=&#39;x"},
      {"&amp; stays visible", "&amp;amp; stays visible"},
      {"javascript:alert(1)", "javascript:alert(1)"},  // no link is ever made of text
      {"\xE2\x96\x91\xC3\xA9", "\xE2\x96\x91\xC3\xA9"},  // UTF-8 passes whole
      {std::string("nul\0bell\a", 9), "nul\xEF\xBF\xBD" "bell\xEF\xBF\xBD"},
      {"tab\tnewline\n", "tab\tnewline\n"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(HtmlEscape(c.in), c.out) << c.in;
}

// Writes the runs as one string with the attribute in decimal, as in "[12:Red]", so that a failed
// comparison shows all of them at once.
std::string RunsText(const std::vector<ColourRun>& runs) {
  std::string s;
  for (const ColourRun& r : runs) s += "[" + std::to_string(r.Attr) + ":" + r.Text + "]";
  return s;
}

TEST(CallerColourRunsTest, OnlyUpperCaseColourCodesActAndNoControlByteSurvives) {
  // Codes are hexadecimal and the expected attributes decimal: 0C is 12, 1F is 31, 8E is 142. A
  // small x, a small digit letter or a code cut short stays in the text as typed. Two codes in a
  // row leave no empty run, so "@X0C@X0Etwice" gives only the run for 14.
  const struct {
    std::string in;
    std::uint8_t start;
    std::string runs;
  } cases[] = {
      {"plain", 7, "[7:plain]"},
      {"@X0CRed@X0Agreen", 7, "[12:Red][10:green]"},
      {"@X1Fon blue", 3, "[31:on blue]"},
      {"@x0Cnot a code @X0g nor this", 7, "[7:@x0Cnot a code @X0g nor this]"},
      {"cut @X0", 7, "[7:cut @X0]"},
      {"@X0C@X0Etwice", 7, "[14:twice]"},
      {"esc\x1b[2J bell\a del\x7f", 7, "[7:esc?[2J bell? del?]"},
      {"\xB0\xDB", 15, "[15:\xB0\xDB]"},
      {"@X8Eblink", 7, "[142:blink]"},
      {"", 7, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(RunsText(CallerColourRuns(c.in, c.start)), c.runs) << c.in;
  // The two forms differ only in the codes: plain text drops them and typed text keeps them, and
  // both turn the escape byte into "?".
  EXPECT_EQ(CallerPlainText("@X0CRed\x1b"), "Red?");
  EXPECT_EQ(CallerTypedText("@X0CRed\x1b"), "@X0CRed?");
}

// A wall whose entry of number n (1 the newest) reads "line n" by "author n".
void NumberedWall(LinerEntry* wall) {
  for (int n = 1; n <= kWallEntries; ++n) {
    wall[EntryIndexOfNumber(n)].Text = "line " + std::to_string(n);
    wall[EntryIndexOfNumber(n)].Author = "author " + std::to_string(n);
  }
}

TEST(TakeOffWallTest, TheOlderEntriesCloseUpAndTheOldestEndFillsWithEmptyEntries) {
  LinerEntry wall[kWallEntries];
  NumberedWall(wall);
  // The numbers are given out of order on purpose; the entries must come back as 1, 3, 20, newest
  // first.
  std::vector<LinerEntry> taken = TakeOffWall(wall, {3, 1, 20});
  ASSERT_EQ(taken.size(), 3u);
  EXPECT_EQ(taken[0].Text.str(), "line 1");
  EXPECT_EQ(taken[1].Text.str(), "line 3");
  EXPECT_EQ(taken[2].Text.str(), "line 20");
  const char* expected[] = {"line 2", "line 4", "line 5"};
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(wall[EntryIndexOfNumber(n)].Text.str(), expected[n - 1]);
  // Two newer entries, 1 and 3, were taken, so the old entry 19 moves up by two to number 17,
  // author and text together.
  EXPECT_EQ(wall[EntryIndexOfNumber(17)].Text.str(), "line 19");
  EXPECT_EQ(wall[EntryIndexOfNumber(17)].Author.str(), "author 19");
  // Three entries taken leave three empty ones at the oldest end, with the author's name the
  // default wall gives them.
  for (int n = 18; n <= 20; ++n) {
    EXPECT_EQ(wall[EntryIndexOfNumber(n)].Text.str(), "") << n;
    EXPECT_EQ(wall[EntryIndexOfNumber(n)].Author.str(), "Tamrik") << n;
  }
}

TEST(TallyToolsTest, UncountingKeepsTheOrderAndAnAuthorWithoutLinesLeaves) {
  std::vector<UserTally> t(kTallySlots);
  t[0] = {"Anna", 3};
  t[1] = {"bob", 3};
  t[2] = {"Carl", 1};
  UncountLine(t.data(), "ANNA");  // names in upper case; Anna drops below bob
  EXPECT_EQ(t[0].Name.str(), "bob");
  EXPECT_EQ(t[1].Name.str(), "Anna");
  EXPECT_EQ(t[1].Lines, 2);
  // Carl had a single line, so he leaves the table instead of staying with a count of 0, and the
  // used slots fall from 3 to 2.
  UncountLine(t.data(), "carl");
  EXPECT_EQ(TallyUsed(t.data()), 2);
  // An unknown author answers false and must leave the table as it was, which the next check
  // confirms.
  EXPECT_FALSE(UncountLine(t.data(), "nobody"));
  EXPECT_EQ(TallyUsed(t.data()), 2);
  EXPECT_TRUE(RemoveFromTally(t.data(), "BOB"));
  EXPECT_EQ(t[0].Name.str(), "Anna");
  EXPECT_EQ(TallyUsed(t.data()), 1);
  EXPECT_FALSE(RemoveFromTally(t.data(), "bob"));
}

TEST(TwitListTest, EditsKeepCommentsOrderAndLineEnds) {
  // Holds what an edit must not disturb: a comment at the top, an empty line, a comment that
  // contains a listed name, and a name that ends in a blank.
  const std::string dos = "; sysop's twits\r\nJOHN DOE\r\n;john doe stays a comment\r\nJane Roe \r\nMax\r\n";
  EXPECT_EQ(TwitNames(dos), (std::vector<std::string>{"JOHN DOE", "Jane Roe ", "Max"}));
  int removed = 0;
  EXPECT_EQ(TwitListRemoving(dos, "john doe", removed),
            "; sysop's twits\r\n;john doe stays a comment\r\nJane Roe \r\nMax\r\n");
  EXPECT_EQ(removed, 1);
  // The trailing blank is part of the name.
  EXPECT_EQ(TwitListRemoving(dos, "Jane Roe", removed), dos);
  // The count was 1 after the call before, so 0 shows that each call starts it anew.
  EXPECT_EQ(removed, 0);
  EXPECT_EQ(TwitListAdding(dos, "New One"), dos + "New One\r\n");
  EXPECT_EQ(TwitListAdding("a\nb", "c"), "a\nb\nc\n");
  EXPECT_EQ(TwitListAdding("", "c"), "c\r\n");
  // The last line has no line end and differs in case, yet it goes as well.
  EXPECT_EQ(TwitListRemoving("a\nb\nA", "a", removed), "b\n");
  EXPECT_EQ(removed, 2);
}

// Puts markup into the lines, the author and the tally name, and control bytes and code page 437
// characters into the lines, so each route into the exports carries something that must be made
// harmless or converted.
WallSnapshot HostileSnapshot() {
  WallSnapshot snap;
  ResetConfig(snap.Settings);
  DefaultWall(snap.Wall);
  const char* lines[] = {"<script>alert(1)</script>", "\"><img src=x onerror=alert(1)>", "javascript:alert(1)",
                         "@X0Cred \xB0\xB1\xB2\xDB\xFF\x80", "esc\x1b[2J\x07"};
  // Each push makes its line the newest, so the last string of the list becomes entry 1 and the
  // coloured one entry 2; the JSON test finds them at indexes 0 and 1.
  for (const char* l : lines) PushLine(snap.Wall, l, "Mallory <b>");
  snap.Tally[0] = {"<i>Top</i>", 4};
  snap.Counters = {8, 30, 1};
  snap.WallChanged = "2027-01-02T10:00:00Z";
  return snap;
}

TEST(WallExportTest, JsonHoldsTheNewestFirstWithPlainTextAndColourRuns) {
  // The parser throws on malformed JSON, so a broken document fails the test here, before any
  // field is looked at.
  nlohmann::json doc = nlohmann::json::parse(WallAsJson(HostileSnapshot()));
  ASSERT_EQ(doc["wall"].size(), 20u);
  const auto& newest = doc["wall"][0];
  EXPECT_EQ(newest["number"], 1);
  EXPECT_EQ(newest["text"], "esc?[2J?");
  EXPECT_EQ(newest["author"], "Mallory <b>");
  const auto& coloured = doc["wall"][1];
  // The colour code is gone from "text" but kept in "typed". Both hold the line's last six bytes
  // as Unicode: B0, B1, B2 and DB are the shades and the full block, FF the no-break space and 80
  // the capital C with cedilla.
  EXPECT_EQ(coloured["text"], "red \u2591\u2592\u2593\u2588\u00A0\u00C7");
  EXPECT_EQ(coloured["typed"], "@X0Cred \u2591\u2592\u2593\u2588\u00A0\u00C7");
  // The line begins with its colour code, so there is no run before it in the default line colour.
  ASSERT_EQ(coloured["runs"].size(), 1u);
  EXPECT_EQ(coloured["runs"][0]["foreground"], "#FF5555");
  EXPECT_EQ(coloured["runs"][0]["attribute"], 12);
  // Five lines were pushed onto a wall of twenty, so the oldest entry is still empty, and it is
  // exported all the same.
  EXPECT_EQ(doc["wall"][19]["text"], "");
  // One used tally slot gives one row; the list is not filled up to ten.
  EXPECT_EQ(doc["topTen"].size(), 1u);
  EXPECT_EQ(doc["topTen"][0]["author"], "<i>Top</i>");
  EXPECT_EQ(doc["topTen"][0]["shown"], "<i>TOP</i>");  // elite case, as the panel draws it
  EXPECT_EQ(doc["stats"]["writerShare"], 13);
  EXPECT_EQ(doc["changed"]["wall"], "2027-01-02T10:00:00Z");
}

TEST(WallExportTest, ThePageHoldsNoMarkupFromTheFiles) {
  const std::string page = WallAsHtml(HostileSnapshot());
  // "<b>" could only come from the author and "<i>" from the tally name. The words
  // "onerror=alert(1)" may stand on the page as text, so the string looked for ends in a raw ">",
  // which escaping turns into "&gt;". "href" shows that the javascript: line was not made a link.
  for (const char* never : {"<script", "<img", "<b>", "<i>", "\x1b", "\x07", "href", "onerror=alert(1)>"})
    EXPECT_EQ(page.find(never), std::string::npos) << never;
  // The escaped forms must be present too, or an export that simply dropped these lines would
  // pass.
  EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(page.find("Mallory &lt;b&gt;"), std::string::npos);
  // Valid UTF-8 throughout: the JSON library's strict dump would refuse it otherwise.
  EXPECT_NO_THROW(nlohmann::json(page).dump());
}

TEST(ArgumentAsCp437Test, NamesTypedInAUtf8LocaleBecomeTheFilesCharacters) {
  // The locale has to be asked anew at each call for this test to work, as it switches to "C"
  // further down in the same process.
  setenv("LC_ALL", "C.UTF-8", 1);
  std::string out;
  EXPECT_TRUE(ArgumentAsCp437("J\xC3\xA9r\xC3\xB4me", out));
  EXPECT_EQ(out, "J\x82r\x93me");
  EXPECT_FALSE(ArgumentAsCp437("euro \xE2\x82\xAC", out));  // no such character in code page 437
  // C3 opens a two-byte character that never ends, and FF occurs nowhere in UTF-8; both are lost
  // in reading, so the text written back is shorter than the one given.
  EXPECT_FALSE(ArgumentAsCp437("bad \xC3", out));
  EXPECT_FALSE(ArgumentAsCp437("bad \xFF", out));
  setenv("LC_ALL", "C", 1);
  // Outside UTF-8 the bytes are taken as they stand, so a lone 82, malformed a moment ago, is now
  // accepted unchanged.
  EXPECT_TRUE(ArgumentAsCp437("J\x82r", out));
  EXPECT_EQ(out, "J\x82r");
  unsetenv("LC_ALL");
}

}  // namespace
