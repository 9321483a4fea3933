/*
 * Fills the slots of a driver table by passing most of them to one shared line object, which does
 * the buffering and, on TCP, the telnet work. OpenPort must come first: it picks between the
 * standard streams and a serial device and attaches the line to it. The other slots then look at
 * the current port and the device descriptor to decide whether modem control applies. ClosePort
 * releases the line but leaves both attached, so a later OpenPort for the same port carries on
 * with them.
 */
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/comm/comm_table.h"
#include "platform/comm/fossil.h"
#include "platform/comm/line_io.h"
#include "platform/files/clock.h"
#include "platform/files/env.h"
#include "platform/runtime/exit_chain.h"

namespace {

// The rate table: rates and FOSSIL line-parameter bytes for no parity, one
// stop bit, eight data bits, with the termios speed each one stands for here.
struct RateRow {
  std::uint16_t Rate;
  std::uint8_t Parameter;
  speed_t Speed;
};
// Rates must stay in ascending order: FossilRateByte takes the first row that is large enough.
constexpr RateRow kRates[] = {
    {300, 0x43, B300},     {600, 0x63, B600},     {1200, 0x83, B1200},   {2400, 0xA3, B2400},
    {4800, 0xC3, B4800},   {9600, 0xE3, B9600},   {19200, 0x03, B19200}, {38400, 0x23, B38400},
};
static_assert(sizeof kRates / sizeof kRates[0] == 8, "eight rows");

// --- driver state: one instance ---
std::uint16_t gPort = 0;     // FOSSIL port word; 0 (COM1) until OpenPort
constinit CallerLine gLine;            // the line of the open port
int gStdIn = STDIN_FILENO;   // "no port" streams
int gStdOut = STDOUT_FILENO;
// -1 while no device is open; gDevicePort means something only when this is 0 or more.
int gDeviceFd = -1;          // the open device and the port it belongs to
std::uint8_t gDevicePort = 0;
bool gModemLines = false;    // the device answers TIOCMGET

bool NoPort() { return (gPort & 0xFF) == kNoPort; }
// The line may be attached to the standard streams, so its descriptor is compared too before modem
// control touches the device. This stays true after ClosePort, which releases the line without
// detaching it.
bool OnDevice() { return !NoPort() && gDeviceFd >= 0 && gLine.Attached && gLine.InFd == gDeviceFd; }

// -1 means the lines can't be read, which callers must keep apart from 0, where they were read and
// all are low.
int ModemStatus() {
  int bits = 0;
  if (!OnDevice() || !gModemLines || ioctl(gDeviceFd, TIOCMGET, &bits) != 0) return -1;
  return bits;
}

void CloseDevice() {
  if (gDeviceFd < 0) return;
  // Detaching comes before close because it still flushes, restores the terminal modes and removes
  // the wait source through this descriptor.
  if (gLine.Attached && gLine.InFd == gDeviceFd) LineDetach(gLine);
  close(gDeviceFd);
  gDeviceFd = -1;
  gModemLines = false;
}

// --- the slots ---

bool FossilCarrierDetect() {
  if (!LineUp(gLine)) return false;
  if (NoPort()) return true;
  int bits = ModemStatus();
  if (bits >= 0) WakeWithinTicks(1);  // the modem lines tell of no change by themselves
  return bits < 0 ? true : (bits & TIOCM_CAR) != 0;
}

bool FossilRingDetect() {
  int bits = ModemStatus();
  return bits >= 0 && (bits & TIOCM_RI) != 0;
}

std::uint16_t InSize() { return static_cast<std::uint16_t>(kLineInSize); }
std::uint16_t InUsed() { return LineInUsed(gLine); }
// The used count includes bytes still waiting in the kernel, so it can exceed the buffer size;
// that case gives 0.
std::uint16_t InFree() { return InUsed() >= InSize() ? 0 : InSize() - InUsed(); }
std::uint16_t OutSize() { return static_cast<std::uint16_t>(kLineOutSize); }
std::uint16_t OutUsed() { return LineOutUsed(gLine); }
std::uint16_t OutFree() { return OutUsed() >= OutSize() ? 0 : OutSize() - OutUsed(); }

// Changes only speed and framing in the modes read back, so raw mode survives. A rate between two
// rows goes up: 14400 sets 19200.
void FossilSetBaud(std::uint32_t rate) {
  if (!OnDevice()) return;
  termios t{};
  if (tcgetattr(gDeviceFd, &t) != 0) return;
  speed_t speed = FossilRateSpeed(FossilRateByte(rate));
  cfsetispeed(&t, speed);
  cfsetospeed(&t, speed);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB);
  t.c_cflag |= CS8;
  tcsetattr(gDeviceFd, TCSANOW, &t);
}

