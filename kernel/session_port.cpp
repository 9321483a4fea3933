// The caller's line: the "PORT" setting, the "-C" option, opening the port
// through the driver table that fits the line type, and the error texts.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "kernel/session.h"
#include "platform/files/env.h"
#include "platform/text/strings.h"

namespace {

// The number directly behind the first occurrence of `letter` in `text`
// (decimal, or hexadecimal after "$"); 0 when the letter is missing or no
// number follows it at once.
std::int32_t OptionValue(std::string_view text, char letter) {
  std::size_t at = text.find(letter);
  if (at == std::string_view::npos) return 0;
  std::string rest(text.substr(at + 1));
  return CutNumber(rest, 255);
}

}  // namespace

void ReadPortSetting() {
  std::string text = UpperCase(GetEnv("PORT"));
  if (text.size() > 64) text.resize(64);

  if (text.empty()) {
    Session.CommType = 1;
  } else {
    Session.CommType = 2;
    if (text.find("FOS") != std::string::npos) Session.CommType = 1;
    if (text.find("TTY") != std::string::npos) Session.CommType = 3;
  }

  std::int32_t c = OptionValue(text, 'C');
  std::int32_t b = OptionValue(text, 'B');
  std::int32_t a = OptionValue(text, 'A');
  std::int32_t i = OptionValue(text, 'I');
  std::int32_t r = OptionValue(text, 'R');
  std::int32_t s = OptionValue(text, 'S');
  std::int32_t f = OptionValue(text, 'F');
  // The option set counts only together with a port number.
  if (c == 0) return;
  Session.ComPort = std::uint8_t(c);
  Session.PortRate = std::uint32_t(b);
  if (a != 0) Session.PortOptionA = std::uint16_t(a);
  if (r != 0) Session.PortOptionR = std::uint16_t(r);
  if (s != 0) Session.PortOptionS = std::uint16_t(s);
  if (f != 0) Session.PortOptionF = std::uint8_t(f);
  // I is recognised but has no effect: the first set-up entry always gets 0.
  if (i != 0) Session.PortOptionI = 0;
}

void SetPortFromOption(std::string_view text) {
  std::string rest(text);
  Session.ComPort = std::uint8_t(CutNumber(rest, 255));
  if (rest.empty()) return;
  switch (rest[0]) {
    case 'F': case 'f': Session.CommType = 1; Session.LineIsDescriptor = 0; break;
    case 'U': case 'u': Session.CommType = 2; Session.LineIsDescriptor = 1; break;
    case 'T': case 't': Session.CommType = 3; Session.LineIsDescriptor = 0; break;
    default: break;
  }
}

void SetComPort(std::uint8_t port) {
  Session.ComPort = port;
  if (port == 0) Session.LineIsDescriptor = 0;
}

bool LineChosen() { return Session.ComPort != 0 || Session.CommType == 3 || Session.LineIsDescriptor != 0; }

std::string CommErrorText() {
  switch (Session.CommError) {
    case 0: return {};
    case 1: return "No Fossil Found";
    case 2: return "Can't Open Comport";
    case 255: return "No Comm Routines Linked";
    default: return "Unknown Fossil Error";
  }
}

// The line letter U of "-C" hands over an open descriptor: ComPort is its
// number and the descriptor driver carries the call. Every other line, a
// direct port from the "PORT" setting among them, goes through the serial
// stand-in (COM n, or standard input/output without a port).
void OpenComm() {
  std::uint8_t type = Session.CommType;
  if (type > 3) {
    Session.CommError = 255;
    return;
  }
  // A handed-over descriptor among the standard streams (-C0U behind inetd)
  // gets a number of its own as well: a program the door starts has the
  // sysop's terminal or /dev/null as its standard streams, and finds the
  // caller's line by that number (*P).
  if (type == 2 && Session.LineIsDescriptor && Session.ComPort <= STDERR_FILENO) {
    int fd = ::fcntl(Session.ComPort, F_DUPFD, STDERR_FILENO + 1);
    if (fd > 255) ::close(fd);
    if (fd > STDERR_FILENO && fd <= 255) Session.ComPort = static_cast<std::uint8_t>(fd);
  }
  InstallCommRoutines(type == 2 && Session.LineIsDescriptor ? HandleRoutines : FossilRoutines);
  Comm.PortSetup1(Session.ComPort, Session.PortOptionI);
  Comm.PortSetup2(Session.ComPort, Session.PortOptionA);
  Comm.PortSetup3(Session.PortOptionS, Session.PortOptionR);
  if (Comm.OpenPort(Session.ComPort, Session.PortRate)) {
    if (Session.PortOptionF > 0) Comm.PortSetup4(Session.PortOptionF);
    Session.CommError = 0;
  } else {
    Session.CommError = (type == 2) ? 2 : 1;
  }
}
