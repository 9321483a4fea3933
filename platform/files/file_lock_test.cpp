#include "platform/files/file_lock.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <cstdio>
#include <string>

#include "platform/files/file_record.h"
#include "tests/support/whole_files.h"

namespace {

class FileLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vorlin_lock_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = std::string(tmpl) + "/";
  }
  void TearDown() override {
    SetFileRetryRule(0, -1);
    std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  std::string Get(const std::string& name) { return test_support::ReadWholeFile(dir_ + name); }
  int CountEntries() {
    int n = 0;
    DIR* d = opendir(dir_.c_str());
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') ++n;
    closedir(d);
    return n;
  }
  std::string dir_;
};

// Four processes each add 1 to a counter file 8 times, every update a
// locked read-modify-replace: none is lost, no temporary file stays behind.
TEST_F(FileLockTest, ConcurrentWritersLoseNothing) {
  const std::string data = dir_ + "COUNT.DAT";
  ASSERT_TRUE(ReplaceFileContents(data, "0"));
  const int kProcs = 4, kUpdates = 8;
  pid_t pids[kProcs];
  for (int p = 0; p < kProcs; ++p) {
    pids[p] = fork();
    if (pids[p] == 0) {
      for (int i = 0; i < kUpdates; ++i) {
        DataFileLock lock;
        if (!LockDataFile(lock, data)) _exit(2);
        FILE* f = std::fopen(data.c_str(), "rb");
        long v = -1;
        if (!f || std::fscanf(f, "%ld", &v) != 1) _exit(3);
        std::fclose(f);
        if (!ReplaceFileContents(data, std::to_string(v + 1))) _exit(4);
        UnlockDataFile(lock);
      }
      _exit(0);
    }
  }
  for (pid_t pid : pids) {
    int st = 0;
    waitpid(pid, &st, 0);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  }
  EXPECT_EQ(Get("COUNT.DAT"), std::to_string(kProcs * kUpdates));
  EXPECT_EQ(CountEntries(), 2);  // the data file and its lock file
}

TEST_F(FileLockTest, HeldLockIsRefusedAfterTheRetries) {
  const std::string data = dir_ + "WALL.DAT";
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  pid_t pid = fork();
  if (pid == 0) {
    DataFileLock lock;
    if (!LockDataFile(lock, data)) _exit(2);
    (void)!write(ready[1], "r", 1);
    char c;
    (void)!read(release[0], &c, 1);
    _exit(0);
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  SetFileRetryRule(2, 1);
  DataFileLock lock;
  EXPECT_FALSE(LockDataFile(lock, data));
  EXPECT_EQ(LastFileError, 5);
  EXPECT_EQ(LastFileAttempts, 2);
  EXPECT_EQ(lock.fd, -1);
  ASSERT_EQ(write(release[1], "g", 1), 1);
  waitpid(pid, nullptr, 0);
  EXPECT_TRUE(LockDataFile(lock, data));  // a dead holder's lock is gone
  UnlockDataFile(lock);
  EXPECT_EQ(lock.fd, -1);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}

TEST_F(FileLockTest, StaleTemporaryFilesAreRemoved) {
  const std::string data = dir_ + "VORLIN.USR";
  ASSERT_TRUE(ReplaceFileContents(data, "old"));
  auto makeTemp = [&](const std::string& name, int ageSeconds) {
    std::string p = dir_ + name;
    FILE* f = std::fopen(p.c_str(), "w");
    std::fclose(f);
    utimbuf t{time(nullptr) - ageSeconds, time(nullptr) - ageSeconds};
    utime(p.c_str(), &t);
  };
  makeTemp("VORLIN.USR.123-4.TMP", 120);  // a killed writer's, old
  makeTemp("VORLIN.USR.125-1.TMP", 5);    // perhaps still being written
  makeTemp("VORLIN.USR.BAK", 120);        // not ours
  makeTemp("OTHER.DAT.123-4.TMP", 120);   // another file's
  DataFileLock lock;
  ASSERT_TRUE(LockDataFile(lock, data));
  UnlockDataFile(lock);
  EXPECT_NE(access((dir_ + "VORLIN.USR.123-4.TMP").c_str(), F_OK), 0);
  EXPECT_EQ(access((dir_ + "VORLIN.USR.125-1.TMP").c_str(), F_OK), 0);
  EXPECT_EQ(access((dir_ + "VORLIN.USR.BAK").c_str(), F_OK), 0);
  EXPECT_EQ(access((dir_ + "OTHER.DAT.123-4.TMP").c_str(), F_OK), 0);
  EXPECT_EQ(Get("VORLIN.USR"), "old");
}

TEST_F(FileLockTest, ReplaceKeepsNameCaseAndModeAndFailsCleanly) {
  std::string p = dir_ + "vorlin.dat";
  ASSERT_TRUE(ReplaceFileContents(p, "one"));
  chmod(p.c_str(), 0640);
  ASSERT_TRUE(ReplaceFileContents(dir_ + "VORLIN.DAT", std::string("t\0o", 3)));
  EXPECT_EQ(Get("vorlin.dat"), std::string("t\0o", 3));
  struct stat st;
  ASSERT_EQ(stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(CountEntries(), 1);

  EXPECT_FALSE(ReplaceFileContents(dir_ + "NODIR/X.DAT", "x"));
  EXPECT_EQ(LastFileError, 3);
  EXPECT_FALSE(ReplaceFileContents("", "x"));
}

}  // namespace
