#include "platform/files/file_record.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/files/clock.h"
#include "tests/support/whole_files.h"

namespace {

class FileRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vorlin_files_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    // The trailing slash lets tests append names directly, and dir_ alone serves as the directory
    // case in OpenFailures.
    dir_ = std::string(tmpl) + "/";
    SetFileRetryRule(1, 1);  // sharing refusals at once unless a test says otherwise
  }
  void TearDown() override {
    // Values below 1 bring back the defaults, 60 attempts and 3 ticks; without this the short rule
    // would leak into later tests.
    SetFileRetryRule(0, -1);
    std::system(("chmod -R u+w '" + dir_ + "'; rm -rf '" + dir_ + "'").c_str());
  }
  std::string Put(const std::string& name, const std::string& data) {
    test_support::WriteWholeFile(dir_ + name, data);
    return dir_ + name;
  }
  std::string Get(const std::string& name) { return test_support::ReadWholeFile(dir_ + name); }
  // Asks the host for the exact spelling, without HostPath, so a test can tell which letter case
  // is really on disk.
  bool OnDisk(const std::string& name) { return access((dir_ + name).c_str(), F_OK) == 0; }
  std::string dir_;
};

TEST_F(FileRecordTest, ReadWriteSeekAndSize) {
  FileRecord f;
  ASSERT_TRUE(FileCreate(f, dir_ + "DATA.BIN", 0x42));
  // Mode 42h is access 2 with sharing 40h, and state keeps the access bits alone.
  EXPECT_EQ(f.state, 2);
  EXPECT_EQ(LastFileError, 0);
  ASSERT_TRUE(FileWrite(f, "hello world", 11));
  EXPECT_EQ(FilePos(f), 11u);
  EXPECT_EQ(FileSize(f), 11u);
  ASSERT_TRUE(FileSeek(f, 6));
  EXPECT_EQ(FileSize(f), 11u);  // the position stays
  EXPECT_EQ(FilePos(f), 6u);
  char buf[32] = {};
  std::uint16_t done = 99;
  // Asking for 32 bytes at position 6 of 11 gives 11 - 6 = 5; a short read is a success, and done
  // tells how much arrived.
  ASSERT_TRUE(FileRead(f, buf, 32, done));
  EXPECT_EQ(done, 5);
  EXPECT_STREQ(buf, "world");
  EXPECT_TRUE(FileRead(f, buf, 32, done));  // at the end: nothing, no error
  EXPECT_EQ(done, 0);
  EXPECT_EQ(FileSeekEnd(f), 11u);
  EXPECT_TRUE(FileClose(f));
  EXPECT_EQ(f.state, 0xFF);
  EXPECT_EQ(f.handle, -1);

  // Create empties an existing file, found whatever its case.
  ASSERT_TRUE(FileCreate(f, dir_ + "data.bin", 0x41));
  EXPECT_EQ(f.state, 1);
  FileClose(f);
  EXPECT_EQ(Get("DATA.BIN"), "");
  // The lower-case name must not appear: the create went to the existing DATA.BIN instead of
  // adding a second file.
  EXPECT_FALSE(OnDisk("data.bin"));
}

TEST_F(FileRecordTest, AccessRulesAndCountZero) {
  Put("A.DAT", "abc");
  FileRecord f;
  char buf[4];
  // Starts at a value no read here returns, so the 0 below shows that even an empty read sets it.
  std::uint16_t done = 7;
  EXPECT_TRUE(FileRead(f, buf, 0, done));  // count 0: true even when closed
  EXPECT_EQ(done, 0);
  // One byte is enough to make the closed record matter: error 6, invalid handle.
  EXPECT_FALSE(FileRead(f, buf, 1, done));
  EXPECT_EQ(LastFileError, 6);
  EXPECT_FALSE(FileWrite(f, "x", 1));
  EXPECT_EQ(FilePos(f), 0u);
  EXPECT_EQ(FileSize(f), 0u);

  ASSERT_TRUE(FileOpen(f, dir_ + "A.DAT", 0x41));  // write only
  EXPECT_FALSE(FileRead(f, buf, 1, done));
  EXPECT_EQ(LastFileError, 5);
  EXPECT_EQ(done, 0);
  // Opening neither empties the file nor moves to its end, so this byte replaces the first one and
  // "abc" becomes "Xbc".
  EXPECT_TRUE(FileWrite(f, "X", 1));
  FileClose(f);
  ASSERT_TRUE(FileOpen(f, dir_ + "A.DAT", 0x40));  // read only
  EXPECT_FALSE(FileWrite(f, "Y", 1));
  EXPECT_EQ(LastFileError, 5);
  FileClose(f);
  EXPECT_EQ(Get("A.DAT"), "Xbc");
  EXPECT_TRUE(FileClose(f));  // closing a closed record is harmless
}

