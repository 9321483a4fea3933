#include "platform/comm/line_io.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/files/clock.h"
#include "platform/runtime/exit_chain.h"
#include "platform/runtime/signals.h"

// Counts attempts to write over all lines, including those that fail or are repeated, so a test
// can tell whether output leaves in few large pieces.
std::uint32_t LineWriteCalls = 0;

namespace {

constexpr int kTickMs = 55;  // one clock tick, the longest a wait sleeps before looking again

// Every line that was ever attached: the before-wait flush and the exit work go over them.
CallerLine* gLines[4] = {};

void FlushAllLines() {
  for (CallerLine* l : gLines)
    if (l && l->Attached && l->OutEnd > l->OutStart) LineFlush(*l);
}

// LineUp comes before the flush so that a line already gone is marked lost instead of written to.
// The terminal modes are put back even for a lost line.
void ExitWork() {
  for (CallerLine* l : gLines) {
    if (!l || !l->Attached) continue;
    if (l->OutEnd > l->OutStart && LineUp(*l)) LineFlush(*l);
    LineRestoreTerminal(*l);
  }
}

// The table keeps the address of the line, and nothing removes it, so a CallerLine must live until
// the program ends. There are four slots; a line that finds none free gets neither the before-wait
// flush nor the exit work.
void Register(CallerLine& line) {
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    // Before the sysop's terminal is redrawn: the caller is the one waiting
    // on a line, the sysop's screen is local.
    AddBeforeWait(FlushAllLines, true);
    AddExitProc(ExitWork);
  }
  // A line attached again is already here and must not take a second slot.
  for (CallerLine*& l : gLines)
    if (l == &line) return;
  for (CallerLine*& l : gLines)
    if (!l) { l = &line; return; }
}

// The WaitSource flag pairs each added descriptor with one removal, however often a line is
// attached or released.
void StartWaiting(CallerLine& line) {
  if (!line.WaitSource && line.Open && !line.Lost && line.InFd >= 0) {
    AddWaitSource(line.InFd);
    line.WaitSource = true;
  }
}

// Has to run while InFd still holds the number that was added; LineAttach therefore calls it
// before storing the new descriptors.
void StopWaiting(CallerLine& line) {
  if (line.WaitSource) {
    RemoveWaitSource(line.InFd);
    line.WaitSource = false;
  }
}

// The option can be read only from a socket, so success is the answer and the type itself is not
// used.
bool IsSocket(int fd) {
  int type = 0;
  socklen_t len = sizeof type;
  return getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len) == 0;
}

// One descriptor, or two on the same terminal (standard input and output of
// a login) or the same socket (inetd's connection as both): what the one
// reports, the other would.
// `in` is what fstat answered for inFd (st_mode 0: it failed).
bool SameDescription(int inFd, int outFd, const struct stat& in) {
  if (inFd == outFd) return true;
  struct stat out{};
  if (in.st_mode == 0 || fstat(outFd, &out) != 0) return false;
  if (S_ISSOCK(in.st_mode) && S_ISSOCK(out.st_mode)) return in.st_dev == out.st_dev && in.st_ino == out.st_ino;
  return isatty(inFd) && isatty(outFd) && S_ISCHR(in.st_mode) && S_ISCHR(out.st_mode) && in.st_rdev == out.st_rdev;
}

// Bytes queued as they are (telnet answers), ahead of nothing: the caller
// flushes them at once.
void QueueRaw(CallerLine& line, const std::string& bytes) {
  // Telnet commands must not have their IAC bytes doubled, which is why they bypass LineSend.
  for (char c : bytes) {
    if (line.OutEnd == kLineOutSize) LineFlush(line);
    if (line.Lost) return;
    line.Out[line.OutEnd++] = static_cast<std::uint8_t>(c);
  }
}

