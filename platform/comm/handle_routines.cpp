// The descriptor driver (line type U): the caller's connection is a file
// descriptor the BBS handed over, its number given as the port (no COM
// conversion). A TCP socket speaks telnet (telnet.h); a pipe, pseudo-terminal
// or local socket passes bytes through unchanged (a terminal in raw mode).
//
// The descriptor keeps its close-on-exec flag as the BBS left it (normally
// clear), so a program the door starts for the caller can reach the line by
// the same number. ClosePort releases the line without closing it; SetDtr(false)
// ends the call: a socket is shut down, any other line counts as hung up.
#include <fcntl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>


#include "platform/comm/comm_table.h"
#include "platform/comm/line_io.h"
#include "platform/runtime/exit_chain.h"

namespace {

constinit CallerLine gLine;

bool HandleCarrierDetect() { return LineUp(gLine); }
bool HandleRingDetect() { return false; }

std::uint16_t InSize() { return static_cast<std::uint16_t>(kLineInSize); }
std::uint16_t InUsed() { return LineInUsed(gLine); }
std::uint16_t InFree() { return InUsed() >= InSize() ? 0 : InSize() - InUsed(); }
std::uint16_t OutSize() { return static_cast<std::uint16_t>(kLineOutSize); }
std::uint16_t OutUsed() { return LineOutUsed(gLine); }
std::uint16_t OutFree() { return OutUsed() >= OutSize() ? 0 : OutSize() - OutUsed(); }

void HandleSetBaud(std::uint32_t) {}

// Lowering DTR hangs up: what is buffered goes first, then the connection ends.
void HandleSetDtr(bool on) {
  if (on || !gLine.Attached || gLine.Lost) return;
  LineFlush(gLine);
  if (gLine.Socket) shutdown(gLine.InFd, SHUT_RDWR);
  LineMarkLost(gLine);
}

void HandleSetBreak(bool) {}
void Setup1(std::uint8_t, std::uint8_t) {}
void Setup2(std::uint8_t, std::uint16_t) {}
void Setup3(std::uint16_t, std::uint16_t) {}
void Setup4(std::uint8_t) {}

bool HandleCharAvailable() { return LineAvailable(gLine); }
std::uint8_t HandleReceiveChar() { return LineReceive(gLine); }
void HandleSendChar(std::uint8_t ch) { LineSend(gLine, &ch, 1); }
void HandleSendString(std::string_view s) { LineSend(gLine, s); }
void HandlePurgeOutput() { LinePurgeOutput(gLine, true); }
void HandlePurgeInput() { LinePurgeInput(gLine, true); }
void HandleFlushOutput() { LineFlush(gLine); }
std::uint8_t HandleExchangeSetting(std::uint8_t value) { return value; }

bool HandleOpenPort(std::uint8_t port, std::uint32_t) {
  int fd = port;
  if (fcntl(fd, F_GETFL) < 0) {
    SetFatalErrorDetail("descriptor " + std::to_string(fd) + " (the caller's line): " + std::strerror(errno));
    return false;
  }
  bool tcp = IsTcpSocket(fd);
  if (tcp) KeepAliveOn(fd);
  LineAttach(gLine, fd, fd, tcp);
  LineRawTerminal(gLine, false);
  LinePurgeInput(gLine, true);
  return true;
}

void HandleClosePort() {
  if (HandleCarrierDetect()) HandleFlushOutput();
  LineRelease(gLine);
}

}  // namespace

const CommRoutines HandleRoutines = {
    .CarrierDetect = HandleCarrierDetect,
    .RingDetect = HandleRingDetect,
    .InBufferSize = InSize,
    .InBufferFree = InFree,
    .InBufferUsed = InUsed,
    .OutBufferSize = OutSize,
    .OutBufferFree = OutFree,
    .OutBufferUsed = OutUsed,
    .SetBaud = HandleSetBaud,
    .SetDtr = HandleSetDtr,
    .SetBreak = HandleSetBreak,
    .PortSetup1 = Setup1,
    .PortSetup2 = Setup2,
    .PortSetup3 = Setup3,
    .PortSetup4 = Setup4,
    .CharAvailable = HandleCharAvailable,
    .ReceiveChar = HandleReceiveChar,
    .SendChar = HandleSendChar,
    .SendString = HandleSendString,
    .PurgeOutput = HandlePurgeOutput,
    .PurgeInput = HandlePurgeInput,
    .FlushOutput = HandleFlushOutput,
    .ExchangeSetting = HandleExchangeSetting,
    .OpenPort = HandleOpenPort,
    .ClosePort = HandleClosePort,
};
