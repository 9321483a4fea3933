// The caller's line as a pair of descriptors with the driver's own buffers:
// the common engine of the FOSSIL stand-in and the descriptor driver.
//
// Output is collected in a buffer and written when the process is about to
// wait (registered with AddBeforeWait), when a receive has to wait, on
// FlushOutput / ClosePort, when the buffer is full and at exit; so a screen
// leaves in a few writes, while the echo of a key goes out before the next
// wait for a key. Writes never spin: a full socket or pipe is waited for in
// poll(). Input is read without blocking into a small buffer, through the
// telnet parser on a telnet line.
//
// Carrier loss (Lost) is end of input, a read error (EIO of a hung-up
// terminal, ECONNRESET), a hang-up reported by poll on either descriptor, a
// write that fails with EPIPE / ECONNRESET / EIO, or a SIGHUP that is the
// caller's (CallerHangupSignalled). It is final for
// the line; the input descriptor then leaves the wait sources, so a wait does
// not wake up over and over on a dead descriptor.
#pragma once

#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/comm/telnet.h"

inline constexpr std::size_t kLineOutSize = 16384;
inline constexpr std::size_t kLineInSize = 4096;

struct CallerLine {
  int InFd = -1;
  int OutFd = -1;
  bool Attached = false;   // descriptors set (output still goes out after a release)
  bool Open = false;       // between LineAttach and LineRelease
  bool Socket = false;     // send/recv (MSG_NOSIGNAL, MSG_DONTWAIT) instead of write/read
  bool Telnet = false;     // telnet parsing and IAC doubling
  bool Lost = false;       // carrier gone, final
  bool WaitSource = false; // InFd is registered with AddWaitSource
  bool OutSameAsIn = false; // OutFd is InFd or the same terminal: a hang-up shows on InFd
  std::size_t OutStart = 0, OutEnd = 0;
  std::size_t InStart = 0, InEnd = 0;
  std::uint64_t InDev = 0, InIno = 0;  // what InFd was at attach: tells a reopen from a new line
  // Terminal modes changed while the line is open, put back on release.
  bool InModeSaved = false, OutModeSaved = false;
  termios InMode{}, OutMode{};
  // A look at the input that found nothing while a screen waited in Out
  // (see QuietWhileBuffered in line_io.cpp): LineWriteCalls and the
  // monotonic clock's nanoseconds then.
  bool QuietLook = false;
  std::uint32_t QuietLookWrites = 0;
  std::int64_t QuietLookAt = 0;
  TelnetState Tn;
  // The buffers last: a screen touches the start of Out only, next to the
  // fields above.
  std::uint8_t Out[kLineOutSize] = {};
  std::uint8_t In[kLineInSize] = {};
};

// Number of write()/send() calls made on caller lines (a test probe).
extern std::uint32_t LineWriteCalls;

// Takes over the descriptors (in and out may be the same). A telnet line gets
// the opening offers sent. Registers the input as a wait source. Attaching
// the same open descriptors again after a release (the reopen after a shell)
// keeps the line's state: no new offers, a lost carrier stays lost.
void LineAttach(CallerLine& line, int inFd, int outFd, bool telnet);
// Sends what is buffered (only while the carrier is there), puts terminal
// modes back and leaves the wait sources; the descriptors stay open.
void LineRelease(CallerLine& line);
// Releases the line and forgets its descriptors (before they are closed).
void LineDetach(CallerLine& line);
// Puts a terminal descriptor of the line into raw mode (saved for release).
// With modemControl, CLOCAL is cleared so that the carrier (DCD) matters.
void LineRawTerminal(CallerLine& line, bool modemControl);
// Puts back the terminal modes saved by LineRawTerminal.
void LineRestoreTerminal(CallerLine& line);

void LineSend(CallerLine& line, const std::uint8_t* bytes, std::size_t n);
inline void LineSend(CallerLine& line, std::string_view s) {
  LineSend(line, reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}
void LineFlush(CallerLine& line);
// Reads what is there without blocking; true when a data byte is waiting.
bool LineAvailable(CallerLine& line);
// The next data byte, waiting for it in poll(); 0 when the carrier is gone.
std::uint8_t LineReceive(CallerLine& line);
// Not lost: looks for a hang-up, end of input and SIGHUP without blocking.
bool LineUp(CallerLine& line);
void LineMarkLost(CallerLine& line);
// Drops the line's own buffers (and, with kernelToo, what the system holds
// for a terminal: tcflush).
void LinePurgeOutput(CallerLine& line, bool kernelToo);
void LinePurgeInput(CallerLine& line, bool kernelToo);
// Buffer figures: the driver's buffer plus what the system holds.
std::uint16_t LineInUsed(CallerLine& line);
std::uint16_t LineOutUsed(CallerLine& line);

// A TCP connection (IPv4 or IPv6): the caller's line then speaks telnet.
bool IsTcpSocket(int fd);
// Keep-alive (first probe after 60 s of silence, then every 15 s, 4
// unanswered end it) and a 2-minute limit for unacknowledged output, so a
// caller whose network vanished without a close frees the node.
void KeepAliveOn(int fd);
