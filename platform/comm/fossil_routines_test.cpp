/*
 * Drives the serial driver table over pseudo-terminals and pipes, so no modem is needed. The rule
 * tests check port and rate conversion and failed opens; the others open a port, pass bytes both
 * ways and break the line to see the carrier drop. The driver is one shared object, so a test that
 * opens a port closes it again, and those that redirect the standard streams put them back for the
 * next.
 */
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/comm/comm_table.h"
#include "platform/comm/fossil.h"
#include "platform/files/env.h"

namespace {

// The time limit starts again with each piece that arrives, so it measures silence and not the
// whole call. The result can be longer than count, which lets an exact comparison catch surplus
// bytes.
std::string ReadSome(int fd, std::size_t count, int quietMs = 1000) {
  std::string got;
  while (got.size() < count) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, quietMs) <= 0) break;
    char buf[512];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got;
}

// Each of the 50 rounds takes one character or sleeps up to 20 ms, so missing input ends the wait
// after about a second with a short string.
std::string Keys(std::size_t count, int fd) {
  std::string got;
  for (int i = 0; i < 50 && got.size() < count; ++i) {
    if (FossilRoutines.CharAvailable()) got.push_back(static_cast<char>(FossilRoutines.ReceiveChar()));
    else { pollfd p{fd, POLLIN, 0}; poll(&p, 1, 20); }
  }
  return got;
}

// Looks up to four times with waits of at most 55 ms between, about 165 ms in all, because the
// loss need not show at the first look.
bool CarrierGoneSoon(int fd) {
  for (int i = 0; i < 3; ++i) {
    if (!FossilRoutines.CarrierDetect()) return true;
    pollfd p{fd, POLLIN, 0};
    poll(&p, 1, 55);
  }
  return !FossilRoutines.CarrierDetect();
}

struct Pty {
  int master = -1;
  int slave = -1;
  std::string name;
  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master);
    unlockpt(master);
    name = ptsname(master);
    slave = open(name.c_str(), O_RDWR | O_NOCTTY);
  }
  // A test that closes the master itself sets it to -1, so that the number is not closed twice
  // here.
  ~Pty() {
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
  }
};

TEST(FossilRules, PortConversionAndRateBytes) {
  // Ports 1 to 127 become one less, 0 becomes 255, and 128 upward stay as they are.
  const struct { int port, fossil; } ports[] = {{0, 255}, {1, 0}, {2, 1}, {127, 126}, {128, 128}, {200, 200}, {255, 255}};
  for (auto p : ports) EXPECT_EQ(FossilConvertPort(static_cast<std::uint8_t>(p.port)), p.fossil) << p.port;

  // A rate between two steps takes the higher one: 301 gives the byte for 600. Zero and anything
  // above 38400 give 38400. 0x1012C is 65536 + 300, so a rate cut to 16 bits would show up here as
  // 300.
  const struct { std::uint32_t rate; int byte; speed_t speed; } rates[] = {
      {0, 0x23, B38400},      {1, 0x43, B300},        {300, 0x43, B300},      {301, 0x63, B600},
      {1200, 0x83, B1200},    {2400, 0xA3, B2400},    {4800, 0xC3, B4800},    {9600, 0xE3, B9600},
      {14400, 0x03, B19200},  {19200, 0x03, B19200},  {38400, 0x23, B38400},  {38401, 0x23, B38400},
      {57600, 0x23, B38400},  {100000, 0x23, B38400}, {0x10000, 0x23, B38400}, {0x1012C, 0x23, B38400},
  };
  for (auto r : rates) {
    EXPECT_EQ(FossilRateByte(r.rate), r.byte) << r.rate;
    EXPECT_EQ(FossilRateSpeed(FossilRateByte(r.rate)), r.speed) << r.rate;
  }
  EXPECT_EQ(FossilDevicePath(0).substr(0, 9), "/dev/ttyS");
  EXPECT_EQ(FossilRoutines.ExchangeSetting(1), 1);
}

TEST(FossilRules, OpenPortStoresTheConvertedPortEvenWhenItFails) {
  EXPECT_FALSE(FossilRoutines.OpenPort(201, 0));  // a raw port number: /dev/ttyS201 is not there
  EXPECT_EQ(FossilCurrentPort(), 201);
  EXPECT_FALSE(FossilRoutines.CarrierDetect());
  // The setting goes by the caller's port number, 2, while the stored port is the converted 1.
  setenv("VORLIN_COM2", "/nonexistent/serial", 1);
  EXPECT_FALSE(FossilRoutines.OpenPort(2, 0));
  EXPECT_EQ(FossilCurrentPort(), 1);
  unsetenv("VORLIN_COM2");
}

TEST(NoComm, EveryAnswerIsZero) {
  const CommRoutines& c = NoCommRoutines;
  EXPECT_FALSE(c.CarrierDetect());
  EXPECT_FALSE(c.RingDetect());
  // No count can be negative, so a zero sum means that each one is zero.
  EXPECT_EQ(c.InBufferSize() + c.InBufferFree() + c.InBufferUsed() + c.OutBufferSize() + c.OutBufferFree() +
                c.OutBufferUsed(), 0);
  EXPECT_FALSE(c.CharAvailable());
  EXPECT_EQ(c.ReceiveChar(), 0);
  EXPECT_EQ(c.ExchangeSetting(1), 0);
  EXPECT_FALSE(c.OpenPort(1, 2400));
  c.SendString("x");
  c.SetDtr(false);
  c.ClosePort();
}

