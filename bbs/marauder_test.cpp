/*
 * Checks the directory setting, the record lookup and the per-node files against real files in the
 * fixture's directories. The directory tests change the process environment and run MarauderInit
 * again after each change, since MarauderDir is only worked out there. The later tests write
 * through the interface and compare the bytes on disk, or put files on disk and read them back.
 */
#include "bbs/marauder.h"

#include "bbs/ra_test_support.h"
#include "platform/files/paths.h"

namespace {

using MarauderTest = RaTest;

// Returns the raw bytes, so the expectations also cover the closing CR LF.
std::string FileText(const std::string& path) {
  std::vector<std::uint8_t> b = ReadFixtureFile(path);
  return std::string(b.begin(), b.end());
}

TEST_F(MarauderTest, DirectoryFromTheSetting) {
  unsetenv("MARAUDER");
  MarauderInit();
  EXPECT_EQ(MarauderDir, ProgramDir());

  struct Case {
    const char* value;
    const char* dir;
  };
  // A /dos/d/ path turns into drive D:, a DOS path keeps its single trailing separator, and a host
  // path without a drive keeps its leading one.
  const Case cases[] = {
      {"/dos/d/bbs", "D:\\BBS\\"},
      {"c:\\mar\\", "C:\\MAR\\"},
      {"/srv/Bbs/", "\\SRV\\BBS\\"},
  };
  for (const Case& c : cases) {
    setenv("MARAUDER", c.value, 1);
    MarauderInit();
    EXPECT_EQ(MarauderDir, c.dir) << c.value;
  }
  // A variable that is set but empty counts as unset.
  setenv("MARAUDER", "", 1);
  MarauderInit();
  EXPECT_EQ(MarauderDir, ProgramDir());
  unsetenv("MARAUDER");
}

// The normaliser upper-cases the directory; the host's lower-case directory
// and file are found all the same, through a drive mapping or without one.
TEST_F(MarauderTest, UpperCasedDirectoryFindsLowerCaseFiles) {
  std::filesystem::create_directories(Root / "mnt" / "bbs");
  ASSERT_TRUE(WriteUserOnMar((Root / "mnt" / "bbs" / "useron.mar").string(), {{"Zed", "Sysops", 0, 0, 0}}));
  MarauderStatusRecord r;

  setenv("VORLIN_DRIVE_D", (Root / "mnt").c_str(), 1);
  setenv("MARAUDER", "/dos/d/bbs", 1);
  MarauderInit();
  ASSERT_TRUE(MarauderNodeStatus(1, r)) << MarauderDir;
  EXPECT_EQ(r.Name(), "Zed");
  unsetenv("VORLIN_DRIVE_D");

  setenv("MARAUDER", (Root / "mnt" / "bbs").c_str(), 1);
  MarauderInit();
  ASSERT_TRUE(MarauderNodeStatus(1, r)) << MarauderDir;
  EXPECT_EQ(r.Group(), "Sysops");
  unsetenv("MARAUDER");
}

TEST_F(MarauderTest, NodeRecordsAndTheirFields) {
  setenv("MARAUDER", Bbs.c_str(), 1);
  MarauderInit();
  // MarauderDir already holds the result, so the variable can go before the lookups.
  unsetenv("MARAUDER");
  MarauderStatusRecord r;
  EXPECT_FALSE(MarauderNodeStatus(1, r)) << "no USERON.MAR";

  std::string name40(40, 'n');
  // The third name has 43 characters and must come back as its first 40.
  ASSERT_TRUE(WriteUserOnMar(BbsFile("USERON.MAR"), {{"Anna", "Elite", 64000, 0, 0},
                                                       {"", "", 0, 0, 0},
                                                       {name40 + "cut", "G", 115200, 0x40, 0xEE}}));
  ASSERT_TRUE(MarauderNodeStatus(1, r));
  EXPECT_EQ(r.Name(), "Anna");
  EXPECT_EQ(r.Group(), "Elite");
  EXPECT_EQ(r.LineRate(), 64000u);
  EXPECT_FALSE(r.DoNotDisturb());
  ASSERT_TRUE(MarauderNodeStatus(2, r)) << "an empty name is still a record";
  EXPECT_EQ(r.Name(), "");
  ASSERT_TRUE(MarauderNodeStatus(3, r));
  EXPECT_EQ(r.Name(), name40);
  EXPECT_EQ(r.LineRate(), 115200u);
  EXPECT_TRUE(r.DoNotDisturb());
  EXPECT_FALSE(MarauderNodeStatus(4, r)) << "beyond the end";
  // The record still held node 3's name before the failed call, so this shows that it was cleared.
  EXPECT_EQ(r.Name(), "");
  EXPECT_FALSE(MarauderNodeStatus(0, r));

  // A short last record is no record.
  std::vector<std::uint8_t> bytes = ReadFixtureFile(BbsFile("USERON.MAR"));
  // Leaves 436 bytes: record 2 ends at 336 and stays readable, while record 3 would need 504.
  bytes.resize(2 * 168 + 100);
  ASSERT_TRUE(WriteFixtureFile(BbsFile("USERON.MAR"), bytes));
  EXPECT_FALSE(MarauderNodeStatus(3, r));
  EXPECT_TRUE(MarauderNodeStatus(2, r));
}

TEST_F(MarauderTest, NodeFilesInTheCurrentDirectory) {
  EXPECT_EQ(MarauderNodeFileName("NODE?.RA", 4), "NODE4.RA");
  EXPECT_EQ(MarauderNodeFileName("SYSDOES", 4), "SYSDOES.4");

  EXPECT_FALSE(MarauderNodeFileExists("SYSDOES", 4));
  EXPECT_EQ(MarauderReadNodeFile("SYSDOES", 4), "");
  MarauderWriteNodeFile("SYSDOES", 4, "Running the mail tosser");
  EXPECT_EQ(FileText(NodeFile("SYSDOES.4")), "Running the mail tosser\r\n");
  EXPECT_TRUE(MarauderNodeFileExists("SYSDOES", 4));
  ASSERT_TRUE(WriteFixtureFile(NodeFile("sysdoes.5"), {'a', '\r', '\n', 'b', '\r', '\n'}));
  EXPECT_EQ(MarauderReadNodeFile("SYSDOES", 5), "a") << "first line, any letter case";
  MarauderDeleteNodeFile("SYSDOES", 4);
  EXPECT_FALSE(std::filesystem::exists(NodeFile("SYSDOES.4")));
  MarauderDeleteNodeFile("SYSDOES", 4);  // deleting a missing file is no error
}

TEST_F(MarauderTest, ActivityPrefixOfFortyCharacters) {
  Session.NodeNumber = 2;
  // The prefix is a global that outlives a test, so it is cleared here and again at the end.
  MarauderActivityPrefix.clear();
  const std::string path = NodeFile("USERDOES.2");
  const std::string title45(45, 't');
  struct Step {
    std::string text, written, prefix;
  };
  // The order matters, as each step inherits the prefix of the one before. The 45-character title
  // is written whole, but only 40 characters are kept as the prefix, which "y" then receives.
  const Step steps[] = {
      {"Alone", "Alone", ""},
      {"Vorlin - Main menu", "Vorlin - Main menu", "Vorlin"},
      {"Looking Who's Online", "Vorlin - Looking Who's Online", "Vorlin"},
      {title45 + " - x", title45 + " - x", std::string(40, 't')},
      {"y", std::string(40, 't') + " - y", std::string(40, 't')},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.text);
    MarauderSetActivity(s.text);
    EXPECT_EQ(FileText(path), s.written + "\r\n");
    EXPECT_EQ(MarauderActivityPrefix, s.prefix);
    EXPECT_EQ(MarauderGetActivity(), s.written);
  }
  MarauderSetActivity("");
  EXPECT_FALSE(std::filesystem::exists(path));
  // Reading the deleted file gives empty text, the same as having no activity.
  EXPECT_EQ(MarauderGetActivity(), "");
  MarauderActivityPrefix.clear();
}

}  // namespace
