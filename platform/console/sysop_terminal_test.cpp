// The mirror on a pseudo-terminal, judged by an independent terminal emulator
// (libvterm) that is fed what the sysop's terminal received.
#include "platform/console/sysop_terminal.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <csignal>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/console/keyboard.h"
#include "platform/console/local_screen.h"
#include "platform/files/platform_init.h"
#include "platform/runtime/exit_chain.h"
#include "tests/support/terminal_judge.h"

namespace {

// Matched against itself and cut off in Received, so the tests depend on this text not turning up
// in the mirror's own output.
constexpr char kSentinel[] = "\x01\x02end-of-update\x02\x01";

// Holds both ends of a pseudo-terminal: the mirror draws on slave_, while master_ plays the
// sysop's terminal window, giving out what was drawn and taking typed keys. What Received reads
// goes on into judge_, whose screen is then compared with the cells.
class SysopTerminalTest : public ::testing::Test {
 protected:
  // The locale is set before a test opens the mirror, the window size matches the 25 by 80 cell
  // array, and original_ is taken while the terminal is still untouched. Keys left in the local
  // buffer by an earlier test are drained.
  void SetUp() override {
    setenv("LC_ALL", "C.UTF-8", 1);
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &ws), 0);
    ASSERT_EQ(tcgetattr(slave_, &original_), 0);
    while (LocalKeyPressed()) LocalReadKey();
  }
  // The mirror is closed first, while slave_ is still open, so a test that stopped halfway does
  // not leave it active for the next one.
  void TearDown() override {
    SysopTerminalClose();
    unsetenv("LC_ALL");
    close(slave_);
    if (master_ >= 0) close(master_);
  }

  // Everything the terminal received up to now: a marker is written behind
  // the door's output and read back, so no waiting on the clock is needed.
  std::string Received() {
    // Goes in at the slave end like the mirror's output, and a terminal keeps the order of its
    // bytes, so once the marker is read back everything sent before it has been read too.
    EXPECT_EQ(write(slave_, kSentinel, sizeof kSentinel - 1), static_cast<ssize_t>(sizeof kSentinel - 1));
    std::string got;
    for (;;) {
      // The whole text so far is searched, because a read may end in the middle of the marker.
      std::size_t at = got.find(kSentinel);
      if (at != std::string::npos) {
        got.erase(at);
        // The emulator keeps its state between calls, so each update must pass through here before
        // the screen is compared. That is why tests call Received even where they drop its answer.
        judge_.FeedUtf8(got);
        return got;
      }
      pollfd p{master_, POLLIN, 0};
      // The five seconds are a limit for failure; normally the marker ends the loop as soon as it
      // arrives.
      if (poll(&p, 1, 5000) <= 0) {
        ADD_FAILURE() << "the terminal got no more output";
        return got;
      }
      char buf[8192];
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) return got;
      got.append(buf, static_cast<std::size_t>(n));
    }
  }

  // The emulator's screen equals the cell array, glyphs and colours.
  void ExpectScreenMatchesCells() {
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) {
        // Rows and columns count from 1, a row takes 160 bytes and each cell is a character
        // followed by its attribute. Row 12, column 40 is at 11 * 160 + 39 * 2 = 1838, its
        // attribute at 1839.
        std::uint8_t ch = ScreenCells[(r - 1) * 160 + (c - 1) * 2], attr = ScreenCells[(r - 1) * 160 + (c - 1) * 2 + 1];
        std::uint32_t want = ch == 0 ? ' ' : ExpectedGlyph(ch);
        // A failed ASSERT leaves this helper at the first wrong cell, so the cursor is then not
        // compared, but the calling test goes on.
        ASSERT_EQ(judge_.Glyph(c, r), want) << "row " << r << " col " << c;
        ASSERT_TRUE(judge_.ColoursSet(c, r)) << r << "," << c;
        // The mirror shows bright colours (and the blink bit) by number.
        ASSERT_EQ(judge_.Attribute(c, r), attr) << "row " << r << " col " << c;
      }
    int termCol = 0, termRow = 0;
    judge_.Cursor(termCol, termRow);
    std::uint8_t col, row;
    LocalWhereXY(col, row);
    EXPECT_EQ(termRow, row);
    EXPECT_EQ(termCol, col);
  }

  // Glyphs the test draws, written out here rather than taken from the table.
  static std::uint32_t ExpectedGlyph(std::uint8_t ch) {
    // The default holds just for codes that are the same in Unicode, such as letters. A test that
    // draws another special glyph needs a case here first.
    switch (ch) {
      case 0x01: return 0x263A;  // ☺
      case 0x03: return 0x2665;  // ♥
      case 0x7F: return 0x2302;  // ⌂
      case 0x82: return 0x00E9;  // é
      case 0xB0: return 0x2591;  // ░
      case 0xB3: return 0x2502;  // │
      case 0xBA: return 0x2551;  // ║
      case 0xBB: return 0x2557;  // ╗
      case 0xBC: return 0x255D;  // ╝
      case 0xC4: return 0x2500;  // ─
      case 0xC8: return 0x255A;  // ╚
      case 0xC9: return 0x2554;  // ╔
      case 0xCD: return 0x2550;  // ═
      case 0xDB: return 0x2588;  // █
      case 0xE1: return 0x00DF;  // ß
      case 0xFE: return 0x25A0;  // ■
      default: return ch;
    }
  }

  // Fills the cells with a frame, special glyphs, the 256 attributes and a full bottom line. Tests
  // call it before opening the mirror, so the first drawing has to carry all of this.
  static void DrawKnownScreen() {
    LocalFillScreen(' ', 0x07);
    LocalWriteAt(1, 1, "\xC9" + std::string(78, '\xCD') + "\xBB", 0x1F);
    for (int r = 2; r <= 23; ++r) {
      LocalWriteAt(1, static_cast<std::uint8_t>(r), "\xBA", 0x1F);
      LocalWriteAt(80, static_cast<std::uint8_t>(r), "\xBA", 0x1F);
    }
    LocalWriteAt(1, 24, "\xC8" + std::string(78, '\xCD') + "\xBC", 0x1F);
    LocalWriteAt(3, 3, "Caf\x82 \x01\x03 \x7F \xE1 \xFE \xB0\xDB \xB3\xC4", 0x0E);
    for (int a = 0; a < 256; ++a) {  // every attribute once, over rows 5-8
      // 64 attributes go on a row, in columns 3 to 66, inside the frame. Attribute 78 (0x4E) lands
      // in column 3 + 14 = 17 of row 5 + 1 = 6.
      std::uint8_t col = static_cast<std::uint8_t>(3 + a % 64), row = static_cast<std::uint8_t>(5 + a / 64);
      LocalWriteAt(col, row, "x", static_cast<std::uint8_t>(a));
    }
    LocalWriteAt(1, 25, std::string(80, 'S'), 0x70);  // a status line right down to the last cell
    LocalGotoXY(10, 12);
  }

  int master_ = -1, slave_ = -1;
  termios original_{};
  test_support::TerminalJudge judge_{25, 80};
};