TEST_F(FileRecordTest, OpenFailures) {
  FileRecord f;
  // A missing file in an existing directory gives 2, a missing directory gives 3, for opening and
  // creating alike.
  struct {
    std::string name;
    std::uint8_t mode;
    bool create;
    std::uint16_t error;
  } cases[] = {
      {dir_ + "MISSING.DAT", 0x40, false, 2},
      {dir_ + "NODIR/X.DAT", 0x40, false, 3},
      {dir_ + "NODIR/X.DAT", 0x41, true, 3},
      {dir_ + "X.DAT", 0x43, true, 12},  // access 3 does not exist
      {dir_, 0x40, false, 5},            // a directory
      {"", 0x40, false, 2},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(c.create ? FileCreate(f, c.name, c.mode) : FileOpen(f, c.name, c.mode)) << c.name;
    EXPECT_EQ(LastFileError, c.error) << c.name;
    EXPECT_EQ(f.state, 0xFF);
  }
  SetFileRetryRule(0, -1);  // the default rule: a directory is not retried
  EXPECT_FALSE(FileOpen(f, dir_, 0x42));
  EXPECT_EQ(LastFileAttempts, 1);
}

// A file spelt otherwise than asked for is found by an open and by a
// creation, which never makes a second file beside it; each is one attempt.
TEST_F(FileRecordTest, NamesAreFoundWhateverTheirCase) {
  Put("config.ra", "lower");
  FileRecord f;
  char buf[8] = {};
  std::uint16_t done = 0;
  ASSERT_TRUE(FileOpen(f, dir_ + "CONFIG.RA", 0x40));
  EXPECT_EQ(LastFileAttempts, 1);
  ASSERT_TRUE(FileRead(f, buf, 5, done));
  EXPECT_EQ(std::string(buf, done), "lower");
  FileClose(f);
  ASSERT_TRUE(FileCreate(f, dir_ + "Config.Ra", 0x42));
  ASSERT_TRUE(FileWrite(f, "new", 3));
  FileClose(f);
  EXPECT_EQ(Get("config.ra"), "new");
  EXPECT_FALSE(OnDisk("Config.Ra"));
  EXPECT_FALSE(FileOpen(f, dir_ + "NOTHERE.RA", 0x40));
  EXPECT_EQ(LastFileError, 2);
  EXPECT_EQ(LastFileAttempts, 1);
}

TEST_F(FileRecordTest, NamesAreCutTo79) {
  FileRecord f;
  std::string longName(100, 'n');
  EXPECT_TRUE(FileInit(f, longName));
  // The 80-byte field keeps its last byte for the terminator, so 100 characters become 79.
  EXPECT_EQ(std::strlen(f.path), 79u);
  EXPECT_FALSE(FileInit(f, ""));
  EXPECT_EQ(f.state, 0xFF);

  // The open itself uses the whole name: a deep host directory is no reason
  // to create a file with a cut name beside it.
  std::string deep = dir_ + std::string(90, 'd') + "/";
  ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
  ASSERT_TRUE(FileCreate(f, deep + "VORLIN.DAT", 0x42));
  ASSERT_TRUE(FileWrite(f, "x", 1));
  EXPECT_TRUE(FileClose(f));
  EXPECT_EQ(access((deep + "VORLIN.DAT").c_str(), F_OK), 0);
  // This is the name a cut at 79 would give: dir_ has 25 characters, which leaves 54 of the 90
  // d's.
  EXPECT_FALSE(OnDisk(std::string(79 - dir_.size(), 'd')));
  EXPECT_TRUE(FileOpen(f, deep + "vorlin.dat", 0x40));
  EXPECT_TRUE(FileClose(f));
}

