// The sysop's terminal as the mirror of the cell array.
//
// The terminal is taken in raw mode with the alternate screen and auto-wrap
// off (a cell in column 80 never scrolls it). What it shows is kept in a
// shadow copy; a refresh sends only the cells that differ, in one write.
// Colours: the PC foreground as SGR 30-37, bright ones as 90-97; the PC
// background as 40-47, and with bit 7 set as the bright background 100-107
// (the PC's "blink" bit shown as the EGA/VGA intensity mode does, because
// blinking text is off or ignored on most terminals).
//
// Restoring is built to run from a signal handler: the saved termios and the
// restore bytes are ready in plain variables, and only write() and
// tcsetattr() are called.
#include "platform/console/sysop_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/console/ansi_colours.h"
#include "platform/console/cp437_glyphs.h"
#include "platform/console/key_decoder.h"
#include "platform/console/keyboard.h"
#include "platform/console/local_screen.h"
#include "platform/files/clock.h"
#include "platform/runtime/descriptor_write.h"
#include "platform/runtime/exit_chain.h"
#include "platform/runtime/program_console.h"
#include "platform/runtime/signals.h"
#include "platform/runtime/sysop_log.h"

namespace {

// Alternate screen on, auto-wrap off.
constexpr char kTakeBytes[] = "\x1b[?1049h\x1b[?7l";
// Colours reset, auto-wrap on, cursor visible, main screen back.
constexpr char kRestoreBytes[] = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
// The terminal's own cursor style back, once a program has asked for another.
constexpr char kRestoreCursorStyle[] = "\x1b[0 q";

// How the terminal shows the cursor. The PC's normal cursor leaves the
// terminal's own style alone, so a program that never changes the shape
// never sends a style.
enum class CursorLook { Normal, Hidden, Underline, Block };

CursorLook LookOf(std::uint16_t shape) {
  if (shape == kCursorNormal) return CursorLook::Normal;
  int start = (shape >> 8) & 0x1F, end = shape & 0x1F;
  if ((shape & kCursorHidden) || start > end) return CursorLook::Hidden;
  return start < 4 ? CursorLook::Block : CursorLook::Underline;
}

struct TerminalState {
  int inFd = -1;
  int outFd = -1;
  int ownedFd = -1;        // opened here (/dev/tty), closed on SysopTerminalClose
  bool open = false;
  bool suspended = false;  // a child program has the terminal
  bool lost = false;       // hung up or unwritable: nothing more is sent or read
  bool utf8 = false;
  bool resizeSignalled = false;  // the controlling terminal: SIGWINCH tells of a new size
  termios saved{};         // the mode the terminal had before
  int rows = kScreenRowsTotal;
  int cols = kScreenCols;
  // What the terminal shows.
  std::uint8_t shown[kScreenBytes] = {};
  bool shownValid = false;
  int shownAttr = -1;      // SGR in force, -1 unknown
  int termRow = 0;         // the terminal's cursor, 1-based; 0 unknown
  int termCol = 0;
  CursorLook look = CursorLook::Normal;  // how the terminal shows its cursor
  KeyDecoder decoder;
};
TerminalState Term;

// What the restore needs, where a signal handler may read it.
volatile std::sig_atomic_t RestoreArmed = 0;
volatile std::sig_atomic_t RestoreStyle = 0;  // a cursor style was sent
volatile std::sig_atomic_t SizeMayHaveChanged = 1;  // SIGWINCH came, or the terminal was (re)taken
std::uint32_t SizeAskedMs = 0;
int RestoreInFd = -1;
int RestoreOutFd = -1;
termios RestoreTermios{};

// Async-signal-safe: puts the terminal back as it was, once.
// Notices for the sysop held back while the mirror covers standard error's
// terminal; written when the terminal is given back.
char PendingNotices[2048];
std::size_t PendingNoticeLength = 0;

void RestoreTerminalNow() {
  if (!RestoreArmed) return;
  RestoreArmed = 0;
  int saved = errno;
  WriteToDescriptor(RestoreOutFd, std::string_view(kRestoreBytes, sizeof kRestoreBytes - 1));
  if (RestoreStyle)
    WriteToDescriptor(RestoreOutFd, std::string_view(kRestoreCursorStyle, sizeof kRestoreCursorStyle - 1));
  RestoreStyle = 0;
  ::tcsetattr(RestoreInFd, TCSANOW, &RestoreTermios);
  if (PendingNoticeLength > 0) WriteToDescriptor(RestoreOutFd, std::string_view(PendingNotices, PendingNoticeLength));
  PendingNoticeLength = 0;
  errno = saved;
}

void RestoreAtExit() { RestoreTerminalNow(); }

void GiveBackBeforeConsoleText(int fd);

void NoteSizeChange(int);

bool HoldWhileMirrored(std::string_view line);

// The hooks by which the program's own text and the sysop's log lines find
// the terminal as it is at that moment.
void InstallTextHooks() {
  BeforeProgramConsole = GiveBackBeforeConsoleText;
  HoldSysopLogLine = HoldWhileMirrored;
}

void InstallOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  AddBeforeWait(SysopTerminalRefresh);
  InstallTextHooks();
  // A crash puts the terminal back, then goes on as it would have.
  OnCrash(RestoreTerminalNow);
  struct sigaction winch {};
  winch.sa_handler = NoteSizeChange;
  winch.sa_flags = SA_RESTART;
  sigemptyset(&winch.sa_mask);
  ::sigaction(SIGWINCH, &winch, nullptr);
}

