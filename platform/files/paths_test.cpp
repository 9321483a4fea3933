/*
 * Checks the path text helpers on literal strings, and HostPath against a real directory tree. The
 * text cases need no files, while HostPathTest builds a temporary tree with mixed-case names
 * before each of its tests and removes it afterwards. Expected host paths are the tree's root plus
 * a relative part, so the mapping below the root is what gets compared. The working directory and
 * VORLIN_DRIVE_C belong to the whole process, so tests that change them put the directory back and
 * unset the variable at their end.
 */
#include "platform/files/paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

struct PathCase {
  const char* in;
  const char* out;
};

TEST(Paths, SeparatorsAndParts) {
  EXPECT_EQ(AddBackslash("/bbs"), "/bbs/");
  EXPECT_EQ(AddBackslash("/bbs/"), "/bbs/");
  EXPECT_EQ(AddBackslash("C:\\BBS\\"), "C:\\BBS\\");  // a "\" counts as a separator
  EXPECT_EQ(AddBackslash(""), "");

  const PathCase dirs[] = {{"FILE.TXT", ""}, {"/bbs/FILE.TXT", "/bbs/"}, {"C:\\BBS\\X", "C:\\BBS\\"}, {"a/b\\c", "a/b\\"}};
  for (const auto& c : dirs) EXPECT_EQ(DirPart(c.in), c.out) << c.in;

  // The name ends at the first dot after the last separator, so ARC.TAR.GZ gives ARC and the dot
  // in A.B is ignored. A trailing separator leaves nothing.
  const PathCase bases[] = {{"C:\\A.B\\FILE.TXT", "FILE"}, {"/a.b/FILE.TXT", "FILE"}, {"FILE", "FILE"},
                            {"/x/ARC.TAR.GZ", "ARC"},       {"/x/", ""}};
  for (const auto& c : bases) EXPECT_EQ(BaseName(c.in), c.out) << c.in;
}

TEST(Paths, Extensions) {
  EXPECT_EQ(DefaultExt("C:\\BBS.DIR\\FILE", "TXT"), "C:\\BBS.DIR\\FILE.TXT");
  EXPECT_EQ(DefaultExt("/bbs.dir/FILE", "TXT"), "/bbs.dir/FILE.TXT");
  EXPECT_EQ(DefaultExt("FILE.DAT", "TXT"), "FILE.DAT");
  EXPECT_EQ(DefaultExt("FILE", ""), "FILE");
  EXPECT_EQ(ForceExt("FILE.DAT", "BAK"), "FILE.BAK");
  EXPECT_EQ(ForceExt("FILE", "BAK"), "FILE.BAK");
  EXPECT_EQ(ForceExt("/a.b/FILE", "BAK"), "/a.b/FILE.BAK");
  // ForceExt adds the dot even for an empty extension, where DefaultExt returns the name as it
  // was.
  EXPECT_EQ(ForceExt("FILE.DAT", ""), "FILE.");
}

TEST(Paths, NormaliseToDosForm) {
  // The drive form needs exactly one letter between separators: in "/dos/cc/x" a second C stands
  // where the "\" must be.
  const PathCase cases[] = {
      {"/dos/c/bbs/file", "C:\\BBS\\FILE"},
      {"c:/bbs/x", "C:\\BBS\\X"},
      {"/dos/b/x", "\\DOS\\B\\X"},  // only drives C to Z
      {"/dos/cc/x", "\\DOS\\CC\\X"},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalisePath(c.in), c.out) << c.in;
}

TEST(Paths, ProgramAndCurrentDirectories) {
  std::string dir = CurrentDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
  std::string exe = ProgramPath();
  ASSERT_FALSE(exe.empty());
  EXPECT_EQ(exe[0], '/');
  // DirPart cuts at 255 characters and ProgramDir does not, so this holds while the program's
  // directory fits that length.
  EXPECT_EQ(ProgramDir(), DirPart(exe));
  EXPECT_EQ(ProgramDir().back(), '/');
}

class HostPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vorlin_paths_XXXXXX";
    // mkdtemp fills in the X's in place, so the template is a writable array and root_ is built
    // after the call.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = std::string(tmpl) + "/";
    mkdir((root_ + "Bbs").c_str(), 0755);
    Touch(root_ + "Bbs/exitinfo.bbs");
    Touch(root_ + "Bbs/Config.RA");
  }
  void TearDown() override { std::system(("rm -rf '" + root_ + "'").c_str()); }
  static void Touch(const std::string& p) {
    if (FILE* f = std::fopen(p.c_str(), "w")) std::fclose(f);
  }
  std::string root_;
};