void FossilSetDtr(bool on) {
  if (!OnDevice()) return;
  int bit = TIOCM_DTR;
  ioctl(gDeviceFd, on ? TIOCMBIS : TIOCMBIC, &bit);
}

void FossilSetBreak(bool on) {
  if (OnDevice()) ioctl(gDeviceFd, on ? TIOCSBRK : TIOCCBRK, 0);
}

void Setup1(std::uint8_t, std::uint8_t) {}
void Setup2(std::uint8_t, std::uint16_t) {}
void Setup3(std::uint16_t, std::uint16_t) {}
void Setup4(std::uint8_t) {}

bool FossilCharAvailable() { return LineAvailable(gLine); }
std::uint8_t FossilReceiveChar() { return LineReceive(gLine); }
void FossilSendChar(std::uint8_t ch) { LineSend(gLine, &ch, 1); }
void FossilSendString(std::string_view s) { LineSend(gLine, s); }

// With no port this does nothing, so output already buffered still goes out at the next flush.
void FossilPurgeOutput() {
  if (!NoPort()) LinePurgeOutput(gLine, true);
}

void FossilPurgeInput() {
  if (!NoPort()) LinePurgeInput(gLine, true);
}

// Sends what the driver holds; on a device also waits until it has left.
void FossilFlushOutput() {
  LineFlush(gLine);
  // The flush may itself find the caller gone, so Lost is looked at again before waiting for the
  // device to drain.
  if (OnDevice() && !gLine.Lost) tcdrain(gDeviceFd);
}

std::uint8_t FossilExchangeSetting(std::uint8_t value) { return value; }

bool FossilOpenPort(std::uint8_t port, std::uint32_t) {
  // Set before anything can fail, so after a failed open FossilCurrentPort still reports the port
  // that was asked for.
  gPort = FossilConvertPort(port);
  if (NoPort()) {
    CloseDevice();
    if (fcntl(gStdIn, F_GETFL) < 0 || fcntl(gStdOut, F_GETFL) < 0) {
      SetFatalErrorDetail("the caller's standard input or output is not open");
      return false;
    }
    // Behind inetd or a socket unit the connection itself is standard
    // input/output: a TCP one speaks telnet, as a handed-over socket does.
    const bool tcp = IsTcpSocket(gStdIn);
    if (tcp) KeepAliveOn(gStdIn);
    LineAttach(gLine, gStdIn, gStdOut, tcp);
    LineRawTerminal(gLine, false);
    // The FOSSIL purges and DTR for "no port" reach no line: only the driver's buffers go.
    LinePurgeInput(gLine, false);
    // Telnet offers are not lost here: LineAttach has already flushed them.
    LinePurgeOutput(gLine, false);
    return true;
  }
  std::uint8_t fossilPort = static_cast<std::uint8_t>(gPort);
  // The same port again keeps its descriptor, and LineAttach then recognises the line and keeps
  // its state.
  if (gDeviceFd >= 0 && gDevicePort != fossilPort) CloseDevice();
  if (gDeviceFd < 0) {
    // The line may still be on the standard streams; detaching gives their terminal its old modes
    // back.
    if (gLine.Attached) LineDetach(gLine);
    std::string path = FossilDevicePath(fossilPort);
    // Without O_NONBLOCK the open could block until carrier is present. The descriptor stays
    // non-blocking, and LineFlush handles a full output queue by waiting and trying again.
    gDeviceFd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (gDeviceFd < 0) {
      SetFatalErrorDetail("COM" + std::to_string(fossilPort + 1) + " is " + path + ": " + std::strerror(errno));
      return false;
    }
    if (!isatty(gDeviceFd)) {
      SetFatalErrorDetail("COM" + std::to_string(fossilPort + 1) + " is " + path + ", which is no serial device");
      close(gDeviceFd);
      gDeviceFd = -1;
      return false;
    }
    gDevicePort = fossilPort;
    int bits = 0;
    // Only whether the request succeeds matters here; the bits are read afresh at each later look.
    gModemLines = ioctl(gDeviceFd, TIOCMGET, &bits) == 0;
  }
  LineAttach(gLine, gDeviceFd, gDeviceFd, false);
  LineRawTerminal(gLine, true);
  LinePurgeInput(gLine, true);
  LinePurgeOutput(gLine, true);
  // Must follow LineAttach, since FossilSetDtr does nothing until the line is on the device.
  FossilSetDtr(true);
  return true;
}