std::uint32_t MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint32_t>(ts.tv_sec * 1000u + ts.tv_nsec / 1000000);
}

void TerminalLost() {
  if (Term.lost) return;
  Term.lost = true;
  if (!Term.suspended) RemoveWaitSource(Term.inFd);
}

// Sends the update; a terminal that stays blocked gets a full redraw later.
void WriteUpdate(const std::string& out) {
  const char* p = out.data();
  std::size_t n = out.size();
  while (n > 0) {
    ssize_t w = ::write(Term.outFd, p, n);
    if (w > 0) {
      p += w;
      n -= static_cast<std::size_t>(w);
      continue;
    }
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd pfd{Term.outFd, POLLOUT, 0};
      if (::poll(&pfd, 1, 200) > 0) continue;
      Term.shownValid = false;
      return;
    }
    TerminalLost();
    return;
  }
}

termios RawMode(const termios& t) {
  termios raw = t;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 0;  // reads answer at once, with what is there
  raw.c_cc[VTIME] = 0;
  return raw;
}

// Raw mode, alternate screen, keys waking the door; a full redraw follows.
void TakeTerminal() {
  RestoreArmed = 1;
  termios raw = RawMode(Term.saved);
  ::tcsetattr(Term.inFd, TCSANOW, &raw);
  WriteToDescriptor(Term.outFd, std::string_view(kTakeBytes, sizeof kTakeBytes - 1));
  AddWaitSource(Term.inFd);
  KeyDecoderReset(Term.decoder, Term.utf8);
  Term.look = CursorLook::Normal;
  SizeMayHaveChanged = 1;
  SysopTerminalInvalidate();
}

void AppendCursorTo(std::string& out, int row, int col) {
  out += "\x1b[";
  out += std::to_string(row);
  out += ';';
  out += std::to_string(col);
  out += 'H';
}

void AppendColour(std::string& out, std::uint8_t attr) {
  int fg = ((attr & 0x08) ? 90 : 30) + AnsiColourOfPc(attr);
  int bg = ((attr & 0x80) ? 100 : 40) + AnsiColourOfPc(attr >> 4);
  out += "\x1b[";
  out += std::to_string(fg);
  out += ';';
  out += std::to_string(bg);
  out += 'm';
}

// How a code page 437 character is written: as Unicode in UTF-8, as its
// nearest ASCII for a terminal without UTF-8, or as the byte itself.
enum class GlyphForm { Utf8, Ascii, Cp437 };

void AppendGlyphAs(std::string& out, std::uint8_t ch, GlyphForm form) {
  if (form == GlyphForm::Cp437) {
    out += static_cast<char>(ch);
    return;
  }
  if (form == GlyphForm::Ascii) {
    out += Cp437ToAscii(ch);
    return;
  }
  char buf[4];
  out.append(buf, EncodeUtf8(Cp437ToUnicode(ch), buf));
}