TEST_F(HostPathTest, FindsNamesWhateverTheirCase) {
  EXPECT_EQ(HostPath(root_ + "BBS/EXITINFO.BBS"), root_ + "Bbs/exitinfo.bbs");
  EXPECT_EQ(HostPath(root_ + "bbs\\config.ra"), root_ + "Bbs/Config.RA");
  EXPECT_EQ(HostPath(root_ + "BBS/"), root_ + "Bbs/");
  // A name that does not exist keeps its spelling, below a found directory too.
  EXPECT_EQ(HostPath(root_ + "BBS/NEW.DAT"), root_ + "Bbs/NEW.DAT");
  // NONE matches nothing, which ends the lookups, so EXITINFO.BBS keeps its case.
  EXPECT_EQ(HostPath(root_ + "NONE/EXITINFO.BBS"), root_ + "NONE/EXITINFO.BBS");
  // The exact name wins over a case-insensitive match.
  Touch(root_ + "Bbs/EXITINFO.BBS");
  // Both spellings now exist side by side, which needs a case-sensitive file system.
  EXPECT_EQ(HostPath(root_ + "Bbs/EXITINFO.BBS"), root_ + "Bbs/EXITINFO.BBS");
  EXPECT_EQ(HostPath(""), "");
}

// Below a directory spelt exactly: the file's own case is still found, a
// missing name keeps its spelling, and doubled or dotted separators come out
// as the component walk writes them.
TEST_F(HostPathTest, NamesBelowAnExactDirectory) {
  mkdir((root_ + "Bbs/Node1").c_str(), 0755);
  const struct {
    std::string in, out;
  } cases[] = {
      {"Bbs/CONFIG.RA", "Bbs/Config.RA"},
      {"Bbs/config.ra", "Bbs/Config.RA"},
      {"Bbs/NEW.DAT", "Bbs/NEW.DAT"},
      {"Bbs/Node1/", "Bbs/Node1/"},
      {"Bbs/node1/", "Bbs/Node1/"},
      {"Bbs/NODE1/EXITINFO.BBS", "Bbs/Node1/EXITINFO.BBS"},
      {"Bbs//EXITINFO.BBS", "Bbs/exitinfo.bbs"},
      {"Bbs/./CONFIG.RA", "Bbs/./Config.RA"},
      {"Bbs/Node1/../CONFIG.RA", "Bbs/Node1/../Config.RA"},
      {"Bbs/exitinfo.bbs/", "Bbs/exitinfo.bbs/"},
  };
  // The doubled slash and the slash after a regular file both reach the component walk: the first
  // comes out single, the second is kept.
  for (const auto& c : cases) EXPECT_EQ(HostPath(root_ + c.in), root_ + c.out) << c.in;

  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir((root_ + "Bbs").c_str()), 0);
  EXPECT_EQ(HostPath("CONFIG.RA"), "Config.RA");
  EXPECT_EQ(HostPath("NEW.DAT"), "NEW.DAT");
  // TearDown deletes the tree, so the process must leave it first.
  ASSERT_EQ(chdir(old), 0);
}

TEST_F(HostPathTest, RelativeNamesAndDrives) {
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(root_.c_str()), 0);
  EXPECT_EQ(HostPath("BBS\\EXITINFO.BBS"), "Bbs/exitinfo.bbs");
  EXPECT_EQ(HostPath("./bbs/config.ra"), "./Bbs/Config.RA");
  ASSERT_EQ(chdir(old), 0);

  unsetenv("VORLIN_DRIVE_C");
  EXPECT_EQ(HostPath("C:\\NOWHERE\\X"), "/NOWHERE/X");  // drive dropped
  setenv("VORLIN_DRIVE_C", root_.c_str(), 1);
  // The drive letter is raised to find VORLIN_DRIVE_C, and one of the two meeting slashes is
  // dropped.
  EXPECT_EQ(HostPath("c:\\BBS\\EXITINFO.BBS"), root_ + "Bbs/exitinfo.bbs");
  std::string noSlash = root_.substr(0, root_.size() - 1);
  setenv("VORLIN_DRIVE_C", noSlash.c_str(), 1);
  // Here neither side has a slash, so one is added between root and "BBS".
  EXPECT_EQ(HostPath("C:BBS\\CONFIG.RA"), root_ + "Bbs/Config.RA");
  unsetenv("VORLIN_DRIVE_C");
}

}  // namespace