// Room for at least `need` bytes at the end of the output buffer.
void MakeRoom(CallerLine& line, std::size_t need) {
  // Sliding the unsent bytes down costs no system call, so it is tried before a flush that may
  // wait for a slow caller. The flush can lose the line, so LineSend checks Lost afterwards.
  if (kLineOutSize - line.OutEnd >= need) return;
  if (line.OutStart > 0) {
    std::memmove(line.Out, line.Out + line.OutStart, line.OutEnd - line.OutStart);
    line.OutEnd -= line.OutStart;
    line.OutStart = 0;
  }
  if (kLineOutSize - line.OutEnd < need) LineFlush(line);
}

// Waits (one tick at most) until the output descriptor takes more.
void WaitWritable(CallerLine& line) {
  pollfd p{line.OutFd, POLLOUT, 0};
  int r = poll(&p, 1, kTickMs);
  // An error together with POLLOUT is left to the next write, which reports it itself. The signal
  // is checked even when poll timed out or was interrupted.
  if (CallerHangupSignalled()) LineMarkLost(line);
  else if (r > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)) && !(p.revents & POLLOUT)) LineMarkLost(line);
}

// A screen goes out in hundreds of sends, each with a look at the carrier
// or for keys. While what was sent since stays in the buffer, a look that
// found the input quiet answers for the next ones for a moment: nothing of
// the screen has reached the caller yet, a key or a hang-up that comes
// meanwhile is found a quarter of a millisecond later at the latest, and the
// screen asks the kernel once instead of at every look.
constexpr std::int64_t kQuietWhileBufferedNanos = 250000;

std::int64_t MonotonicNanos() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void NoteQuietLook(CallerLine& line) {
  line.QuietLook = line.OutEnd > line.OutStart;
  line.QuietLookWrites = LineWriteCalls;
  if (line.QuietLook) line.QuietLookAt = MonotonicNanos();
}

bool QuietWhileBuffered(const CallerLine& line) {
  return line.QuietLook && line.OutEnd > line.OutStart && line.QuietLookWrites == LineWriteCalls &&
         MonotonicNanos() - line.QuietLookAt <= kQuietWhileBufferedNanos;
}

// Reads what has arrived, without blocking.
void Fill(CallerLine& line) {
  if (!line.Attached || line.Lost || line.InFd < 0) return;
  if (line.InStart == line.InEnd) line.InStart = line.InEnd = 0;
  if (line.InStart > 0 && line.InEnd == kLineInSize) {
    std::memmove(line.In, line.In + line.InStart, line.InEnd - line.InStart);
    line.InEnd -= line.InStart;
    line.InStart = 0;
  }
  std::size_t room = kLineInSize - line.InEnd;
  if (room == 0) return;
  std::uint8_t raw[kLineInSize];
  ssize_t n;
  for (;;) {
    if (line.Socket) {
      n = recv(line.InFd, raw, room, MSG_DONTWAIT);
    } else {
      pollfd p{line.InFd, POLLIN, 0};
      int r = poll(&p, 1, 0);
      if (r < 0 && errno == EINTR) continue;
      if (r == 0) NoteQuietLook(line);
      if (r <= 0) return;
      if (p.revents & POLLNVAL) { LineMarkLost(line); return; }
      n = read(line.InFd, raw, room);
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
    NoteQuietLook(line);
    return;
  }
  line.QuietLook = false;
  if (n <= 0) {  // end of input, EIO of a hung-up terminal, ECONNRESET
    LineMarkLost(line);
    return;
  }
  if (line.Telnet) {
    std::string answers;
    line.InEnd += TelnetReceive(line.Tn, raw, static_cast<std::size_t>(n), line.In + line.InEnd, answers);
    if (!answers.empty()) {
      QueueRaw(line, answers);
      LineFlush(line);
    }
  } else {
    std::memcpy(line.In + line.InEnd, raw, static_cast<std::size_t>(n));
    line.InEnd += static_cast<std::size_t>(n);
  }
}

// Buffered and kernel bytes together can pass 16 bits: 70000 gives 65535, where a plain cast would
// give 4464.
std::uint16_t Clamp16(long v) { return v < 0 ? 0 : v > 65535 ? 65535 : static_cast<std::uint16_t>(v); }

// Clearing ISIG lets Ctrl-C through as byte 3, clearing ICRNL keeps CR as CR, and clearing IXON
// passes Ctrl-S and Ctrl-Q as data. VMIN must be 1: with 0, a read could return nothing on a live
// terminal, and Fill would take that for a hang-up.
void MakeRaw(termios& t, bool modemControl) {
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8 | CREAD;
  if (modemControl) t.c_cflag &= ~static_cast<tcflag_t>(CLOCAL);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
}

// The terminal on fd in raw mode; its mode before is kept in `saved`. A
// terminal the BBS handed over raw already is left as it is.
void MakeTerminalRaw(int fd, bool modemControl, termios& saved, bool& isSaved) {
  termios t{};
  if (fd < 0 || isSaved || tcgetattr(fd, &t) != 0) return;
  saved = t;
  isSaved = true;
  MakeRaw(t, modemControl);
  if (t.c_iflag != saved.c_iflag || t.c_oflag != saved.c_oflag || t.c_lflag != saved.c_lflag ||
      t.c_cflag != saved.c_cflag || t.c_cc[VMIN] != saved.c_cc[VMIN] || t.c_cc[VTIME] != saved.c_cc[VTIME])
    tcsetattr(fd, TCSANOW, &t);
}

}  // namespace