TEST_F(FileRecordTest, ReadOnlyFileRefusesWritingAtOnce) {
  Put("RO.DAT", "keep");
  chmod((dir_ + "RO.DAT").c_str(), 0444);
  SetFileRetryRule(0, -1);  // the full rule would take ten seconds if retried
  FileRecord f;
  // Write, read/write, and write with deny all: each asks for write access, which the 0444
  // permissions refuse.
  for (std::uint8_t mode : {0x41, 0x42, 0x11}) {
    EXPECT_FALSE(FileOpen(f, dir_ + "RO.DAT", mode));
    EXPECT_EQ(LastFileError, 5);
    EXPECT_EQ(LastFileAttempts, 1);
  }
  // The other letter case still reaches RO.DAT, so the create is refused instead of making a new
  // file.
  EXPECT_FALSE(FileCreate(f, dir_ + "ro.dat", 0x41));
  EXPECT_EQ(LastFileAttempts, 1);
  EXPECT_TRUE(FileOpen(f, dir_ + "RO.DAT", 0x40));
  FileClose(f);

  // FileErase respects the read-only permission, while DeleteFile removes such a file.
  EXPECT_FALSE(FileErase(dir_ + "RO.DAT"));
  EXPECT_EQ(Get("RO.DAT"), "keep");
  // A file that is already gone counts as erased, with error 0; DeleteFile reports 2 for the same
  // case.
  EXPECT_TRUE(FileErase(dir_ + "NOTTHERE.DAT"));
  EXPECT_EQ(LastFileError, 0);
  Put("GONE.DAT", "x");
  EXPECT_TRUE(FileErase(dir_ + "gone.dat"));
  EXPECT_FALSE(OnDisk("GONE.DAT"));
}

// Sharing as DOS decides it: the first open is held while the second is tried.
TEST_F(FileRecordTest, SharingModesConflictLikeDos) {
  Put("S.DAT", "data");
  // An open is refused when either side's sharing denies the other's access. Held 20h against
  // tried 41h fails, as writing meets deny write; held 31h against tried 41h passes, as deny read
  // does not concern a writer. The order matters for what is checked: 42h then 20h fails because
  // the holder already writes. Sharing 0 refuses even a 40h reader.
  struct {
    std::uint8_t held, tried;
    bool allowed;
  } cases[] = {
      {0x40, 0x40, true},  {0x40, 0x42, true},  {0x42, 0x42, true},  {0x11, 0x40, false},
      {0x40, 0x11, false}, {0x20, 0x40, true},  {0x20, 0x41, false}, {0x42, 0x20, false},
      {0x40, 0x20, true},  {0x20, 0x20, true},  {0x30, 0x40, false}, {0x31, 0x41, true},
      {0x41, 0x30, true},  {0x10, 0x10, false}, {0x00, 0x40, false}, {0x40, 0x22, true},
  };
  for (const auto& c : cases) {
    // Both records live in one process and still conflict, because the locks belong to the open
    // file description, not to the process.
    FileRecord a, b;
    ASSERT_TRUE(FileOpen(a, dir_ + "S.DAT", c.held)) << std::hex << int(c.held);
    EXPECT_EQ(FileOpen(b, dir_ + "S.DAT", c.tried), c.allowed) << std::hex << int(c.held) << " " << int(c.tried);
    if (!c.allowed) {
      EXPECT_EQ(LastFileError, 5);
    }
    FileClose(b);
    FileClose(a);
    EXPECT_TRUE(FileOpen(b, dir_ + "S.DAT", c.tried));  // free again once closed
    FileClose(b);
  }
  // A create never empties a file that another open denies.
  FileRecord holder, creator;
  ASSERT_TRUE(FileOpen(holder, dir_ + "S.DAT", 0x10));
  EXPECT_FALSE(FileCreate(creator, dir_ + "S.DAT", 0x41));
  FileClose(holder);
  EXPECT_EQ(Get("S.DAT"), "data");
}