// "No port": the caller on the door's standard input and output, here a pseudo-terminal.
TEST(FossilNoPort, CallerOnATerminalInRawModeUntilHangUp) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  termios before{};
  tcgetattr(pty.slave, &before);
  // If the terminal did not start in line mode, the raw-mode checks below would prove nothing.
  ASSERT_TRUE(before.c_lflag & ICANON);
  FossilSetStandardStreams(pty.slave, pty.slave);
  ASSERT_TRUE(FossilRoutines.OpenPort(0, 0));
  EXPECT_EQ(FossilCurrentPort(), kNoPort);
  EXPECT_TRUE(FossilRoutines.CarrierDetect());

  termios raw{};
  tcgetattr(pty.slave, &raw);
  EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO | ISIG));
  EXPECT_FALSE(raw.c_oflag & OPOST);

  // Default terminal input turns a carriage return into a line feed, so getting it back unchanged
  // shows raw mode at work.
  ASSERT_EQ(write(pty.master, "k\r", 2), 2);
  EXPECT_EQ(Keys(2, pty.slave), "k\r");
  // With output processing on, the line feed would reach the master as CR LF.
  FossilRoutines.SendString("out\n");
  FossilRoutines.FlushOutput();
  EXPECT_EQ(ReadSome(pty.master, 4), "out\n");

  // A shell: the terminal goes back to its modes while the port is closed.
  FossilRoutines.ClosePort();
  termios after{};
  tcgetattr(pty.slave, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  ASSERT_TRUE(FossilRoutines.OpenPort(0, 0));

  close(pty.master);
  pty.master = -1;
  EXPECT_TRUE(CarrierGoneSoon(pty.slave));
  FossilRoutines.ClosePort();
  FossilSetStandardStreams(STDIN_FILENO, STDOUT_FILENO);
}

TEST(FossilNoPort, EndOfInputOrABrokenOutputPipeIsCarrierLoss) {
  std::signal(SIGPIPE, SIG_IGN);  // as the program itself runs
  for (bool closeInput : {true, false}) {
    SCOPED_TRACE(closeInput ? "end of input" : "output pipe closed");
    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    // Input and output are separate pipes here, so a break in either one has to be noticed by
    // itself.
    FossilSetStandardStreams(in[0], out[1]);
    ASSERT_TRUE(FossilRoutines.OpenPort(0, 0));
    EXPECT_TRUE(FossilRoutines.CarrierDetect());
    FossilRoutines.SendString("hi");
    FossilRoutines.FlushOutput();
    EXPECT_EQ(ReadSome(out[0], 2), "hi");
    // Closing the write end of the input gives end of file; closing the read end of the output
    // gives an error on its write end.
    close(closeInput ? in[1] : out[0]);
    EXPECT_TRUE(CarrierGoneSoon(in[0]));
    FossilRoutines.SendString("gone");
    FossilRoutines.ClosePort();
    close(in[0]);
    // The end that was closed to break the line must not be closed a second time.
    if (!closeInput) close(in[1]);
    close(out[1]);
    if (closeInput) close(out[0]);
  }
  FossilSetStandardStreams(STDIN_FILENO, STDOUT_FILENO);
}

// COM1 named by the setting, here a pseudo-terminal standing in for the serial device.
TEST(FossilDevice, NamedDeviceIsOpenedRawAndTheRateIsSet) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  setenv("VORLIN_COM1", pty.name.c_str(), 1);
  if (GetEnv("VORLIN_COM1") != pty.name) GTEST_SKIP() << "environment settings not readable yet";
  termios before{};
  tcgetattr(pty.slave, &before);
  ASSERT_TRUE(FossilRoutines.OpenPort(1, 0));
  EXPECT_EQ(FossilCurrentPort(), 0);
  EXPECT_TRUE(FossilRoutines.CarrierDetect());  // no modem lines: up until it hangs up

  termios t{};
  tcgetattr(pty.slave, &t);
  // With CLOCAL clear, the terminal heeds the modem's carrier signal.
  EXPECT_FALSE(t.c_cflag & CLOCAL);
  EXPECT_FALSE(t.c_lflag & ICANON);
  FossilRoutines.SetBaud(2400);
  tcgetattr(pty.slave, &t);
  EXPECT_EQ(cfgetospeed(&t), B2400);

  FossilRoutines.SendString("ATZ\r");
  FossilRoutines.FlushOutput();
  EXPECT_EQ(ReadSome(pty.master, 4), "ATZ\r");
  ASSERT_EQ(write(pty.master, "OK", 2), 2);
  EXPECT_EQ(Keys(2, pty.slave), "OK");

  FossilRoutines.ClosePort();
  tcgetattr(pty.slave, &t);
  EXPECT_EQ(t.c_lflag, before.c_lflag);
  unsetenv("VORLIN_COM1");
}

}  // namespace