void LineAttach(CallerLine& line, int inFd, int outFd, bool telnet) {
  struct stat st{};
  bool known = fstat(inFd, &st) == 0;
  if (line.Attached && line.InFd == inFd && line.OutFd == outFd && known &&
      line.InDev == static_cast<std::uint64_t>(st.st_dev) && line.InIno == static_cast<std::uint64_t>(st.st_ino) &&
      line.Telnet == telnet) {
    line.Open = true;  // the same line again: keep its state
    StartWaiting(line);
    return;
  }
  if (line.Open) LineRelease(line);
  StopWaiting(line);
  line.InFd = inFd;
  line.OutFd = outFd;
  line.InDev = known ? static_cast<std::uint64_t>(st.st_dev) : 0;
  line.InIno = known ? static_cast<std::uint64_t>(st.st_ino) : 0;
  line.Attached = true;
  line.Open = true;
  line.Socket = IsSocket(outFd);
  line.OutSameAsIn = SameDescription(inFd, outFd, st);
  line.Telnet = telnet;
  line.Lost = false;
  line.OutStart = line.OutEnd = 0;
  line.InStart = line.InEnd = 0;
  line.InModeSaved = line.OutModeSaved = false;
  line.Tn = TelnetState{};
  Register(line);
  StartWaiting(line);
  if (telnet) {
    std::string offers;
    TelnetStart(line.Tn, offers);
    QueueRaw(line, offers);
    LineFlush(line);
  }
}

void LineRelease(CallerLine& line) {
  if (!line.Attached) return;
  if (LineUp(line)) LineFlush(line);
  LineRestoreTerminal(line);
  StopWaiting(line);
  line.Open = false;
}

// The release needs the descriptors, so they are cleared last. The next attach then starts afresh
// even on the same numbers.
void LineDetach(CallerLine& line) {
  LineRelease(line);
  line.Attached = false;
  line.InFd = line.OutFd = -1;
}

void LineRawTerminal(CallerLine& line, bool modemControl) {
  MakeTerminalRaw(line.InFd, modemControl, line.InMode, line.InModeSaved);
  // Input and output on one terminal (a login's standard input and output)
  // have one mode.
  if (!line.OutSameAsIn) MakeTerminalRaw(line.OutFd, modemControl, line.OutMode, line.OutModeSaved);
}