// The mirror's own terminal.
GlyphForm MirrorForm() { return Term.utf8 ? GlyphForm::Utf8 : GlyphForm::Ascii; }

void AppendGlyph(std::string& out, std::uint8_t ch) { AppendGlyphAs(out, ch, MirrorForm()); }

// A resized terminal is cleared and drawn again. The size is asked when the
// terminal signals a change (SIGWINCH, when it is the controlling terminal)
// and at least once a second, not at every tick of a waiting program.
void NoteSizeChange(int) { SizeMayHaveChanged = 1; }

// Without SIGWINCH the next look is due when its second is over.
void AskWakeForSizeCheck(std::uint32_t now) {
  if (Term.resizeSignalled) return;
  const std::uint32_t passed = now - SizeAskedMs;
  const std::uint32_t ms = passed < 1000 ? 1000 - passed : 1;
  WakeWithinTicks(TicksCoveringMillis(ms));
}

void CheckSize() {
  std::uint32_t now = MonotonicMs();
  if (!SizeMayHaveChanged && now - SizeAskedMs < 1000) return AskWakeForSizeCheck(now);
  SizeMayHaveChanged = 0;
  SizeAskedMs = now;
  AskWakeForSizeCheck(now);
  winsize ws{};
  int rows = kScreenRowsTotal, cols = kScreenCols;
  if (::ioctl(Term.outFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows = ws.ws_row < kScreenRowsTotal ? ws.ws_row : kScreenRowsTotal;
    cols = ws.ws_col < kScreenCols ? ws.ws_col : kScreenCols;
  }
  if (rows != Term.rows || cols != Term.cols) {
    Term.rows = rows;
    Term.cols = cols;
    Term.shownValid = false;
  }
}

void AppendCursorLook(std::string& out, CursorLook look) {
  switch (look) {
    case CursorLook::Hidden:
      out += "\x1b[?25l";
      return;
    case CursorLook::Normal:
      out += RestoreStyle ? "\x1b[?25h\x1b[0 q" : "\x1b[?25h";
      return;
    case CursorLook::Underline:
      out += "\x1b[?25h\x1b[4 q";  // steady underline
      break;
    case CursorLook::Block:
      out += "\x1b[?25h\x1b[2 q";  // steady block
      break;
  }
  RestoreStyle = 1;
}

// One row of the cell array as text: colours where they change (only for a
// terminal), trailing blanks on black left out.
std::string RowAsText(int row, GlyphForm form, bool colours) {
  const std::uint8_t* cells = ScreenCells + (row - 1) * kScreenCols * 2;
  auto blank = [](std::uint8_t ch) { return ch == 0 || ch == ' ' || ch == 0xFF; };
  int last = kScreenCols;
  while (last > 0 && blank(cells[(last - 1) * 2]) && (cells[(last - 1) * 2 + 1] & 0x70) == 0) --last;
  std::string out;
  int current = 0x07;  // the terminal's plain colours
  for (int c = 0; c < last; ++c) {
    std::uint8_t ch = cells[c * 2], attr = cells[c * 2 + 1];
    bool sameLookingBlank = blank(ch) && (attr & 0xF0) == (current & 0xF0);
    if (colours && attr != current && !sameLookingBlank) {
      AppendColour(out, attr);
      current = attr;
    }
    AppendGlyphAs(out, blank(ch) ? ' ' : ch, form);
  }
  if (current != 0x07) out += "\x1b[0m";
  return out;
}

std::string RowAsText(int row) { return RowAsText(row, MirrorForm(), true); }

// Rows of the cell array as lines of text for fd: a terminal in its own mode
// gets colours and its newline, anything else plain lines (code page 437 as
// UTF-8 when the locale is UTF-8, else its own bytes).
std::string RowsAsLines(int fd, int firstRow, int lastRow) {
  termios mode{};
  const bool terminal = ::tcgetattr(fd, &mode) == 0;
  const bool utf8 = LocaleIsUtf8();
  const GlyphForm form = utf8 ? GlyphForm::Utf8 : terminal ? GlyphForm::Ascii : GlyphForm::Cp437;
  // In the terminal's own mode a newline may already bring a carriage return.
  const bool newlineReturns = !terminal || ((mode.c_oflag & OPOST) && (mode.c_oflag & ONLCR));
  std::string out;
  for (int r = firstRow < 1 ? 1 : firstRow; r <= lastRow && r <= kScreenRowsTotal; ++r) {
    out += RowAsText(r, form, terminal);
    out += newlineReturns ? "\n" : "\r\n";
  }
  return out;
}

void PushDecodedKey(void*, std::uint8_t ch, std::uint8_t scan) { LocalStuffKey(ch, scan); }

// fd is the process's controlling terminal (what /dev/tty opens).
bool IsControllingTerminal(int fd) { return ::isatty(fd) && ::tcgetsid(fd) != -1; }

// a and b are both terminals: the same one?
bool SameOfTerminals(int a, int b) {
  bool controllingA = ::tcgetsid(a) != -1, controllingB = ::tcgetsid(b) != -1;
  if (controllingA || controllingB) return controllingA && controllingB;
  struct stat sa {}, sb {};
  return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_rdev == sb.st_rdev;
}

// The last row of the cell array that shows something (0: none).
int LastShownRow() {
  for (int r = kScreenRowsTotal; r >= 1; --r)
    if (!RowAsText(r).empty()) return r;
  return 0;
}

// Before the session: what the door drew on the local screen waits to be
// written out as lines.
bool ScreenWaitsAsLines = false;

// The rows the door has written text on since the screen was last cleared:
// those above the cursor, and the cursor's own once something stands before it.
int RowsWritten() {
  std::uint8_t col, row;
  LocalWhereXY(col, row);
  return col > 1 ? row : row - 1;
}

// Before the program writes its own console text (an error report, the
// usage screen's last line): after a session has shown the mirror on that
// terminal, the terminal is put back and the last screen copied onto its main
// screen; before a session, the lines the door wrote go out first, where the
// cursor is, as any command's output does. Then the text follows.
void GiveBackBeforeConsoleText(int fd) {
  if (SysopTerminalActive() && SameTerminal(fd, Term.outFd)) {
    SysopTerminalCloseShowing(1, LastShownRow());
    return;
  }
  if (!ScreenWaitsAsLines) return;
  ScreenWaitsAsLines = false;
  WriteToDescriptor(fd, RowsAsLines(fd, 1, RowsWritten()));
}

// A sysop's log line is held back while the mirror covers the terminal that
// standard error writes to, and written when the terminal is given back.
bool HoldWhileMirrored(std::string_view line) {
  if (!SysopTerminalActive() || !SameTerminal(STDERR_FILENO, Term.outFd)) return false;
  std::size_t room = sizeof PendingNotices - PendingNoticeLength;
  std::size_t n = line.size() < room ? line.size() : room;
  std::memcpy(PendingNotices + PendingNoticeLength, line.data(), n);
  PendingNoticeLength += n;
  return true;
}

}  // namespace

