// The FOSSIL stand-in (FossilRoutines): the caller on a serial device, or on
// the door's standard input and output when there is no port.
//
// Port numbers are those of the FOSSIL standard: the port byte given to
// OpenPort is 1-based (1 = COM1); 128 and above are used unchanged; 0 becomes
// 255, "no port". COM n is the device /dev/ttyS<n-1>, unless the environment
// setting VORLIN_COM<n> names another one (VORLIN_COM1=/dev/ttyUSB0).
//
// No port: keys come from standard input, output goes to standard output
// (a terminal among them is put into raw mode while the port is open). End of
// input, a hang-up or broken pipe on either, or SIGHUP, is carrier loss.
//
// A device is opened without becoming the controlling terminal, in raw mode
// with CLOCAL off, at the rate the BBS left it. Carrier is DCD; a device
// without modem lines (TIOCMGET refused, as on a pseudo-terminal) has a
// carrier until it hangs up. ClosePort keeps the device open, so that no
// DTR drop hangs up the caller during a shell; its modes are put back.
#pragma once

#include <termios.h>

#include <cstdint>
#include <string>

inline constexpr std::uint8_t kNoPort = 255;

// The FOSSIL port number for a 1-based port byte.
std::uint8_t FossilConvertPort(std::uint8_t port);
// The line-parameter byte (8N1) for a rate, by the rate table rule.
std::uint8_t FossilRateByte(std::uint32_t rate);
// The termios speed for a parameter byte of the rate table (B38400 for any other).
speed_t FossilRateSpeed(std::uint8_t parameterByte);
// The device for a FOSSIL port number (0 = COM1).
std::string FossilDevicePath(std::uint8_t fossilPort);
// The current port (low byte of the FOSSIL port word).
std::uint8_t FossilCurrentPort();
// The descriptors used for "no port" (standard input and output unless set; tests).
void FossilSetStandardStreams(int inFd, int outFd);