// Compares the flag words and control characters one by one, not the whole structure; line speeds
// are left out.
bool SameMode(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag && a.c_cflag == b.c_cflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

TEST_F(SysopTerminalTest, TakesRawModeAndAlternateScreenAndPutsBothBack) {
  LocalClearScreen();
  ASSERT_TRUE(SysopTerminalOpen(slave_));
  EXPECT_TRUE(SysopTerminalActive());
  termios now{};
  tcgetattr(slave_, &now);
  EXPECT_EQ(now.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(now.c_oflag & OPOST, 0u);
  std::string out = Received();
  // Searching backwards from position 0 can match at the very start only, so this checks a prefix.
  EXPECT_EQ(out.rfind("\x1b[?1049h", 0), 0u) << "the alternate screen comes first";

  SysopTerminalClose();
  EXPECT_FALSE(SysopTerminalActive());
  tcgetattr(slave_, &now);
  EXPECT_TRUE(SameMode(now, original_));
  out = Received();
  // Closing must undo three things: the colours, a hidden cursor and the alternate screen.
  EXPECT_NE(out.find("\x1b[0m"), std::string::npos);
  EXPECT_NE(out.find("\x1b[?25h"), std::string::npos);
  EXPECT_NE(out.find("\x1b[?1049l"), std::string::npos);
  SysopTerminalClose();  // a second close does nothing
  EXPECT_EQ(Received(), "");
}

TEST_F(SysopTerminalTest, MirrorShowsTheCellsAndSendsOnlyWhatChanged) {
  DrawKnownScreen();
  ASSERT_TRUE(SysopTerminalOpen(slave_));
  Received();
  ExpectScreenMatchesCells();

  SysopTerminalRefresh();
  EXPECT_EQ(Received(), "") << "nothing changed, nothing sent";

  LocalWriteAt(40, 12, "Q", 0x4E);
  SysopTerminalRefresh();
  std::string one = Received();
  // Leaves room for a cursor move, the colours, the glyph and the cursor's return, but not for a
  // redrawn row of 80 cells.
  EXPECT_LT(one.size(), 40u) << "one cell, not a redraw";
  ExpectScreenMatchesCells();

  LocalGotoXY(1, 25);
  SysopTerminalRefresh();
  // A moved cursor alone costs one sequence. The terminal takes the row first, while LocalGotoXY
  // takes the column first.
  EXPECT_EQ(Received(), "\x1b[25;1H");

  SysopTerminalInvalidate();
  SysopTerminalRefresh();
  // The 256 neighbouring attribute cells each need their own colours, which alone takes a redraw
  // of this screen far beyond a small update.
  EXPECT_GT(Received().size(), 4000u);
  ExpectScreenMatchesCells();
}

TEST_F(SysopTerminalTest, PlainTerminalGetsAsciiStandIns) {
  // Replaces the UTF-8 locale from SetUp before the mirror is opened.
  setenv("LC_ALL", "C", 1);
  DrawKnownScreen();
  ASSERT_TRUE(SysopTerminalOpen(slave_));
  std::string out = Received();
  for (char c : out) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "only ASCII on a plain terminal";
  // The top border, 0xC9 followed by 0xCD, comes out as a plus sign and equals signs.
  EXPECT_NE(out.find("+======"), std::string::npos);
}

TEST_F(SysopTerminalTest, KeysArriveAsPcKeyCodes) {
  LocalClearScreen();
  ASSERT_TRUE(SysopTerminalOpen(slave_));
  Received();
  // F1, Page Up, Alt-H, Up, a plain x and Ctrl-Right, sent in one write, so the decoder has to
  // find where each sequence ends by itself.
  const std::string typed = "\x1bOP\x1b[5~\x1bh\x1b[Ax\x1b[1;5C";
  ASSERT_EQ(write(master_, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  struct K {
    std::uint8_t code, flag;
  };
  // Extended keys carry flag 1 and the PC scan code plus 0x80: F1 is 0x3B, giving 0xBB, and
  // Ctrl-Right is 0x74, giving 0xF4. The plain x keeps its character code and flag 0.
  const K want[] = {{0xBB, 1}, {0xC9, 1}, {0xA3, 1}, {0xC8, 1}, {'x', 0}, {0xF4, 1}};
  for (const K& k : want) {
    pollfd p{slave_, POLLIN, 0};
    // Several keys may already be in the local buffer after one read, so the buffer is asked
    // before waiting on the descriptor. 100 waits of 50 ms give a key five seconds at most.
    for (int i = 0; i < 100 && !LocalKeyPressed(); ++i) poll(&p, 1, 50);
    ASSERT_TRUE(LocalKeyPressed());
    EXPECT_EQ(LocalReadKey(), k.code);
    // Checked after LocalReadKey, since the flag belongs to the key just read.
    EXPECT_EQ(ExtendedKeyFlag, k.flag);
  }
  // No bytes of a sequence may be left over as extra keys.
  EXPECT_FALSE(LocalKeyPressed());
}

TEST_F(SysopTerminalTest, SuspendGivesTheTerminalBackAndResumeRedraws) {
  DrawKnownScreen();
  ASSERT_TRUE(SysopTerminalOpen(slave_));
  Received();
  SysopTerminalSuspend();
  EXPECT_FALSE(SysopTerminalActive());
  termios now{};
  tcgetattr(slave_, &now);
  EXPECT_TRUE(SameMode(now, original_));
  EXPECT_NE(Received().find("\x1b[?1049l"), std::string::npos);
  // The cell array goes on changing while the terminal is lent out; the comparison after the
  // resume shows that this text was not lost.
  LocalWriteAt(5, 5, "changed while away", 0x0C);
  SysopTerminalRefresh();
  EXPECT_EQ(Received(), "") << "nothing drawn while a child has the terminal";

  SysopTerminalResume();
  EXPECT_TRUE(SysopTerminalActive());
  tcgetattr(slave_, &now);
  EXPECT_EQ(now.c_lflag & (ICANON | ECHO), 0u);
  std::string out = Received();
  EXPECT_EQ(out.rfind("\x1b[?1049h", 0), 0u);
  ExpectScreenMatchesCells();
}

// Each way out runs in a forked child, because it ends the process. The parent keeps slave_ open,
// so it can still read the terminal's mode and output after the child is gone.
TEST_F(SysopTerminalTest, EveryWayOutPutsTheTerminalBack) {
  struct WayOut {
    const char* what;
    void (*end)(int syncFd);
    bool signalled;  // the parent sends SIGTERM once the child waits
  };
  const WayOut ways[] = {
      {"Halt", [](int) { Halt(3); }, false},
      {"abort", [](int) { std::abort(); }, false},
      {"segmentation fault", [](int) { raise(SIGSEGV); }, false},
      {"SIGTERM while waiting for a key",
       [](int syncFd) {
         (void)!write(syncFd, "w", 1);
         // The byte written before this tells the parent that the mirror is open and the signal
         // may come.
         LocalReadKey();
       },
       true},
  };
  for (const WayOut& way : ways) {
    int sync[2];
    ASSERT_EQ(pipe(sync), 0);
    pid_t pid = fork();
    if (pid == 0) {
      close(sync[0]);
      // Runs in the child, so whatever it sets up for the process stays out of the test program.
      PlatformInit();
      LocalClearScreen();
      // 90 means the mirror did not open and 91 that the way out returned. Both are told apart
      // below from Halt's 3 and from death by a signal.
      if (!SysopTerminalOpen(slave_)) _exit(90);
      way.end(sync[1]);
      _exit(91);
    }
    // With the parent's copy closed, the read below ends with 0 if the child dies early, instead
    // of blocking for good, and no signal is sent.
    close(sync[1]);
    char c;
    if (way.signalled && read(sync[0], &c, 1) == 1) kill(pid, SIGTERM);
    close(sync[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) >= 90) << way.what;
    termios now{};
    tcgetattr(slave_, &now);
    EXPECT_TRUE(SameMode(now, original_)) << way.what;
    std::string out = Received();
    // The last positions count: the final switch back to the main screen must come after the final
    // switch away from it.
    std::size_t took = out.rfind("\x1b[?1049h"), gave = out.rfind("\x1b[?1049l");
    EXPECT_NE(took, std::string::npos) << way.what;
    EXPECT_TRUE(gave != std::string::npos && gave > took) << way.what << ": main screen back";
  }
}

TEST_F(SysopTerminalTest, BellAndHangUp) {
  LocalClearScreen();
  ASSERT_TRUE(SysopTerminalOpen(slave_));
  Received();
  LocalConsoleChar(7);
  EXPECT_EQ(Received(), "\a");

  close(master_);  // the sysop's terminal window went away
  // Keeps TearDown from closing the same descriptor number again.
  master_ = -1;
  // The key check is what notices the hang-up, so it has to come before the mirror is expected to
  // be inactive.
  EXPECT_FALSE(LocalKeyPressed());
  EXPECT_FALSE(SysopTerminalActive());
  LocalWriteAt(1, 1, "after", 0x07);
  SysopTerminalRefresh();  // nothing to send to, and no failure
}

// Runs body in a child process that leads a new session whose controlling
// terminal is a fresh pseudo-terminal; answers the child's exit code.
int InNewSession(int (*body)(const char* ttyName)) {
  // The parent holds the master end until the child has ended, since closing it earlier would hang
  // up the child's terminal. A child killed by a signal gives -1.
  int master, slave;
  char name[256];
  if (openpty(&master, &slave, name, nullptr, nullptr) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(master);
    close(slave);
    // Drops the controlling terminal inherited from the test program. It works because a freshly
    // forked child is not a process group leader.
    setsid();
    int ctty = open(name, O_RDWR);  // the first terminal a session leader opens becomes its own
    if (ctty < 0) _exit(100);
    // A nonzero answer of body becomes exit code 1, whichever number it was; 100 stands for a
    // terminal that could not be opened.
    _exit(body(name) ? 1 : 0);
  }
  close(slave);
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SysopTerminal, FindsTheSysopsTerminalButNeverTheCallersLine) {
  // Local session on a terminal: standard input and output are the sysop's.
  EXPECT_EQ(InNewSession([](const char* tty) {
              int fd = open(tty, O_RDWR);
              dup2(fd, 0);
              dup2(fd, 1);
              return SysopTerminalOpenFor(false) ? 0 : 1;
            }),
            0);
  // The caller is on standard input/output, and that is the controlling
  // terminal: there is no sysop's terminal to take.
  EXPECT_EQ(InNewSession([](const char* tty) {
              int fd = open(tty, O_RDWR);
              dup2(fd, 0);
              dup2(fd, 1);
              return SysopTerminalOpenFor(true) ? 1 : 0;
            }),
            0);
  // The caller is on pipes (a BBS's socket, say) and the sysop has /dev/tty.
  EXPECT_EQ(InNewSession([](const char*) {
              int p[2];
              if (pipe(p) != 0) return 1;
              dup2(p[0], 0);
              dup2(p[1], 1);
              // With no caller on standard input and output, the controlling terminal is not taken
              // as a substitute, although this session has one.
              if (SysopTerminalOpenFor(false)) return 1;  // pipes are no terminal
              return SysopTerminalOpenFor(true) && SysopTerminalActive() ? 0 : 1;
            }),
            0);
}

TEST(SysopTerminal, SameTerminalSeesThroughDevTty) {
  EXPECT_EQ(InNewSession([](const char* tty) {
              int own = open(tty, O_RDWR);
              int ctty = open("/dev/tty", O_RDWR | O_NOCTTY);
              int master, other;
              if (own < 0 || ctty < 0 || openpty(&master, &other, nullptr, nullptr, nullptr) != 0) return 1;
              struct stat a {}, b {};
              fstat(own, &a);
              fstat(ctty, &b);
              // Makes sure the case is a real one: the two descriptors report different devices,
              // so comparing devices alone would call them different terminals.
              if (a.st_rdev == b.st_rdev) return 2;  // /dev/tty hides the device behind it
              if (!SameTerminal(ctty, own) || !SameTerminal(own, ctty) || !SameTerminal(own, dup(own))) return 3;
              // A second pseudo-terminal, not the session's own, must be told apart in both
              // directions, by /dev/tty and by the terminal's own name.
              if (SameTerminal(ctty, other) || SameTerminal(other, own)) return 4;
              if (!SameTerminal(other, dup(other))) return 5;
              int p[2];
              // A pipe is not the same terminal even as itself, because it is no terminal.
              if (pipe(p) != 0 || SameTerminal(p[0], p[0])) return 6;
              return 0;
            }),
            0);
}

TEST(SysopTerminal, WithoutTerminalTheScreenIsMemoryOnly) {
  EXPECT_FALSE(SysopTerminalOpen(-1));
  EXPECT_FALSE(SysopTerminalActive());
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  EXPECT_FALSE(SysopTerminalOpen(fds[0])) << "a pipe is no terminal";
  close(fds[0]);
  close(fds[1]);
  LocalWriteAt(1, 1, "kept", 0x07);
  SysopTerminalRefresh();
  // The first byte is the character at row 1, column 1: drawing still reaches the cells when
  // nothing shows them.
  EXPECT_EQ(ScreenCells[0], 'k');
  EXPECT_FALSE(LocalKeyPressed());
}

}  // namespace

namespace {

TEST_F(SysopTerminalTest, CursorShapesShowAsTerminalCursorStyles) {
  LocalClearScreen();
  LocalSetCursorShape(kCursorNormal);
  ASSERT_TRUE(SysopTerminalOpen(slave_));
  EXPECT_EQ(Received().find(" q"), std::string::npos) << "the normal cursor leaves the terminal's style alone";
  const struct {
    std::uint16_t shape;
    const char* sent;
  } cases[] = {
      {kCursorHidden, "\x1b[?25l"},
      {0x0E0F, "\x1b[?25h\x1b[4 q"},  // lines 14-15: an underline
      {0x000F, "\x1b[?25h\x1b[2 q"},  // lines 0-15: a block
      {0x2607, "\x1b[?25l"},          // hidden whatever the lines
      {kCursorNormal, "\x1b[?25h\x1b[0 q"},
  };
  for (const auto& c : cases) {
    LocalSetCursorShape(c.shape);
    SysopTerminalRefresh();
    EXPECT_EQ(Received(), c.sent) << std::hex << c.shape;
    SysopTerminalRefresh();
    EXPECT_EQ(Received(), "") << "sent once";
  }
  LocalSetCursorShape(0x000F);
  SysopTerminalRefresh();
  Received();
  SysopTerminalClose();
  EXPECT_NE(Received().find("\x1b[0 q"), std::string::npos) << "the terminal's own style comes back";
  // The shape outlives the mirror, so it is set back for the tests that follow.
  LocalSetCursorShape(kCursorNormal);
}

TEST_F(SysopTerminalTest, LastWordsStayOnTheNormalScreenAfterClosing) {
  LocalFillScreen(' ', 0x07);
  LocalWriteAt(2, 2, "\xFE Vorlin v1.10 - Config", 0x0F);
  LocalWriteAt(2, 3, "\xFE Configuration Saved", 0x09);
  // Row 10 lies outside the rows asked for, so the exact comparison below fails if it is written.
  LocalWriteAt(70, 10, "not shown", 0x4F);
  ASSERT_TRUE(SysopTerminalOpen(slave_));
  Received();
  SysopTerminalCloseShowing(1, 4);
  EXPECT_FALSE(SysopTerminalActive());
  std::string out = Received();
  // What follows this 8-byte sequence is the normal screen. Rows 1 and 4 are blank and give bare
  // line ends; rows 2 and 3 lose their trailing blanks. Attribute 0x0F becomes 97;40, and 0x09,
  // bright blue, becomes 94;40 because blue is 1 on the PC but 4 in the terminal's numbering.
  std::size_t left = out.find("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos);
  // The pseudo-terminal's mode turns each newline into CR LF.
  EXPECT_EQ(out.substr(left + 8),
            "\r\n \x1b[97;40m\u25A0 Vorlin v1.10 - Config\x1b[0m\r\n"
            " \x1b[94;40m\u25A0 Configuration Saved\x1b[0m\r\n\r\n");
  termios now{};
  tcgetattr(slave_, &now);
  EXPECT_TRUE(SameMode(now, original_));
}

}  // namespace
