/*
 * Runs the stamp against real directories inside a scratch directory. A directory that should get
 * a valid stamp is aged after mkdir, then stamped, changed and compared under the name it was
 * stamped with. One test goes through ways an entry can appear, the other through directories that
 * get no stamp and one replaced by a namesake.
 */
#include "platform/files/directory_stamp.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <string>

#include "tests/support/aged_path.h"
#include "tests/support/scratch_dir.h"

namespace {

void Touch(const std::string& path) {
  int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  close(fd);
}

TEST(DirectoryStamp, ANewEntryAlwaysShows) {
  struct Case {
    const char* what;
    std::function<void(const std::string& dir)> change;
  };
  const Case cases[] = {
      {"nothing", [](const std::string&) {}},
      {"a file created", [](const std::string& dir) { Touch(dir + "/NODE1.RA"); }},
      {"a file renamed in",
       [](const std::string& dir) {
         // Made in the parent of dir, so that the rename alone changes dir.
         Touch(dir + "/../outside.tmp");
         ASSERT_EQ(std::rename((dir + "/../outside.tmp").c_str(), (dir + "/node1.ra").c_str()), 0);
       }},
      {"a file created, then the time set back (as rsync leaves it)",
       [](const std::string& dir) {
         struct stat before {};
         ASSERT_EQ(stat(dir.c_str(), &before), 0);
         Touch(dir + "/NODE1.RA");
         // Puts back the modification time only: utimensat itself moves the change time on, which
         // a caller cannot set, so the difference must show there.
         timespec times[2] = {before.st_atim, before.st_mtim};
         ASSERT_EQ(utimensat(AT_FDCWD, dir.c_str(), times, 0), 0);
       }},
  };
  for (const Case& c : cases) {
    test_support::ScratchDir scratch("vorlin-stamp");
    ASSERT_TRUE(scratch.Made());
    const std::string dir = scratch.File("sema");
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    // Without this the mkdir just above would be too recent and the stamp not valid.
    test_support::AgePath(dir);
    const DirectoryStamp stamp = StampDirectory(dir + "/");
    ASSERT_TRUE(stamp.Valid) << c.what;
    c.change(dir);
    // Only the case that changes nothing may answer true.
    const bool nothing = std::string(c.what) == "nothing";
    EXPECT_EQ(DirectoryUnchanged(stamp, dir + "/"), nothing) << c.what;
    if (nothing) {
      EXPECT_FALSE(DirectoryUnchanged(stamp, scratch.Path() + "/")) << "another directory's stamp";
    }
  }
}

TEST(DirectoryStamp, NoStampOfARecentlyChangedOrMissingDirectory) {
  test_support::ScratchDir scratch("vorlin-stamp");
  ASSERT_TRUE(scratch.Made());
  // Just made: a second change within the clock's step could not be told.
  DirectoryStamp stamp = StampDirectory(scratch.Path());
  EXPECT_FALSE(stamp.Valid);
  EXPECT_FALSE(DirectoryUnchanged(stamp, scratch.Path()));
  EXPECT_FALSE(StampDirectory(scratch.File("missing")).Valid);
  Touch(scratch.File("plain"));
  EXPECT_FALSE(StampDirectory(scratch.File("plain")).Valid) << "not a directory";

  // Named in upper case, found through the host-path mapping; replaced by
  // another directory of the same name, it is not the same one.
  const std::string dir = scratch.File("sema");
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  test_support::AgePath(dir);
  const std::string named = scratch.Path() + "/SEMA/";
  stamp = StampDirectory(named);
  ASSERT_TRUE(stamp.Valid);
  EXPECT_TRUE(DirectoryUnchanged(stamp, named));
  ASSERT_EQ(rename(dir.c_str(), scratch.File("old").c_str()), 0);
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  test_support::AgePath(dir);
  // The new directory is aged like the old one, so a recent change is not what tells them apart.
  EXPECT_FALSE(DirectoryUnchanged(stamp, named));
}

}  // namespace
