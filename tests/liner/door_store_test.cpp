// Storing lines where the door directory is not an ordinary one: read-only
// with writable data files, data files shared by two door directories
// through symbolic links, a disk that is full. A line is stored, or the
// caller and the sysop are told that it was not; no file is left short.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "tests/liner/door_e2e.h"
#include "tests/support/ordinary_user.h"

namespace door_e2e {
namespace {

namespace fs = std::filesystem;

std::set<std::string> Entries(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

class DoorStoreTest : public DoorE2ETest {
 protected:
  // Everything open to the ordinary user the door will run as, except the
  // door directory itself, which takes no new files.
  void ReadOnlyDoorDirectory(mode_t dataMode) {
    PrepareDataFiles();
    for (const auto& e : fs::recursive_directory_iterator(root_))
      chmod(e.path().c_str(), e.is_directory() ? 0777 : 0666);
    chmod(root_.c_str(), 0755);
    chmod(Door("vorlin").c_str(), 0755);
    for (const char* f : {"VORLIN.DAT", "VORLIN.USR", "VORLIN.STT"}) chmod(Door(f).c_str(), dataMode);
    chmod(door_.c_str(), 0555);
    inChild_ = [] {
      if (!test_support::BecomeOrdinaryUser()) _exit(125);
    };
  }
  void TearDown() override {
    chmod(door_.c_str(), 0755);
    DoorE2ETest::TearDown();
  }
  // Types a line in the separate editor; the door then says it was not stored.
  void WriteUnstored(const std::string& text) {
    door->Send("y");
    ASSERT_TRUE(door->WaitForText("write your line")) << door->ScreenDump();
    door->Settle(100);
    door->Send(text + "\r");
    ASSERT_TRUE(door->WaitForText("could not be stored")) << door->ScreenDump();
    EXPECT_TRUE(door->ScreenHas("The sysop has been told"));
    door->Send("\r");
    ASSERT_TRUE(door->WaitForText("TOP TEN")) << door->ScreenDump();
    door->Settle(150);
  }
};

TEST_F(DoorStoreTest, AReadOnlyDoorDirectoryStoresInPlace) {
  ReadOnlyDoorDirectory(0666);
  const std::set<std::string> before = Entries(door_);
  StartAtWall();
  WriteSeparate("stored in place");
  Quit();
  auto dat = ReadBytes(Door("VORLIN.DAT"));
  ASSERT_EQ(dat.size(), 1700u);
  EXPECT_EQ(WallText(dat, 20), "stored in place");
  auto usr = ReadBytes(Door("VORLIN.USR"));
  ASSERT_EQ(usr.size(), 64600u);
  EXPECT_EQ(TallyName(usr, 1), "Demo Caller");
  EXPECT_EQ(ReadBytes(Door("VORLIN.STT")), (std::vector<std::uint8_t>{2, 0, 2, 0, 2, 0}));
  EXPECT_EQ(Entries(door_), before);  // no lock file, no temporary file
}

TEST_F(DoorStoreTest, ALineThatCannotBeStoredIsSaidSo) {
  ReadOnlyDoorDirectory(0444);
  const auto datBefore = ReadBytes(Door("VORLIN.DAT"));
  StartAtWall();
  WriteUnstored("never stored");
  EXPECT_TRUE(door->ScreenHas("never stored"));  // the caller still sees it this once
  Quit();
  EXPECT_EQ(ReadBytes(Door("VORLIN.DAT")), datBefore);
  EXPECT_NE(Stderr().find("VORLIN.DAT: the line of Demo Caller was not stored (Permission denied)"),
            std::string::npos)
      << Stderr();
}

// Node 1 waits at its wall while node 2 stores a line and quits; then the
// wall and tally are made unreadable (doors that run as an ordinary user).
// Node 1's line cannot be merged with node 2's: nothing is written, node 2's
// line and count stay, and node 1's caller and the sysop are told.
TEST_F(DoorStoreTest, AWallThatCannotBeReadAgainKeepsTheOtherNodesLine) {
  PrepareDataFiles();
  for (const auto& e : fs::recursive_directory_iterator(root_))
    chmod(e.path().c_str(), e.is_directory() ? 0777 : 0666);
  chmod(root_.c_str(), 0755);
  chmod(Door("vorlin").c_str(), 0755);
  inChild_ = [] {
    if (!test_support::BecomeOrdinaryUser()) _exit(125);
  };
  StartAtWall();
  std::unique_ptr<DoorPty> first = std::move(door);
  Caller("Other Caller");
  Start({"-N2"});
  ASSERT_TRUE(door->WaitForText("TOP TEN")) << door->ScreenDump();
  door->Settle(150);
  WriteSeparate("from node 2");
  Quit();
  const auto datAfterNode2 = ReadBytes(Door("VORLIN.DAT"));
  const auto usrAfterNode2 = ReadBytes(Door("VORLIN.USR"));
  ASSERT_EQ(WallText(datAfterNode2, 20), "from node 2");
  chmod(Door("VORLIN.DAT").c_str(), 0222);
  chmod(Door("VORLIN.USR").c_str(), 0222);

  door = std::move(first);
  WriteUnstored("from node 1");
  Quit();
  EXPECT_EQ(ReadBytes(Door("VORLIN.DAT")), datAfterNode2);
  EXPECT_EQ(ReadBytes(Door("VORLIN.USR")), usrAfterNode2);
  EXPECT_NE(Stderr().find("VORLIN.DAT: the line of Demo Caller was not stored (Permission denied)"),
            std::string::npos)
      << Stderr();
  for (const auto& name : Entries(door_)) EXPECT_EQ(name.find(".TMP"), std::string::npos) << name;
}

// A file-size limit stands for a full disk: a write that does not fit fails
// (EFBIG) like one on a full disk (ENOSPC), and the old file stays whole.
TEST_F(DoorStoreTest, AFullDiskLeavesEveryFileWholeAndTellsTheCaller) {
  struct Case {
    rlim_t limit;
    bool lineStored;  // the wall (1700 bytes) fits, the tally (64600) never does
  };
  for (Case c : {Case{1600, false}, Case{4096, true}}) {
    SCOPED_TRACE(c.limit);
    PrepareDataFiles();
    const auto usrBefore = ReadBytes(Door("VORLIN.USR"));
    inChild_ = [limit = c.limit] {
      rlimit r{limit, limit};
      setrlimit(RLIMIT_FSIZE, &r);
    };
    StartAtWall();
    if (c.lineStored)
      WriteSeparate("fits on the disk");
    else
      WriteUnstored("fits on the disk");
    Quit();
    auto dat = ReadBytes(Door("VORLIN.DAT"));
    ASSERT_EQ(dat.size(), 1700u);
    EXPECT_EQ(WallText(dat, 20), c.lineStored ? "fits on the disk" : "Start Writing!");
    EXPECT_EQ(ReadBytes(Door("VORLIN.USR")), usrBefore);
    EXPECT_EQ(ReadBytes(Door("VORLIN.STT")).size(), 6u);
    EXPECT_EQ(ReadBytes(node_ + "/EXITINFO.BBS").size(), 2363u);
    const std::string why = c.lineStored ? "VORLIN.USR: a line was not counted (File too large)"
                                         : "VORLIN.DAT: the line of Demo Caller was not stored (File too large)";
    EXPECT_NE(Stderr().find(why), std::string::npos) << Stderr();
    for (const auto& name : Entries(door_)) EXPECT_EQ(name.find(".TMP"), std::string::npos) << name;
  }
}

// Two door directories share one wall, tally and statistics through links:
// what one door stores the other shows, and the links stay links.
TEST_F(DoorStoreTest, TwoDoorDirectoriesShareOneWallThroughLinks) {
  const std::string shared = root_ + "/shared", other = root_ + "/door2";
  PrepareDataFiles();
  fs::create_directories(shared);
  fs::create_directories(other);
  for (const char* f : {"vorlin", "VORLIN.ANS", "VOEDIT.ANS", "VORLIN.CFG"}) fs::copy_file(Door(f), other + "/" + f);
  for (const char* f : {"VORLIN.DAT", "VORLIN.USR", "VORLIN.STT"}) {
    fs::rename(Door(f), shared + "/" + f);
    fs::create_symlink("../shared/" + std::string(f), Door(f));
    fs::create_symlink(shared + "/" + f, other + "/" + f);
  }
  StartAtWall();
  WriteSeparate("from the first door");
  Quit();

  const std::string first = door_;
  door_ = other;
  Caller("Other Caller");
  StartAtWall();
  EXPECT_TRUE(door->ScreenHas("from the first door")) << door->ScreenDump();
  WriteSeparate("from the second door");
  Quit();
  door_ = first;

  auto dat = ReadBytes(shared + "/VORLIN.DAT");
  ASSERT_EQ(dat.size(), 1700u);
  EXPECT_EQ(WallText(dat, 19), "from the first door");
  EXPECT_EQ(WallText(dat, 20), "from the second door");
  auto usr = ReadBytes(shared + "/VORLIN.USR");
  EXPECT_EQ(TallyLines(usr, 1) + TallyLines(usr, 2), 2);
  EXPECT_EQ(ReadBytes(shared + "/VORLIN.STT"), (std::vector<std::uint8_t>{3, 0, 3, 0, 3, 0}));
  for (const std::string& dir : {first, other})
    for (const char* f : {"VORLIN.DAT", "VORLIN.USR", "VORLIN.STT"})
      EXPECT_TRUE(fs::is_symlink(dir + "/" + f)) << dir << "/" << f;
}

// A door killed inside the separate editor leaves its screen snapshot; the
// next start on the same node removes it.
TEST_F(DoorStoreTest, TheNextStartRemovesAKilledDoorsSnapshots) {
  auto snapshots = [&] {
    std::vector<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(root_))
      if (e.path().filename().string().rfind("1_VORLIN.G", 0) == 0) found.push_back(e.path().string());
    return found;
  };
  StartAtWall();
  door->Send("y");
  ASSERT_TRUE(door->WaitForText("write your line")) << door->ScreenDump();
  ASSERT_EQ(snapshots().size(), 1u);
  kill(door->Pid(), SIGKILL);
  EXPECT_EQ(door->WaitExit(), -1);
  ASSERT_EQ(snapshots().size(), 1u);  // what kill -9 leaves

  StartAtWall();
  EXPECT_TRUE(snapshots().empty());
  Quit();
}

}  // namespace
}  // namespace door_e2e
