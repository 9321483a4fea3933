#include "platform/files/file_stamp.h"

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

void Write(const std::string& path, const std::string& bytes) {
  int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
}

// Every way the door and the sysop's tools change a data file shows; a file
// left alone reads as unchanged with one stat().
TEST(FileStamp, EveryChangeShowsAndAnUntouchedFileDoesNot) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> change;
    bool changed;
  };
  const Case cases[] = {
      {"nothing", [](const std::string&) {}, false},
      {"written in place, same size", [](const std::string& p) { Write(p, "XXXXXX"); }, true},
      {"replaced by a rename",
       [](const std::string& p) {
         Write(p + ".TMP", "ABCDEF");
         ASSERT_EQ(std::rename((p + ".TMP").c_str(), p.c_str()), 0);
       },
       true},
      {"replaced, then its time set back",
       [](const std::string& p) {
         Write(p + ".TMP", "ABCDEF");
         test_support::AgePath(p + ".TMP");
         ASSERT_EQ(std::rename((p + ".TMP").c_str(), p.c_str()), 0);
       },
       true},
      {"deleted", [](const std::string& p) { ASSERT_EQ(unlink(p.c_str()), 0); }, true},
  };
  for (const Case& c : cases) {
    test_support::ScratchDir scratch("vorlin-fstamp");
    ASSERT_TRUE(scratch.Made());
    const std::string path = scratch.File("VORLIN.STT");
    Write(path, "ABCDEF");
    test_support::AgePath(path);
    const FileStamp stamp = StampFile(path);
    ASSERT_TRUE(stamp.Valid) << c.what;
    c.change(path);
    EXPECT_EQ(FileUnchanged(stamp, path), !c.changed) << c.what;
    EXPECT_FALSE(FileUnchanged(stamp, scratch.File("OTHER.STT"))) << "another name";
  }
}

// A file written in the last seconds is never taken as unchanged: a second
// write within the same step of the file system's clock could leave its
// times as they were.
TEST(FileStamp, ARecentlyWrittenFileIsReadAgain) {
  test_support::ScratchDir scratch("vorlin-fstamp");
  ASSERT_TRUE(scratch.Made());
  const std::string path = scratch.File("VORLIN.DAT");
  Write(path, "ABCDEF");
  const FileStamp stamp = StampFile(path);
  EXPECT_FALSE(stamp.Valid);
  EXPECT_FALSE(FileUnchanged(stamp, path));
  EXPECT_FALSE(StampFile(scratch.File("MISSING.DAT")).Valid);
}

}  // namespace