bool SameTerminal(int a, int b) { return ::isatty(a) && ::isatty(b) && SameOfTerminals(a, b); }

bool SysopTerminalOpenPair(int inFd, int outFd) {
  if (Term.open) SysopTerminalClose();
  if (inFd < 0 || outFd < 0) return false;
  termios t{};
  if (::tcgetattr(inFd, &t) != 0) return false;
  Term.inFd = inFd;
  Term.outFd = outFd;
  Term.ownedFd = -1;
  Term.saved = t;
  Term.utf8 = LocaleIsUtf8();
  Term.resizeSignalled = IsControllingTerminal(outFd);
  Term.open = true;
  Term.suspended = false;
  Term.lost = false;
  Term.rows = kScreenRowsTotal;
  Term.cols = kScreenCols;
  RestoreInFd = inFd;
  RestoreOutFd = outFd;
  RestoreTermios = t;
  InstallOnce();
  if (!ExitProcRegistered(RestoreAtExit)) AddExitProc(RestoreAtExit);
  TakeTerminal();
  SysopTerminalRefresh();
  return true;
}

bool SysopTerminalOpen(int fd) { return SysopTerminalOpenPair(fd, fd); }

bool SysopTerminalOpenFor(bool callerOnStdio) {
  if (!callerOnStdio) return ::isatty(0) && ::isatty(1) && SysopTerminalOpenPair(0, 1);
  // The caller's line may itself be the controlling terminal (a login on a
  // pseudo-terminal, telnetd, sshd, tmux): never take it a second time. A
  // door started without one (a BBS's setsid) has none to look for.
  if (StartedWithoutControllingTerminal()) return false;
  int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  if (SameTerminal(fd, STDIN_FILENO) || SameTerminal(fd, STDOUT_FILENO) || !SysopTerminalOpen(fd)) {
    ::close(fd);
    return false;
  }
  Term.ownedFd = fd;
  return true;
}