// Another process holds the file with "deny all": each attempt is refused and
// retried by the rule, and the open succeeds once the holder lets go.
TEST_F(FileRecordTest, CrossProcessDenyAllIsRetried) {
  std::string path = Put("NODE.DAT", "x");
  // The child reports on ready and waits on release; both pipes are made before the fork so that
  // each process has their ends.
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  pid_t pid = fork();
  // The child leaves through _exit, so it never runs the fixture's TearDown, which would delete
  // the directory under the parent.
  if (pid == 0) {
    FileRecord f;
    if (!FileOpen(f, path, 0x12)) _exit(2);
    (void)!write(ready[1], "r", 1);
    char c;
    (void)!read(release[0], &c, 1);  // hold until told
    // Closed before the "c" is sent, so the parent knows the lock is gone once it reads that byte.
    FileClose(f);
    (void)!write(ready[1], "c", 1);
    _exit(0);
  }
  char c;
  // Waiting for the "r" makes sure the lock is held before the first attempt.
  ASSERT_EQ(read(ready[0], &c, 1), 1);

  // The child holds on until told, so all 3 attempts must fail, and one tick between them keeps
  // the test short.
  SetFileRetryRule(3, 1);
  FileRecord f;
  EXPECT_FALSE(FileOpen(f, path, 0x40));
  EXPECT_EQ(LastFileError, 5);
  EXPECT_EQ(LastFileAttempts, 3);
  EXPECT_FALSE(FileErase(path));  // erasing proves nobody holds it
  EXPECT_EQ(LastFileAttempts, 3);

  ASSERT_EQ(write(release[1], "g", 1), 1);
  // Without this wait the open below could still meet the lock and need more than one attempt.
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  EXPECT_TRUE(FileOpen(f, path, 0x40));
  EXPECT_EQ(LastFileAttempts, 1);
  FileClose(f);
  int st;
  waitpid(pid, &st, 0);
  // Status 2 would mean that the child never got the file.
  EXPECT_EQ(WEXITSTATUS(st), 0);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}