void FossilClosePort() {
  // With the carrier gone nothing is flushed or drained.
  if (FossilCarrierDetect()) FossilFlushOutput();
  LineRelease(gLine);
}

}  // namespace

std::uint8_t FossilConvertPort(std::uint8_t port) {
  return port >= 128 ? port : static_cast<std::uint8_t>(port - 1);
}

// Rounds up to the next row: 300 gives 0x43, 301 gives 0x63. Rates above 38400, such as 57600, and
// those whose low 16 bits are zero, such as 0, get the 38400 byte.
std::uint8_t FossilRateByte(std::uint32_t rate) {
  if ((rate & 0xFFFF) == 0) return 0x23;
  if (rate > 0xFFFF) rate = 0xFFFF;
  for (const RateRow& row : kRates)
    if (row.Rate >= rate) return row.Parameter;
  return 0x23;
}

speed_t FossilRateSpeed(std::uint8_t parameterByte) {
  for (const RateRow& row : kRates)
    if (row.Parameter == parameterByte) return row.Speed;
  return B38400;
}

// Port 0 looks up VORLIN_COM1 and falls back to /dev/ttyS0; a setting that is empty counts as not
// set.
std::string FossilDevicePath(std::uint8_t fossilPort) {
  std::string chosen = GetEnv("VORLIN_COM" + std::to_string(fossilPort + 1));
  return chosen.empty() ? "/dev/ttyS" + std::to_string(fossilPort) : chosen;
}

std::uint8_t FossilCurrentPort() { return static_cast<std::uint8_t>(gPort); }

// Takes effect at the next OpenPort with no port; a line already attached keeps its descriptors.
void FossilSetStandardStreams(int inFd, int outFd) {
  gStdIn = inFd;
  gStdOut = outFd;
}

// Designated initializers must follow the order in which CommRoutines declares its members.
const CommRoutines FossilRoutines = {
    .CarrierDetect = FossilCarrierDetect,
    .RingDetect = FossilRingDetect,
    .InBufferSize = InSize,
    .InBufferFree = InFree,
    .InBufferUsed = InUsed,
    .OutBufferSize = OutSize,
    .OutBufferFree = OutFree,
    .OutBufferUsed = OutUsed,
    .SetBaud = FossilSetBaud,
    .SetDtr = FossilSetDtr,
    .SetBreak = FossilSetBreak,
    .PortSetup1 = Setup1,
    .PortSetup2 = Setup2,
    .PortSetup3 = Setup3,
    .PortSetup4 = Setup4,
    .CharAvailable = FossilCharAvailable,
    .ReceiveChar = FossilReceiveChar,
    .SendChar = FossilSendChar,
    .SendString = FossilSendString,
    .PurgeOutput = FossilPurgeOutput,
    .PurgeInput = FossilPurgeInput,
    .FlushOutput = FossilFlushOutput,
    .ExchangeSetting = FossilExchangeSetting,
    .OpenPort = FossilOpenPort,
    .ClosePort = FossilClosePort,
};