void SysopTerminalCloseShowing(int firstRow, int lastRow) {
  if (!SysopTerminalActive()) {
    SysopTerminalClose();
    return;
  }
  RestoreTerminalNow();
  WriteToDescriptor(Term.outFd, RowsAsLines(Term.outFd, firstRow, lastRow));
  SysopTerminalClose();
}

bool TerminalSize(int fd, int& rows, int& cols) {
  winsize ws{};
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
  rows = ws.ws_row;
  cols = ws.ws_col;
  return true;
}

void SysopTerminalClose() {
  if (!Term.open) return;
  RestoreTerminalNow();
  if (!Term.suspended && !Term.lost) RemoveWaitSource(Term.inFd);
  RemoveExitProc(RestoreAtExit);
  if (Term.ownedFd >= 0) ::close(Term.ownedFd);
  Term.open = false;
  Term.suspended = false;
  Term.ownedFd = Term.inFd = Term.outFd = -1;
}

// RestoreArmed is part of it: once the exit chain (or a fatal signal) has put
// the terminal back, nothing more is drawn on it, whatever still runs.
bool SysopTerminalActive() { return Term.open && !Term.suspended && !Term.lost && RestoreArmed; }

void SysopTerminalInvalidate() {
  Term.shownValid = false;
  Term.shownAttr = -1;
  Term.termRow = Term.termCol = 0;
}

void SysopTerminalRefresh() {
  // Keys are taken in first, so that a wait after this sleeps until the next one.
  SysopTerminalPollKeys();
  if (!SysopTerminalActive()) return;
  CheckSize();
  std::string out;
  if (!Term.shownValid) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    Term.shownAttr = -1;
    Term.termRow = Term.termCol = 0;
  }
  // A waiting program refreshes every tick: when the whole screen is shown
  // and nothing changed, one comparison answers.
  bool unchanged = Term.shownValid && Term.rows == kScreenRowsTotal && Term.cols == kScreenCols &&
                   std::memcmp(Term.shown, ScreenCells, kScreenBytes) == 0;
  for (int r = 1; r <= Term.rows && !unchanged; ++r) {
    for (int c = 1; c <= Term.cols; ++c) {
      int o = (r - 1) * kScreenCols * 2 + (c - 1) * 2;
      std::uint8_t ch = ScreenCells[o], attr = ScreenCells[o + 1];
      if (Term.shownValid && Term.shown[o] == ch && Term.shown[o + 1] == attr) continue;
      if (Term.termRow != r || Term.termCol != c) AppendCursorTo(out, r, c);
      if (Term.shownAttr != attr) {
        AppendColour(out, attr);
        Term.shownAttr = attr;
      }
      AppendGlyph(out, ch);
      Term.shown[o] = ch;
      Term.shown[o + 1] = attr;
      Term.termRow = r;
      // Without auto-wrap the cursor stays in the last column: position unknown.
      Term.termCol = c < Term.cols ? c + 1 : 0;
    }
  }
  Term.shownValid = true;
  std::uint8_t col, row;
  LocalWhereXY(col, row);
  int wantRow = row <= Term.rows ? row : Term.rows;
  int wantCol = col <= Term.cols ? col : Term.cols;
  if (Term.termRow != wantRow || Term.termCol != wantCol) {
    AppendCursorTo(out, wantRow, wantCol);
    Term.termRow = wantRow;
    Term.termCol = wantCol;
  }
  CursorLook look = LookOf(LocalCursorShape());
  if (look != Term.look) {
    AppendCursorLook(out, look);
    Term.look = look;
  }
  if (!out.empty()) WriteUpdate(out);
}