TEST_F(FileRecordTest, OpenSucceedsWhenHolderLetsGoDuringRetries) {
  std::string path = Put("BUSY.DAT", "x");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  if (pid == 0) {
    FileRecord f;
    if (!FileOpen(f, path, 0x11)) _exit(2);
    (void)!write(ready[1], "r", 1);
    // Keeps the lock long enough for the parent's first attempt to be refused.
    DelayTicks(3);
    _exit(0);  // the lock goes with the process
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  // A hundred attempts one tick apart outlast the child's three ticks, so the open succeeds before
  // the rule runs out.
  SetFileRetryRule(100, 1);
  FileRecord f;
  EXPECT_TRUE(FileOpen(f, path, 0x42));
  EXPECT_GT(LastFileAttempts, 1);
  FileClose(f);
  waitpid(pid, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
}

TEST_F(FileRecordTest, FindFirstWildcardsAttributesAndCase) {
  Put("VORLIN.A1", "1");
  Put("vorlin.a2", "22");
  Put("Vorlin.ANS", "333");
  Put("README", "r");
  Put(".hidden", "h");
  mkdir((dir_ + "SUB").c_str(), 0755);

  struct {
    const char* pattern;
    std::uint16_t attr;
    const char* found;  // nullptr: no match
  } cases[] = {
      {"VORLIN.A*", 0x27, "VORLIN.A1"},  // the smallest of several
      {"vorlin.a?", 0x27, "VORLIN.A1"},
      {"*.ans", 0x27, "Vorlin.ANS"},
      {"VORLIN.ANS", 0x27, "Vorlin.ANS"},
      {"readme.*", 0x27, "README"},
      {"*.*", 0x21, "README"},
      {"*.*", 0x27, ".hidden"},  // 27h includes hidden files
      {"SUB", 0x27, nullptr},
      {"SUB", 0x37, "SUB"},
      {".HIDDEN", 0x21, nullptr},
      {".HIDDEN", 0x27, ".hidden"},
      {"*.XYZ", 0x27, nullptr},
  };
  for (const auto& c : cases) {
    SearchRecord rec;
    bool found = FindFirst(dir_ + c.pattern, c.attr, rec);
    EXPECT_EQ(found, c.found != nullptr) << c.pattern;
    if (c.found) {
      EXPECT_EQ(rec.name, c.found) << c.pattern;
      EXPECT_EQ(LastDosError, 0);
    } else {
      EXPECT_NE(LastDosError, 0);
      EXPECT_EQ(rec.name, "");
      EXPECT_EQ(rec.size, 0u);
      EXPECT_EQ(rec.date, 0);
    }
  }
  SearchRecord rec;
  ASSERT_TRUE(FindFirst(dir_ + "vorlin.ans", 0x27, rec));
  EXPECT_EQ(rec.size, 3u);
  EXPECT_EQ(rec.attr, 0x20);
  EXPECT_NE(rec.date, 0);
  EXPECT_FALSE(FindFirst(dir_ + "NODIR/*.*", 0x27, rec));
  EXPECT_EQ(LastDosError, 3);

  EXPECT_TRUE(FileExists(dir_ + "readme"));
  EXPECT_FALSE(FileExists(dir_ + "SUB"));
  EXPECT_FALSE(FileExists(dir_ + "NOPE"));
  EXPECT_EQ(LastDosError, 2);
  EXPECT_FALSE(FileExists(dir_ + "NODIR/README"));
  EXPECT_EQ(LastDosError, 3);
  std::string host;
  EXPECT_TRUE(FindFile(dir_ + "vorlin.ans", host));  // the host's spelling, whatever the name's
  EXPECT_EQ(host, dir_ + "Vorlin.ANS");
  EXPECT_TRUE(FindFile(dir_ + "Vorlin.ANS", host));
  EXPECT_EQ(host, dir_ + "Vorlin.ANS");
  EXPECT_FALSE(FindFile(dir_ + "sub", host));
}

// The size an open found stays the open's own: a read right after it needs
// no second look, while FileSize asks again.
TEST_F(FileRecordTest, TheSizeAtOpenIsWhatTheOpenFound) {
  Put("GROW.DAT", "hello");
  FileRecord f, other;
  ASSERT_TRUE(FileOpen(f, dir_ + "grow.dat", 0x40));
  EXPECT_EQ(FileSizeAtOpen(f), 5u);
  ASSERT_TRUE(FileOpen(other, dir_ + "GROW.DAT", 0x41));
  ASSERT_TRUE(FileSeek(other, 5));
  ASSERT_TRUE(FileWrite(other, " world", 6));
  FileClose(other);
  EXPECT_EQ(FileSizeAtOpen(f), 5u);
  EXPECT_EQ(FileSize(f), 11u);
  FileClose(f);
  EXPECT_EQ(FileSizeAtOpen(f), 0u);  // closed
  ASSERT_TRUE(FileCreate(f, dir_ + "GROW.DAT", 0x42));
  EXPECT_EQ(FileSizeAtOpen(f), 0u);  // a creation empties the file
  FileClose(f);
}

TEST_F(FileRecordTest, DeleteFile) {
  Put("Old.Dat", "x");
  DeleteFile(dir_ + "OLD.DAT");
  EXPECT_EQ(LastDosError, 0);
  EXPECT_FALSE(OnDisk("Old.Dat"));
  // The second call finds nothing and says so with error 2.
  DeleteFile(dir_ + "OLD.DAT");
  EXPECT_EQ(LastDosError, 2);
  Put("RO.DAT", "x");
  chmod((dir_ + "RO.DAT").c_str(), 0444);
  DeleteFile(dir_ + "RO.DAT");  // DOS cleared the read-only bit first
  EXPECT_EQ(LastDosError, 0);
  mkdir((dir_ + "SUB").c_str(), 0755);
  DeleteFile(dir_ + "SUB");
  EXPECT_EQ(LastDosError, 5);
}

// Several host errors share one DOS code: EACCES, EPERM and EROFS all become 5, so a caller cannot
// tell them apart afterwards.
TEST(DosErrors, HostErrorsMapToDosCodes) {
  EXPECT_EQ(DosErrorOf(0), 0);
  EXPECT_EQ(DosErrorOf(ENOENT), 2);
  EXPECT_EQ(DosErrorOf(ENOTDIR), 3);
  EXPECT_EQ(DosErrorOf(EACCES), 5);
  EXPECT_EQ(DosErrorOf(EPERM), 5);
  EXPECT_EQ(DosErrorOf(EROFS), 5);
  EXPECT_EQ(DosErrorOf(EBADF), 6);
  EXPECT_EQ(DosErrorOf(EMFILE), 4);
}

}  // namespace
