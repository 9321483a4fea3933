// Several door processes storing into one door directory at once: nothing is
// lost, and a process killed while storing never leaves a broken file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "kernel/input.h"
#include "platform/files/file_record.h"
#include "liner/liner_test_fixture.h"
#include "liner/stats.h"
#include "liner/tally.h"
#include "liner/wall.h"

using liner_test::LinerTest;
using liner_test::ReadBytes;
using liner_test::WriteBytes;

namespace {

// What a door does for each stored line, in a process of its own: the same
// StoreLine, CountLine and SaveStats the door runs, on the door's files.
[[noreturn]] void StoringProcess(int child, int lines) {
  if (!LoadStats() || !LoadWall() || !LoadUsers()) _exit(3);
  CountCall();
  std::string author = "Writer " + std::to_string(child);
  for (int i = 0; lines < 0 || i < lines; ++i) {
    StoreLine("c" + std::to_string(child) + "-" + std::to_string(i), author);
    CountLine(author);
    ++LinesThisCall;
    CountStoredLine();
    if (lines < 0) SaveStats();  // a run that never ends still writes its counts
  }
  SaveStats();
  _exit(0);
}

class StoreConcurrencyTest : public LinerTest {
 protected:
  void SetUp() override {
    LinerTest::SetUp();
    LinerEntry wall[kWallEntries];
    DefaultWall(wall);
    std::vector<std::uint8_t> dat(kWallFileSize);
    EncodeWall(wall, dat.data());
    WriteBytes(File("VORLIN.DAT"), dat);
    WriteBytes(File("VORLIN.USR"), std::vector<std::uint8_t>(kTallyFileSize, 0));
    WriteBytes(File("VORLIN.STT"), {1, 0, 1, 0, 1, 0});
  }
};

TEST_F(StoreConcurrencyTest, SixteenDoorsStoringFiftyLinesEachLoseNothing) {
  constexpr int kDoors = 16, kLines = 50;
  std::vector<pid_t> pids;
  for (int c = 0; c < kDoors; ++c) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) StoringProcess(c, kLines);
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  // The wall: the newest 20 lines. Of each door's lines, those on the wall are
  // its newest ones, in the order it stored them.
  auto dat = ReadBytes(File("VORLIN.DAT"));
  ASSERT_EQ(dat.size(), kWallFileSize);
  LinerEntry wall[kWallEntries];
  DecodeWall(dat.data(), wall);
  std::map<int, std::vector<int>> onWall;
  for (const auto& e : wall) {
    int child = -1, line = -1;
    ASSERT_EQ(std::sscanf(e.Text.str().c_str(), "c%d-%d", &child, &line), 2) << e.Text.str();
    EXPECT_EQ(e.Author.str(), "Writer " + std::to_string(child));
    onWall[child].push_back(line);
  }
  for (const auto& [child, lines] : onWall)
    for (std::size_t i = 0; i < lines.size(); ++i)
      EXPECT_EQ(lines[i], kLines - static_cast<int>(lines.size()) + static_cast<int>(i)) << "door " << child;

  auto usr = ReadBytes(File("VORLIN.USR"));
  ASSERT_EQ(usr.size(), kTallyFileSize);
  std::vector<UserTally> table(kTallySlots);
  DecodeTally(usr.data(), table.data());
  ASSERT_EQ(TallyUsed(table.data()), kDoors);
  int total = 0;
  for (int i = 0; i < kDoors; ++i) {
    EXPECT_EQ(table[i].Lines, kLines) << table[i].Name.str();
    total += table[i].Lines;
  }
  EXPECT_EQ(total, kDoors * kLines);

  EXPECT_EQ(ReadBytes(File("VORLIN.STT")),
            (std::vector<std::uint8_t>{1 + kDoors, 0, (1 + kDoors * kLines) & 0xFF, (1 + kDoors * kLines) >> 8,
                                       1 + kDoors, 0}));
}

TEST_F(StoreConcurrencyTest, ADoorKilledWhileStoringLeavesCompleteFiles) {
  std::mt19937 random(20240613);
  std::uniform_int_distribution<int> microseconds(0, 30000);
  for (int round = 0; round < 40; ++round) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) StoringProcess(round, -1);
    usleep(static_cast<useconds_t>(microseconds(random)));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_EQ(ReadBytes(File("VORLIN.DAT")).size(), kWallFileSize) << "round " << round;
    ASSERT_EQ(ReadBytes(File("VORLIN.USR")).size(), kTallyFileSize) << "round " << round;
    ASSERT_EQ(ReadBytes(File("VORLIN.STT")).size(), kStatsFileSize) << "round " << round;
  }
  // What the killed doors left is still a wall, a tally and counters a door loads.
  EXPECT_TRUE(LoadWall());
  EXPECT_TRUE(LoadStats());
  ASSERT_TRUE(LoadUsers());
  int used = TallyUsed(UserTable);
  for (int i = 1; i < used; ++i) EXPECT_GE(UserTable[i - 1].Lines, UserTable[i].Lines);
  ReleaseUsers();
}

// Doors starting together on a door directory without data files: each one
// either creates a complete file or reads the one another door created; none
// stops with "cannot be opened or created" (exit code 10).
TEST_F(LinerTest, ThirtyTwoFirstStartsAtOnceAllSucceed) {
  constexpr int kDoors = 32, kRounds = 3;
  for (int round = 0; round < kRounds; ++round) {
    for (const char* f : {"VORLIN.DAT", "VORLIN.USR", "VORLIN.STT"}) std::filesystem::remove(File(f));
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> pids;
    for (int c = 0; c < kDoors; ++c) {
      pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        close(gate[1]);
        char go;
        (void)!read(gate[0], &go, 1);  // all start at the same moment
        PushBackKey(13);               // the first start's Press-Enter prompt
        SetFileRetryRule(200, 1);      // a tick between tries: many doors queue for the lock
        if (!LoadStats()) _exit(11);
        if (!LoadWall()) _exit(12);
        _exit(LoadUsers() ? 0 : 10);
      }
      pids.push_back(pid);
    }
    close(gate[0]);
    close(gate[1]);
    for (pid_t pid : pids) {
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFEXITED(status)) << "round " << round;
      EXPECT_EQ(WEXITSTATUS(status), 0) << "round " << round;
    }
    EXPECT_EQ(ReadBytes(File("VORLIN.DAT")).size(), kWallFileSize);
    EXPECT_EQ(ReadBytes(File("VORLIN.USR")).size(), kTallyFileSize);
    EXPECT_EQ(ReadBytes(File("VORLIN.STT")), (std::vector<std::uint8_t>{1, 0, 1, 0, 1, 0}));
    if (HasFailure()) break;
  }
}

}  // namespace