void LineRestoreTerminal(CallerLine& line) {
  if (line.OutModeSaved) {
    tcsetattr(line.OutFd, TCSANOW, &line.OutMode);
    line.OutModeSaved = false;
  }
  if (line.InModeSaved) {
    tcsetattr(line.InFd, TCSANOW, &line.InMode);
    line.InModeSaved = false;
  }
}

// Bytes go into the buffer a run at a time: all of them, or on a telnet line
// those up to the next IAC, which goes doubled. The buffer is made room in
// (and written out) at the same bytes as if they went one by one.
void LineSend(CallerLine& line, const std::uint8_t* bytes, std::size_t n) {
  if (!line.Attached || line.Lost) return;
  // Most sends are a few bytes that fit behind what is buffered.
  if (!line.Telnet && n <= kLineOutSize - line.OutEnd) {
    if (n) std::memcpy(line.Out + line.OutEnd, bytes, n);
    line.OutEnd += n;
    return;
  }
  std::size_t i = 0;
  while (i < n) {
    std::size_t runEnd = n;
    if (line.Telnet) {
      if (const void* iac = std::memchr(bytes + i, telnet::kIAC, n - i))
        runEnd = std::size_t(static_cast<const std::uint8_t*>(iac) - bytes);
    }
    while (i < runEnd) {
      MakeRoom(line, 1);
      if (line.Lost) return;
      const std::size_t take = std::min(runEnd - i, kLineOutSize - line.OutEnd);
      std::memcpy(line.Out + line.OutEnd, bytes + i, take);
      line.OutEnd += take;
      i += take;
    }
    if (i < n) {
      MakeRoom(line, 2);
      if (line.Lost) return;
      line.Out[line.OutEnd++] = telnet::kIAC;
      line.Out[line.OutEnd++] = telnet::kIAC;
      ++i;
    }
  }
}

// Returns only when all is sent or the line is lost. A partial write moves OutStart: of 100 bytes
// with 60 taken, the next round sends 40. A full socket is waited for one tick at a time, so a
// hang-up signal still ends the loop.
void LineFlush(CallerLine& line) {
  while (line.Attached && !line.Lost && line.OutStart < line.OutEnd) {
    const std::uint8_t* p = line.Out + line.OutStart;
    std::size_t len = line.OutEnd - line.OutStart;
    ++LineWriteCalls;
    // MSG_NOSIGNAL covers sockets only; for a pipe, SIGPIPE has to be ignored by the program, or a
    // vanished reader would end it.
    ssize_t n = line.Socket ? send(line.OutFd, p, len, MSG_NOSIGNAL | MSG_DONTWAIT) : write(line.OutFd, p, len);
    if (n > 0) {
      line.OutStart += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      WaitWritable(line);
      continue;
    }
    LineMarkLost(line);  // EPIPE, ECONNRESET, EIO: the caller is gone
  }
  if (line.OutStart == line.OutEnd || line.Lost) line.OutStart = line.OutEnd = 0;
}

bool LineAvailable(CallerLine& line) {
  // Right after a wait that found the line quiet there is nothing to read.
  if (line.InStart == line.InEnd && !WaitSourceQuiet(line.InFd) && !QuietWhileBuffered(line)) Fill(line);
  return !line.Lost && line.InStart < line.InEnd;
}

// Blocks until a byte comes or the line is lost. A lost line gives 0, which can also be a real
// byte, so the carrier check tells them apart.
std::uint8_t LineReceive(CallerLine& line) {
  for (;;) {
    if (line.Lost || !line.Attached) return 0;
    if (line.InStart < line.InEnd) return line.In[line.InStart++];
    Fill(line);
    if (line.InStart < line.InEnd || line.Lost) continue;
    LineFlush(line);  // the caller sees everything before the door waits for a key
    pollfd p{line.InFd, POLLIN, 0};
    // The result is not needed, since the next Fill finds out what happened.
    poll(&p, 1, kTickMs);
    if (CallerHangupSignalled()) LineMarkLost(line);
  }
}

