#include "platform/files/file_lock.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/files/file_record.h"
#include "platform/files/platform_init.h"
#include "tests/support/ordinary_user.h"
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

// Runs `body` in a child process; answers its exit code (-1 after a signal).
int InChild(const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int st = 0;
  waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// Adds 1 to the number in `data`, under its lock, `times` times.
int Increment(const std::string& data, int times) {
  for (int i = 0; i < times; ++i) {
    DataFileLock lock;
    if (!LockDataFile(lock, data)) return 2;
    long v = std::stol("0" + test_support::ReadWholeFile(data));
    if (!ReplaceFileContents(data, std::to_string(v + 1))) return 4;
    UnlockDataFile(lock);
  }
  return 0;
}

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

// Only the temporary files whose writer cannot be running go: a live
// writer's (another node storing right now) stays.
TEST_F(FileLockTest, TemporaryFilesOfDeadWritersAreRemoved) {
  const std::string data = dir_ + "VORLIN.USR";
  ASSERT_TRUE(ReplaceFileContents(data, "old"));
  pid_t reaped = fork();
  if (reaped == 0) _exit(0);
  waitpid(reaped, nullptr, 0);
  pid_t zombie = fork();  // ended, not yet waited for
  if (zombie == 0) _exit(0);
  siginfo_t info{};
  waitid(P_PID, zombie, &info, WEXITED | WNOWAIT);
  const std::string live = std::to_string(getppid());  // started long before these files
  auto makeTemp = [&](const std::string& name, time_t changed) {
    std::string p = dir_ + name;
    FILE* f = std::fopen(p.c_str(), "w");
    std::fclose(f);
    utimbuf t{changed, changed};
    utime(p.c_str(), &t);
  };
  const time_t now = time(nullptr);
  struct Case {
    std::string name;
    time_t changed;
    bool stays;
  } cases[] = {
      {"VORLIN.USR." + std::to_string(reaped) + "-4.TMP", now, false},
      {"VORLIN.USR." + std::to_string(zombie) + "-1.TMP", now, false},
      {"VORLIN.USR." + std::to_string(getpid()) + "-9.TMP", now, false},  // a dead namesake of this process
      {"VORLIN.USR." + live + "-1.TMP", 100, false},  // written before its pid's process started
      {"VORLIN.USR." + live + "-2.TMP", now, true},   // perhaps still being written
      {"VORLIN.USR.BAK", 100, true},                  // not ours
      {"OTHER.DAT." + std::to_string(reaped) + "-4.TMP", now, true},  // another file's
  };
  for (const Case& c : cases) makeTemp(c.name, c.changed);
  RemoveDeadWritersTemps(data);
  for (const Case& c : cases) EXPECT_EQ(access((dir_ + c.name).c_str(), F_OK) == 0, c.stays) << c.name;
  EXPECT_EQ(Get("VORLIN.USR"), "old");
  // A store removes them as well.
  makeTemp(cases[0].name, now);
  ASSERT_TRUE(ReplaceFileContents(data, "new"));
  EXPECT_NE(access((dir_ + cases[0].name).c_str(), F_OK), 0);
  EXPECT_EQ(access((dir_ + cases[4].name).c_str(), F_OK), 0);
  waitpid(zombie, nullptr, 0);
}

// The start clears several files' leftovers with one scan of each directory:
// each file loses its own dead writers' files, wherever a link puts it, and
// the files of a live writer, or of a file not asked for, stay.
TEST_F(FileLockTest, DeadWritersTempsOfSeveralFilesGoInOnePass) {
  pid_t reaped = fork();
  if (reaped == 0) _exit(0);
  waitpid(reaped, nullptr, 0);
  const std::string dead = std::to_string(reaped), live = std::to_string(getppid());
  const std::string other = dir_ + "elsewhere/";
  ASSERT_EQ(mkdir(other.c_str(), 0755), 0);
  ASSERT_TRUE(ReplaceFileContents(other + "VORLIN.USR", "tally"));
  ASSERT_EQ(symlink((other + "VORLIN.USR").c_str(), (dir_ + "VORLIN.USR").c_str()), 0);
  struct Case {
    std::string path;
    bool stays;
  } cases[] = {
      {dir_ + "VORLIN.STT." + dead + "-1.TMP", false},
      {dir_ + "VORLIN.DAT." + dead + "-2.TMP", false},
      {dir_ + "VORLIN.DAT." + live + "-3.TMP", true},     // perhaps still being written
      {other + "VORLIN.USR." + dead + "-4.TMP", false},   // beside the file the link leads to
      {dir_ + "VORLIN.USR." + dead + "-5.TMP", true},     // beside the link: no writer of it makes one
      {dir_ + "VORLIN.CFG." + dead + "-6.TMP", true},     // a file not asked for
      {other + "VORLIN.DAT." + dead + "-7.TMP", true},    // not where that file is
  };
  for (const Case& c : cases) std::fclose(std::fopen(c.path.c_str(), "w"));
  RemoveDeadWritersTemps(std::vector<std::string_view>{dir_ + "VORLIN.STT", dir_ + "VORLIN.DAT", dir_ + "VORLIN.USR"});
  for (const Case& c : cases) EXPECT_EQ(access(c.path.c_str(), F_OK) == 0, c.stays) << c.path;
  EXPECT_EQ(test_support::ReadWholeFile(dir_ + "VORLIN.USR"), "tally");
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

// One file shared by two door directories through symbolic links: the links
// stay links, every update reaches the one file, and the doors on either
// side lock each other out (the lock stands beside the real file).
TEST_F(FileLockTest, SymbolicLinksShareOneFileAndOneLock) {
  for (const char* d : {"shared", "a", "b"}) mkdir((dir_ + d).c_str(), 0755);
  test_support::WriteWholeFile(dir_ + "shared/VORLIN.DAT", "0");
  ASSERT_EQ(symlink("../shared/VORLIN.DAT", (dir_ + "a/VORLIN.DAT").c_str()), 0);
  ASSERT_EQ(symlink((dir_ + "shared/VORLIN.DAT").c_str(), (dir_ + "b/VORLIN.DAT").c_str()), 0);
  // A link to a file not there yet is created where it leads.
  ASSERT_EQ(symlink("../shared/VORLIN.USR", (dir_ + "a/VORLIN.USR").c_str()), 0);
  EXPECT_EQ(CreateNewFile(dir_ + "a/VORLIN.USR", "tally"), CreateOutcome::Created);
  EXPECT_EQ(CreateNewFile(dir_ + "a/VORLIN.USR", "other"), CreateOutcome::Exists);
  EXPECT_EQ(Get("shared/VORLIN.USR"), "tally");

  const int kUpdates = 10;
  std::vector<pid_t> pids;
  for (const char* side : {"a", "b", "a", "b"}) {
    pid_t pid = fork();
    if (pid == 0) _exit(Increment(dir_ + side + "/VORLIN.DAT", kUpdates));
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int st = 0;
    waitpid(pid, &st, 0);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  }
  EXPECT_EQ(Get("shared/VORLIN.DAT"), std::to_string(4 * kUpdates));
  for (const char* link : {"a/VORLIN.DAT", "b/VORLIN.DAT", "a/VORLIN.USR"}) {
    struct stat st;
    ASSERT_EQ(lstat((dir_ + link).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << link;
  }
  EXPECT_EQ(access((dir_ + "a/VORLIN.DAT.LCK").c_str(), F_OK), -1);
  EXPECT_EQ(access((dir_ + "shared/VORLIN.DAT.LCK").c_str(), F_OK), 0);
}

// A directory that takes no new files, with a writable data file: the file
// carries the lock and is overwritten in place. A file that is missing there,
// or not writable, fails and says so.
TEST_F(FileLockTest, ReadOnlyDirectoryWritesInPlace) {
  test_support::WriteWholeFile(dir_ + "VORLIN.DAT", "old contents");
  test_support::WriteWholeFile(dir_ + "VORLIN.STT", "counts");
  chmod((dir_ + "VORLIN.DAT").c_str(), 0666);
  chmod((dir_ + "VORLIN.STT").c_str(), 0444);
  chmod(dir_.c_str(), 0555);
  int code = InChild([&] {
    if (!test_support::BecomeOrdinaryUser()) return 10;
    if (Increment(dir_ + "VORLIN.DAT", 0) != 0) return 11;
    DataFileLock lock;
    if (!LockDataFile(lock, dir_ + "VORLIN.DAT")) return 12;
    if (!ReplaceFileContents(dir_ + "VORLIN.DAT", "new")) return 13;
    UnlockDataFile(lock);
    if (ReplaceFileContents(dir_ + "VORLIN.STT", "x") || LastStoreErrno != EACCES) return 14;
    if (CreateNewFile(dir_ + "VORLIN.USR", "x") != CreateOutcome::Failed || LastStoreErrno != EACCES) return 15;
    return 0;
  });
  chmod(dir_.c_str(), 0755);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Get("VORLIN.DAT"), "new");  // shortened to the new size
  EXPECT_EQ(Get("VORLIN.STT"), "counts");
  EXPECT_EQ(CountEntries(), 2);  // no lock file, no temporary file
}

// A shared directory with the sticky bit lets nobody rename over another
// user's file: a file the door may write is then overwritten in place.
TEST_F(FileLockTest, StickyDirectoryWritesAnotherUsersFileInPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make another user's file";
  test_support::WriteWholeFile(dir_ + "USERDOES.1", "the BBS's line");
  chmod((dir_ + "USERDOES.1").c_str(), 0666);
  chmod(dir_.c_str(), 01777);
  int code = InChild([&] {
    if (!test_support::BecomeOrdinaryUser()) return 10;
    return ReplaceFileContents(dir_ + "USERDOES.1", "the door's line", false) ? 0 : 11;
  });
  chmod(dir_.c_str(), 0755);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Get("USERDOES.1"), "the door's line");
  EXPECT_EQ(CountEntries(), 1);  // no temporary file
}

// A write that does not fit (a file-size limit, a full file system) leaves
// the old file whole and no temporary file behind.
TEST_F(FileLockTest, AFullDiskLeavesTheOldFileWhole) {
  const std::string data = dir_ + "VORLIN.USR";
  const std::string old(3000, 'o');
  test_support::WriteWholeFile(data, old);
  int code = InChild([&] {
    PlatformInit();  // the door's own signal set-up: no death by SIGXFSZ
    rlimit limit{2048, 2048};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
    if (ReplaceFileContents(data, std::string(4000, 'n'))) return 11;
    return LastStoreErrno == EFBIG ? 0 : 12;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Get("VORLIN.USR"), old);
  EXPECT_EQ(CountEntries(), 1);

  // A real full file system, where one can be mounted for the test.
  const std::string mnt = dir_ + "small";
  mkdir(mnt.c_str(), 0755);
  code = InChild([&] {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") != 0)
      return 77;
    const std::string file = mnt + "/VORLIN.USR";
    if (!ReplaceFileContents(file, std::string(30000, 'o'))) return 10;
    test_support::WriteWholeFile(mnt + "/filler", std::string(60000, 'f'));  // whatever fits
    if (ReplaceFileContents(file, std::string(30000, 'n'))) return 11;
    if (LastStoreErrno != ENOSPC) return 12;
    if (test_support::ReadWholeFile(file) != std::string(30000, 'o')) return 13;
    DIR* d = opendir(mnt.c_str());
    int entries = 0;
    while (dirent* e = readdir(d)) entries += e->d_name[0] != '.';
    closedir(d);
    return entries == 2 ? 0 : 14;
  });
  if (code == 77) GTEST_SKIP() << "no tmpfs can be mounted here";
  EXPECT_EQ(code, 0);
}

}  // namespace
