/*
 * Runs real child processes through both shell entry points and checks the outcome code, the
 * arguments passed and where the output lands. The fixture puts a plain file in place of the
 * terminal, so a test can read back what a visible child wrote. COMSPEC is cleared before and
 * after each test, which makes /bin/sh the default; tests that need another interpreter point it
 * at a file in the scratch directory.
 */
#include "platform/shell/shell.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "platform/console/local_screen.h"
#include "tests/support/scratch_dir.h"

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// A scratch directory with a file standing in for the sysop's terminal.
class ShellRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.Made());
    dir = scratch_.Path();
    terminal = dir + "/terminal";
    // Run opens the terminal without O_CREAT, so the file has to exist beforehand.
    std::ofstream(terminal).close();
    ShellSetTerminalPath(terminal);
    unsetenv("COMSPEC");
  }
  void TearDown() override {
    ShellSetTerminalPath("/dev/tty");
    unsetenv("COMSPEC");
  }
  // An interpreter that writes the number of its arguments and each one on a line.
  std::string ArgumentRecorder() {
    std::string path = dir + "/interp";
    // The ">" truncates args, so the file describes the latest run only.
    std::ofstream(path) << "#!/bin/sh\n{ echo $#; for a in \"$@\"; do echo \"$a\"; done; } > " << dir << "/args\n";
    chmod(path.c_str(), 0755);
    return path;
  }
  test_support::ScratchDir scratch_{"vorlin-shell"};
  std::string dir, terminal;
};

TEST_F(ShellRun, OutcomeIsTerminationTypeAndExitCode) {
  // "exit 300" arrives as 44, since only the low eight bits of an exit code reach the parent.
  const struct { const char* command; std::uint16_t outcome; } cases[] = {
      {"exit 0", 0x0000},
      {"exit 7", 0x0007},
      {"exit 300", 300 & 0xFF},
      {"kill -TERM $$", 0x0100 | 15},  // ended by a signal: type 1, the signal number
      {"kill -PIPE $$", 0x0100 | 13},  // the child starts with default signal actions
  };
  for (auto c : cases) {
    EXPECT_EQ(ShellSwapped(c.command, false), c.outcome) << c.command;
    EXPECT_EQ(ShellDirect(c.command), c.outcome) << c.command;
  }
}

TEST_F(ShellRun, ProgramThatCannotStart) {
  setenv("COMSPEC", (dir + "/missing").c_str(), 1);
  EXPECT_EQ(ShellSwapped("exit 0", true), 0x0302);  // file not found
  EXPECT_EQ(ShellDirect("exit 0"), 0x0102);
  std::string plain = dir + "/plain";
  std::ofstream(plain) << "not a program\n";
  // Without an execute bit the spawn fails with EACCES, DOS error 5, whatever the file contains.
  chmod(plain.c_str(), 0644);
  setenv("COMSPEC", plain.c_str(), 1);
  EXPECT_EQ(ShellSwapped("exit 0", true), 0x0305);  // access denied
  EXPECT_EQ(ShellDirect(""), 0x0105);
}

TEST_F(ShellRun, VisibleOutputGoesToTheTerminalAfterTheSwapMessage) {
  EXPECT_EQ(ShellSwapped("echo seen; echo also >&2", true), 0);
  EXPECT_TRUE(std::regex_match(ShellSwapMessage(), std::regex("Swapped [0-9]+ Bytes to EMS\r\n")));
  EXPECT_EQ(Slurp(terminal), ShellSwapMessage() + "seen\nalso\n");
}

TEST_F(ShellRun, SilentModeDiscardsOutputAndKeepsTheCursor) {
  // Row 25 is the case in which ShellSwapped moves the cursor for the run, so this checks the way
  // back.
  LocalGotoXY(10, 25);
  EXPECT_EQ(ShellSwapped("echo hidden; echo hidden >&2", false), 0);
  EXPECT_EQ(Slurp(terminal), "");
  std::uint8_t col = 0, row = 0;
  LocalWhereXY(col, row);
  EXPECT_EQ(col, 10);
  EXPECT_EQ(row, 25);
}