void SysopTerminalSuspend() {
  if (!Term.open || Term.suspended) return;
  RestoreTerminalNow();
  if (!Term.lost) RemoveWaitSource(Term.inFd);
  Term.suspended = true;
}

void SysopTerminalResume() {
  if (!Term.open || !Term.suspended) return;
  Term.suspended = false;
  if (Term.lost) return;
  TakeTerminal();
  SysopTerminalRefresh();
}

namespace {

// Standard input of a local session that has no terminal (a pipe, a file,
// /dev/null): its bytes arrive as plain keys, and its end is noticed.
struct WatchedInput {
  int fd = -1;
  bool ended = false;
};
WatchedInput Watched;

void EndWatchedInput() {
  Watched.ended = true;
  RemoveWaitSource(Watched.fd);
}

void PollWatchedInput() {
  if (Watched.fd < 0 || Watched.ended || WaitSourceQuiet(Watched.fd)) return;
  std::uint8_t buf[256];
  for (;;) {
    pollfd pfd{Watched.fd, POLLIN, 0};
    int r = ::poll(&pfd, 1, 0);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return;
    if (pfd.revents & POLLNVAL) return EndWatchedInput();
    ssize_t n = ::read(Watched.fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n <= 0) return EndWatchedInput();
    for (ssize_t i = 0; i < n; ++i) LocalStuffKey(buf[i], 0);
    if (static_cast<std::size_t>(n) < sizeof buf) return;
  }
}

}  // namespace

void SysopInputWatch(int fd) {
  if (Watched.fd >= 0 && !Watched.ended) RemoveWaitSource(Watched.fd);
  Watched = WatchedInput{};
  if (fd < 0 || ::isatty(fd) || ::fcntl(fd, F_GETFL) < 0) return;
  Watched.fd = fd;
  AddWaitSource(fd);
}

bool SysopInputGone() { return (Term.open && Term.lost) || Watched.ended; }

void SysopTerminalPollKeys() {
  PollWatchedInput();
  if (!SysopTerminalActive()) return;
  std::uint8_t buf[256];
  bool got = false;
  // Right after a wait that found the terminal quiet there is nothing to read.
  const bool quiet = WaitSourceQuiet(Term.inFd);
  while (!quiet) {
    pollfd pfd{Term.inFd, POLLIN, 0};
    if (::poll(&pfd, 1, 0) <= 0) break;
    if (!(pfd.revents & POLLIN)) {  // hung up or closed, nothing left to read
      TerminalLost();
      return;
    }
    ssize_t n = ::read(Term.inFd, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n < 0) {
      TerminalLost();
      return;
    }
    if (n == 0) {
      if (pfd.revents & POLLHUP) TerminalLost();
      break;
    }
    got = true;
    KeyDecoderFeed(Term.decoder, buf, static_cast<std::size_t>(n), MonotonicMs(), PushDecodedKey, nullptr);
    if (static_cast<std::size_t>(n) < sizeof buf) break;
  }
  if (!got) KeyDecoderIdle(Term.decoder, MonotonicMs(), PushDecodedKey, nullptr);
  if (Term.decoder.count > 0) WakeWithinTicks(1);  // a lone Escape is settled a tick on
}

void SysopNotice(std::string_view text) { WriteSysopLog(text); }

void SysopTerminalBeforeSession(bool linesAfter) {
  InstallTextHooks();
  ScreenWaitsAsLines = linesAfter;
}

bool SameLine(int a, int b) {
  const bool terminalA = ::isatty(a), terminalB = ::isatty(b);
  if (terminalA || terminalB) return terminalA && terminalB && SameOfTerminals(a, b);
  struct stat sa {}, sb {};
  return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void SysopTerminalBeep() {
  if (SysopTerminalActive()) WriteUpdate("\a");
}