bool LineUp(CallerLine& line) {
  if (!line.Attached || line.Lost) return false;
  if (CallerHangupSignalled()) {
    LineMarkLost(line);
    return false;
  }
  // The wait that has just ended watched the input for a hang-up too; a
  // separate output is looked at every tick.
  if (!line.OutSameAsIn) WakeWithinTicks(1);
  if (line.OutSameAsIn && (WaitSourceQuiet(line.InFd) || QuietWhileBuffered(line))) return true;
  pollfd p[2] = {{line.InFd, POLLIN, 0}, {line.OutFd, 0, 0}};
  int count = line.OutSameAsIn ? 1 : 2;
  const int r = poll(p, count, 0);
  if (r == 0 && line.OutSameAsIn) NoteQuietLook(line);
  if (r > 0) {
    if (p[0].revents & POLLNVAL) LineMarkLost(line);
    else if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) Fill(line);  // finds end of input and read errors
    if (count == 2 && (p[1].revents & (POLLERR | POLLHUP | POLLNVAL))) LineMarkLost(line);
  }
  return !line.Lost;
}

// Unread input is dropped along with unsent output. The wait source goes too, since a descriptor
// at end of input is always ready and would keep waking the waits.
void LineMarkLost(CallerLine& line) {
  line.Lost = true;
  StopWaiting(line);
  line.OutStart = line.OutEnd = 0;
  line.InStart = line.InEnd = 0;
}

void LinePurgeOutput(CallerLine& line, bool kernelToo) {
  line.OutStart = line.OutEnd = 0;
  if (kernelToo && line.OutFd >= 0 && isatty(line.OutFd)) tcflush(line.OutFd, TCOFLUSH);
}

// Only a terminal's kernel queue can be discarded this way; bytes waiting in a socket or pipe stay
// and arrive with the next Fill.
void LinePurgeInput(CallerLine& line, bool kernelToo) {
  line.InStart = line.InEnd = 0;
  if (kernelToo && line.InFd >= 0 && isatty(line.InFd)) tcflush(line.InFd, TCIFLUSH);
}

// The kernel's share is counted before telnet decoding, so on such a line fewer bytes may come out
// than are reported.
std::uint16_t LineInUsed(CallerLine& line) {
  int pending = 0;
  if (line.Attached && !line.Lost && ioctl(line.InFd, FIONREAD, &pending) != 0) pending = 0;
  return Clamp16(static_cast<long>(line.InEnd - line.InStart) + pending);
}

// Where the descriptor cannot tell its unsent count, only the buffer counts. With 10 bytes
// buffered and 30 in the kernel the result is 40.
std::uint16_t LineOutUsed(CallerLine& line) {
  int pending = 0;
  if (line.Attached && !line.Lost && ioctl(line.OutFd, TIOCOUTQ, &pending) != 0) pending = 0;
  return Clamp16(static_cast<long>(line.OutEnd - line.OutStart) + pending);
}

// ---------------------------------------------------------------------------
// TCP connections

namespace {

constexpr int kKeepIdleSeconds = 60;
constexpr int kKeepIntervalSeconds = 15;
constexpr int kKeepProbes = 4;
constexpr unsigned kUserTimeoutMs = 120000;

}  // namespace

bool IsTcpSocket(int fd) {
  int type = 0;
  socklen_t len = sizeof type;
  if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len) != 0 || type != SOCK_STREAM) return false;
  sockaddr_storage addr{};
  socklen_t addrLen = sizeof addr;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &addrLen) != 0) return false;
  return addr.ss_family == AF_INET || addr.ss_family == AF_INET6;
}

void KeepAliveOn(int fd) {
  int on = 1, idle = kKeepIdleSeconds, interval = kKeepIntervalSeconds, probes = kKeepProbes;
  unsigned timeout = kUserTimeoutMs;
  setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
  setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &timeout, sizeof timeout);
}
