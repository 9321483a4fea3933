// Taking the fixture base's messages onto the wall: which are taken, what
// becomes of a stranger's text, the tally and statistics, and bad input.
#include "liner/net_import.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bbs/jam_fixture_support.h"
#include "liner/liner_test_fixture.h"
#include "liner/net_settings.h"
#include "liner/net_test_support.h"
#include "liner/stats.h"
#include "liner/tally.h"
#include "liner/wall.h"
#include "platform/runtime/sysop_log.h"
#include "platform/text/record_fields.h"

namespace liner_test {
namespace {

class NetImportTest : public LinerTest {
 protected:
  void SetUp() override {
    LinerTest::SetUp();
    UseTestNetwork(dir_);
    Net.Jam = jam_fixture::CopyTo(File("wall"));
    Net.Packets = dir_;
    DefaultWall(LinerWall);
    std::uint8_t wall[kWallFileSize];
    EncodeWall(LinerWall, wall);
    WriteBytes(File("VORLIN.DAT"), std::vector<std::uint8_t>(wall, wall + kWallFileSize));
    WriteBytes(File("VORLIN.USR"), std::vector<std::uint8_t>(kTallyFileSize, 0));
    WriteBytes(File("VORLIN.STT"), {1, 0, 1, 0, 1, 0});
    Stats = StatsRecord{1, 1, 1};
  }
  void TearDown() override {
    EndTestNetwork();
    LinerTest::TearDown();
  }
  LinerEntry FileWall(int entry) {
    auto bytes = ReadBytes(File("VORLIN.DAT"));
    LinerEntry wall[kWallEntries];
    DecodeWall(bytes.data(), wall);
    return wall[entry - 1];
  }
  std::string Log() { return test_support::ReadWholeFile(File("VORLIN.LOG")); }
};

const char* const kMallory = "x[2J]0;owned @USER @X1Fblue";
const std::string kBob = std::string("longlonglonglonglonglonglonglonglonglonglonglon");

// A stranger's text as the wall gets it, colour codes allowed and not.
TEST(NetImportTextTest, BodyLinesJoinedCleanedAndCut) {
  struct Case {
    const char* text;
    const char* chrs;
    const char* withColours;
    const char* withoutColours;
  };
  const Case cases[] = {
      {"one\rtwo\r--- tear\r * Origin: x (1:2/3)\r", "", "one two", "one two"},
      {"\x01KLUDGE: x\rSEEN-BY: 1/1\rbody\n\nnext\r\n---\r", "", "body next", "body next"},
      {"@X1Fblue\x1B[1m\x07\x7F @USER", "", "@X1Fblue[1m @USER", "blue[1m @USER"},
      {"caf\xC3\xA9 \xE2\x98\xBA \xF0\x9F\x98\x80 \xFF", "UTF-8 4", "caf\x82  ? ", "caf\x82  ? "},
      {"caf\xC3\xA9", "CP437 2", "caf\xC3\xA9", "caf\xC3\xA9"},
      {"12345678901234567890123456789012345678901234567890", "", "12345678901234567890123456789012345678901234567",
       "12345678901234567890123456789012345678901234567"},
      {"--- only a tear\r", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    JamMessage m;
    m.Text = c.text;
    m.Chrs = c.chrs;
    EXPECT_EQ(WallLineOf(m, true), c.withColours);
    EXPECT_EQ(WallLineOf(m, false), c.withoutColours);
  }
  JamMessage m;
  m.Sender = "@X4EEvil\x1B[2J Name of more than thirty-five characters";
  EXPECT_EQ(AuthorOf(m, true), "@X4EEvil[2J Name of more than thirt");
  EXPECT_EQ(AuthorOf(m, false), "Evil[2J Name of more than thirty-fi");
}

TEST_F(NetImportTest, TakesOtherBoardsLinesOnceInTheAreasOrder) {
  Config.AllowColorMacros = 1;
  NetImportReport r;
  EXPECT_TRUE(NetImport(r, 1));
  EXPECT_EQ(r.Problem, "");
  EXPECT_EQ(r.Read, 6);
  EXPECT_EQ(r.Own, 1);    // Alice's, from 21:1/100
  EXPECT_EQ(r.Dupes, 1);  // Juergen's MSGID again
  EXPECT_EQ(r.Added, 4);
  const struct {
    int entry;
    const char* author;
    std::string text;
  } lines[] = {
      // UTF-8 in code page 437: u-umlaut 81h, sharp s E1h; the smiley is
      // code page 437's byte 01h, a control byte, so it goes.
      {17, "J\x81rgen", "Gr\x81\xE1" "e  aus B"},
      {18, "Carol", "first line second line"},
      {19, "Mallory", kMallory},
      {20, "Bob", kBob},
  };
  for (const auto& l : lines) {
    SCOPED_TRACE(l.entry);
    EXPECT_EQ(FileWall(l.entry).Author.view(), l.author);
    EXPECT_EQ(FileWall(l.entry).Text.view(), l.text);
    EXPECT_EQ(LinerWall[l.entry - 1].Text.view(), l.text);  // the wall in memory too
  }
  EXPECT_EQ(FileWall(16).Text.view(), "Start Writing!");  // the default wall moved up
  EXPECT_EQ(FileWall(15).Text.view(), "VORLIN v1.10 By Tamrik [BRAKMORa]!");

  NetImportReport again;
  EXPECT_FALSE(NetImport(again, 1));
  EXPECT_EQ(again.Read, 0);
  EXPECT_EQ(FileWall(20).Text.view(), kBob);
}

TEST_F(NetImportTest, TallyAndStatisticsFollowCountRemote) {
  for (bool count : {true, false}) {
    SCOPED_TRACE(count);
    SetUp();
    Net.CountRemote = count;
    NetImportReport r;
    NetImport(r, 1);
    ASSERT_EQ(r.Added, 4);
    auto usr = ReadBytes(File("VORLIN.USR"));
    UserTally table[kTallySlots];
    DecodeTally(usr.data(), table);
    EXPECT_EQ(TallyUsed(table), count ? 4 : 0);
    auto stt = ReadBytes(File("VORLIN.STT"));
    EXPECT_EQ(GetWord(stt.data() + 2), count ? 5 : 1);
    EXPECT_EQ(Stats.Lines, count ? 5 : 1);
  }
}

TEST_F(NetImportTest, ColourCodesOnlyWhereLocalCallersHaveThemAndTwitsStayOut) {
  Config.AllowColorMacros = 0;
  WriteBytes(File("TWIT.LST"), {'B', 'O', 'B', '\r', '\n'});
  NetImportReport r;
  NetImport(r, 1);
  EXPECT_EQ(r.Twits, 1);
  EXPECT_EQ(r.Added, 3);
  EXPECT_EQ(FileWall(20).Author.view(), "Mallory");
  EXPECT_EQ(FileWall(20).Text.view(), "x[2J]0;owned @USER blue");
}

// The tosser's dupe ring forgot and the state was lost: the same author's
// same text on the wall is not added again.
TEST_F(NetImportTest, ALineStillOnTheWallIsNotAddedAgain) {
  NetImportReport r;
  NetImport(r, 1);
  ASSERT_EQ(r.Added, 4);
  ASSERT_EQ(::unlink(File("VORLIN.NLR").c_str()), 0);
  NetImportReport again;
  EXPECT_FALSE(NetImport(again, 1));
  EXPECT_EQ(again.Dupes, 5);
  EXPECT_EQ(FileWall(20).Text.view(), kBob);
  EXPECT_EQ(FileWall(16).Text.view(), "Start Writing!");
}

TEST_F(NetImportTest, NewMessagesAfterTheLastOneTaken) {
  // The base as it was after four tosses, then whole.
  auto jdx = ReadBytes(Net.Jam + ".jdx");
  WriteBytes(Net.Jam + ".jdx", std::vector<std::uint8_t>(jdx.begin(), jdx.begin() + 32));
  NetImportReport first;
  NetImport(first, 1);
  EXPECT_EQ(first.Added, 3);
  WriteBytes(Net.Jam + ".jdx", jdx);
  NetImportReport second;
  NetImport(second, 1);
  EXPECT_EQ(second.Read, 2);
  EXPECT_EQ(second.Dupes, 1);
  EXPECT_EQ(second.Added, 1);
  EXPECT_EQ(FileWall(19).Author.view(), "Mallory");
  EXPECT_EQ(FileWall(20).Author.view(), "Bob");
}

TEST_F(NetImportTest, BadInputNeverHurtsTheWall) {
  const auto wallBefore = ReadBytes(File("VORLIN.DAT"));
  NetImportReport r;

  // No base yet (the tosser makes it with the first message).
  const std::string jam = Net.Jam;
  Net.Jam = File("none");
  EXPECT_FALSE(NetImport(r, 1));
  EXPECT_NE(r.Problem.find("none.jhr"), std::string::npos);
  Net.Jam = jam;

  // A base header of garbage.
  auto jhr = ReadBytes(jam + ".jhr");
  auto spoilt = jhr;
  spoilt[0] = 'X';
  WriteBytes(jam + ".jhr", spoilt);
  EXPECT_FALSE(NetImport(r, 1));
  EXPECT_NE(r.Problem.find("does not start with a JAM base header"), std::string::npos);
  WriteBytes(jam + ".jhr", jhr);

  // The tosser holds its lock: nothing taken, tried again later.
  int tosser = ::open((jam + ".jhr").c_str(), O_RDWR);
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_len = 1;
  ASSERT_EQ(::fcntl(tosser, F_OFD_SETLK, &fl), 0);
  EXPECT_FALSE(NetImport(r, 1));
  EXPECT_TRUE(r.Busy);
  ::close(tosser);
  EXPECT_EQ(ReadBytes(File("VORLIN.DAT")), wallBefore);

  // No wall file: nothing is taken, so the lines come once it is back.
  ASSERT_EQ(::rename(File("VORLIN.DAT").c_str(), File("DAT.SAVE").c_str()), 0);
  EXPECT_FALSE(NetImport(r, 1));
  EXPECT_NE(r.Problem.find("VORLIN.DAT cannot be read"), std::string::npos);
  ASSERT_EQ(::rename(File("DAT.SAVE").c_str(), File("VORLIN.DAT").c_str()), 0);
  EXPECT_TRUE(NetImport(r, 1));
  EXPECT_EQ(r.Added, 4);

  // Each problem once in the sysop's log.
  const std::string log = Log();
  EXPECT_EQ(log.find("does not start"), log.rfind("does not start")) << log;
  EXPECT_NE(log.find("VORLIN.DAT cannot be read"), std::string::npos) << log;
}

// Two doors (or a door and the mail event) importing at once: the state's
// lock lets one take the messages, the other finds them taken.
TEST_F(NetImportTest, TwoImportsAtOnceTakeEachMessageOnce) {
  pid_t children[2];
  for (pid_t& child : children) {
    child = fork();
    if (child == 0) {
      NetImportReport r;
      NetImport(r, 100);
      _exit(r.Added);
    }
  }
  int added = 0;
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    added += WEXITSTATUS(status);
  }
  EXPECT_EQ(added, 4);
  std::string wall;
  for (int e = 1; e <= kWallEntries; ++e) wall += FileWall(e).Text.str() + "\n";
  EXPECT_EQ(wall.find("first line second line"), wall.rfind("first line second line")) << wall;
  EXPECT_EQ(FileWall(20).Text.view(), kBob);
}

TEST_F(NetImportTest, TheLookReadsOnlyWhenTheIndexChanged) {
  struct stat before {};
  ASSERT_TRUE(NetImportLook());
  ASSERT_EQ(::stat(File("VORLIN.NLR").c_str(), &before), 0);
  EXPECT_FALSE(NetImportLook());
  struct stat after {};
  ASSERT_EQ(::stat(File("VORLIN.NLR").c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);  // not even the state was written again
}

}  // namespace
}  // namespace liner_test
