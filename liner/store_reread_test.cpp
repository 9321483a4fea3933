// A store reads its file again under the lock, so that what other nodes
// stored since this door started is kept. When that read fails the file must
// not be written at all: a write from this door's own start-up image would
// drop the other nodes' lines and counts.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "liner/liner_test_fixture.h"
#include "liner/stats.h"
#include "liner/tally.h"
#include "liner/wall.h"
#include "platform/files/file_lock.h"
#include "tests/support/ordinary_user.h"

namespace {

using liner_test::LinerTest;
using liner_test::ReadBytes;
using liner_test::WriteBytes;

std::vector<std::uint8_t> DefaultWallBytes() {
  LinerEntry wall[kWallEntries];
  DefaultWall(wall);
  std::vector<std::uint8_t> bytes(kWallFileSize);
  EncodeWall(wall, bytes.data());
  return bytes;
}

// What node 2 does between this door's start and its store: a whole run that
// stores one line, in a process of its own.
bool OtherNodeStores() {
  pid_t pid = fork();
  if (pid == 0) {
    if (!LoadWall() || !LoadUsers()) _exit(3);
    if (!StoreLine("from node 2", "Other")) _exit(4);
    CountLine("Other");
    _exit(0);
  }
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Codes a child answers with: 0 as expected, other values name the step
// that went wrong.
TEST_F(LinerTest, AStoreWhoseFileCannotBeReadAgainWritesNothing) {
  struct Case {
    const char* what;
    void (*afterOtherNode)(const std::string& dat, const std::string& usr);
    bool written;        // whether the store writes the files
    int reason;          // LastStoreErrno after the wall's store when not written
  } cases[] = {
      {"made write-only", [](const std::string& dat, const std::string& usr) {
         chmod(dat.c_str(), 0200);
         chmod(usr.c_str(), 0200);
       }, false, EACCES},
      {"deleted", [](const std::string& dat, const std::string& usr) {
         ::unlink(dat.c_str());
         ::unlink(usr.c_str());
       }, false, ENOENT},
      // A file cut to another size holds nothing to merge: the store writes
      // its whole image, as it always has.
      {"cut short", [](const std::string& dat, const std::string& usr) {
         truncate(dat.c_str(), 1000);
         truncate(usr.c_str(), 1000);
       }, true, 0},
  };
  chmod(dir_.c_str(), 0777);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dat = File("VORLIN.DAT"), usr = File("VORLIN.USR");
    pid_t pid = fork();
    if (pid == 0) {
      // As an ordinary user, whom file modes bind (the tests may run as root).
      if (!test_support::BecomeOrdinaryUser()) _exit(125);
      WriteBytes(dat, DefaultWallBytes());
      WriteBytes(usr, std::vector<std::uint8_t>(kTallyFileSize, 0));
      if (!LoadWall() || !LoadUsers()) _exit(10);
      if (!OtherNodeStores()) _exit(11);
      std::vector<std::uint8_t> datOld = ReadBytes(dat), usrOld = ReadBytes(usr);
      c.afterOtherNode(dat, usr);
      const bool stored = StoreLine("from node 1", "Me");
      if (stored != c.written) _exit(12);
      if (!stored && LastStoreErrno != c.reason) _exit(13);
      CountLine("Me");
      chmod(dat.c_str(), 0600);
      chmod(usr.c_str(), 0600);
      if (!c.written) {
        // Node 2's line and count are where node 2 left them.
        if (std::filesystem::exists(dat) && ReadBytes(dat) != datOld) _exit(14);
        if (std::filesystem::exists(usr) && ReadBytes(usr) != usrOld) _exit(15);
      } else {
        // Written whole from this door's image: its own line on top of the
        // wall it started with.
        std::vector<std::uint8_t> want = DefaultWallBytes();
        LinerEntry wall[kWallEntries];
        DecodeWall(want.data(), wall);
        PushLine(wall, "from node 1", "Me");
        EncodeWall(wall, want.data());
        if (ReadBytes(dat) != want) _exit(16);
        if (ReadBytes(usr).size() != kTallyFileSize) _exit(17);
      }
      // The screen still shows the line either way.
      if (LinerWall[kWallEntries - 1].Text != "from node 1") _exit(18);
      ReleaseUsers();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 125) GTEST_SKIP() << "cannot become an ordinary user";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::filesystem::remove(File("VORLIN.DAT"));
    std::filesystem::remove(File("VORLIN.USR"));
  }
}

}  // namespace