TEST_F(ShellRun, DirectRunHasNoSwapMessage) {
  EXPECT_EQ(ShellDirect("echo plain"), 0);
  EXPECT_EQ(Slurp(terminal), "plain\n");
}

TEST_F(ShellRun, CommandTailForPosixAndOtherInterpreters) {
  std::string recorder = ArgumentRecorder();
  // The recorder is not a POSIX shell by name: it gets the DOS tail "/C".
  setenv("COMSPEC", recorder.c_str(), 1);
  EXPECT_EQ(ShellSwapped("dir *.*", true), 0);
  EXPECT_EQ(Slurp(dir + "/args"), "2\n/C\ndir *.*\n");
  EXPECT_EQ(ShellSwapped("", true), 0);  // interactive: no arguments at all
  EXPECT_EQ(Slurp(dir + "/args"), "0\n");
  EXPECT_EQ(ShellDirect(""), 0);
  EXPECT_EQ(Slurp(dir + "/args"), "0\n");

  // "/C " and the command make at most 127 characters (ShellSwapped), 129 (ShellDirect).
  std::string longCommand(200, 'x');
  ShellSwapped(longCommand, true);
  EXPECT_EQ(Slurp(dir + "/args"), "2\n/C\n" + std::string(124, 'x') + "\n");
  ShellDirect(longCommand);
  EXPECT_EQ(Slurp(dir + "/args"), "2\n/C\n" + std::string(126, 'x') + "\n");

  // A POSIX shell named by COMSPEC takes "-c".
  setenv("COMSPEC", "/bin/sh", 1);
  EXPECT_EQ(ShellSwapped("exit 5", true), 5);
}

TEST_F(ShellRun, CallerOnStandardOutputNeverSeesTheChild) {
  int caller[2];
  ASSERT_EQ(pipe(caller), 0);
  // Copies of the real streams, needed to undo the redirection below.
  int savedOut = dup(1), savedErr = dup(2);
  dup2(caller[1], 1);
  dup2(caller[1], 2);
  std::uint16_t visible = ShellSwapped("echo to-terminal; echo to-terminal >&2", true);
  // Read now, because the direct run writes over the start of this file.
  std::string shown = Slurp(terminal);
  std::uint16_t direct = ShellDirect("echo direct");
  // The real streams come back before the outcome checks, so that a failure report does not land
  // in the pipe.
  dup2(savedOut, 1);
  dup2(savedErr, 2);
  close(savedOut);
  close(savedErr);
  // Descriptors 1 and 2 no longer hold the write end, so this closes the last one; otherwise read
  // would wait instead of answering 0.
  close(caller[1]);
  EXPECT_EQ(visible, 0);
  EXPECT_EQ(direct, 0);
  char buf[64];
  EXPECT_EQ(read(caller[0], buf, sizeof buf), 0) << "the caller's stream stayed empty";
  close(caller[0]);
  EXPECT_EQ(shown, ShellSwapMessage() + "to-terminal\nto-terminal\n");
  // Each run opens the file at offset 0 without truncating it: the seven bytes of "direct" and its
  // newline replace the start of the swap message, and the rest stays.
  EXPECT_EQ(Slurp(terminal).substr(0, 7), "direct\n");
}

TEST_F(ShellRun, CallersDescriptorIsReachableByItsNumber) {
  int line[2];
  ASSERT_EQ(pipe(line), 0);
  // pipe sets no close-on-exec, so the child inherits the write end under the same number.
  EXPECT_EQ(ShellSwapped("echo via >&" + std::to_string(line[1]), true), 0);
  close(line[1]);
  char buf[16] = {};
  // "via" and the newline make four bytes; the zeroed rest of the buffer ends the string for the
  // next check.
  EXPECT_EQ(read(line[0], buf, sizeof buf), 4);
  EXPECT_STREQ(buf, "via\n");
  close(line[0]);
}

}  // namespace
