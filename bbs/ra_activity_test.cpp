/*
 * Checks how a node's activity file is named, written, read back and deleted. The fixture tests
 * call SetActivity, then compare the bytes on disk with what GetActivity returns, which lacks the
 * closing CR LF. ActivityPrefix survives from one SetActivity call to the next, so the order of
 * steps matters.
 */
#include "bbs/ra_test_support.h"

namespace {

using ActivityTest = RaTest;

std::string FileText(const std::string& path) {
  std::vector<std::uint8_t> b = ReadFixtureFile(path);
  return std::string(b.begin(), b.end());
}

TEST(NodeFileNameTest, QuestionMarksAndExtension) {
  struct Case {
    const char* base;
    std::uint8_t node;
    const char* expect;
  };
  const Case cases[] = {
      {"USERDOES", 3, "USERDOES.3"},
      {"NODE?.RA", 12, "NODE12.RA"},
      {"SYS??", 7, "SYS77.7"},
      {"BUSY.?", 4, "BUSY.4"},
      {"C:\\SEM.DIR\\BUSY", 2, "C:\\SEM.DIR\\BUSY.2"},  // a dot in the directory is not an extension
      {"sem.d/busy", 9, "sem.d/busy.9"},
      {"X.", 5, "X."},
  };
  for (const Case& c : cases) EXPECT_EQ(NodeFileName(c.base, c.node), c.expect) << c.base;
}

TEST_F(ActivityTest, PrefixRules) {
  const std::string path = BbsFile("USERDOES.1");
  struct Step {
    const char* text;
    const char* written;
    const char* prefixAfter;
  };
  // Text before " - " becomes the prefix, cut to 20 characters; text without a separator gets the
  // stored prefix. The cut prefix ends in a blank, hence two blanks before the last dash.
  const Step steps[] = {
      {"Plain text", "Plain text\r\n", ""},                     // no prefix yet
      {"Vorlin - Main menu", "Vorlin - Main menu\r\n", "Vorlin"},
      {"Writing Online Message to Bob", "Vorlin - Writing Online Message to Bob\r\n", "Vorlin"},
      {"A title much longer than twenty - x", "A title much longer than twenty - x\r\n", "A title much longer "},
      {"y", "A title much longer  - y\r\n", "A title much longer "},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.text);
    SetActivity(s.text);
    EXPECT_EQ(FileText(path), s.written);
    EXPECT_EQ(ActivityPrefix, s.prefixAfter);
    EXPECT_EQ(GetActivity(), std::string(s.written, std::string(s.written).size() - 2));
  }
  SetActivity("");
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(GetActivity(), "");
  SetActivity("");  // deleting a missing file is no error
}

TEST_F(ActivityTest, NodeNumberAndExistingFileInOtherCase) {
  Session.NodeNumber = 7;
  ASSERT_TRUE(WriteFixtureFile(BbsFile("userdoes.7"), {'o', 'l', 'd', '\r', '\n'}));
  EXPECT_EQ(GetActivity(), "old");
  SetActivity("new");
  EXPECT_EQ(FileText(BbsFile("userdoes.7")), "new\r\n");
  EXPECT_FALSE(std::filesystem::exists(BbsFile("USERDOES.7")));
}

TEST_F(ActivityTest, UnwritableDirectoryIsSilent) {
  // A plain file standing where a directory is needed makes the write fail whatever the user's
  // rights.
  ASSERT_TRUE(WriteFixtureFile((Root / "plainfile").string(), {'x'}));
  SemaphoreDir = (Root / "plainfile").string() + "/";  // a directory that cannot exist
  SetActivity("Vorlin - Menu");
  EXPECT_EQ(GetActivity(), "");
  EXPECT_EQ(ActivityPrefix, "Vorlin");
}

}  // namespace
