// Running another program while the door waits: the command goes to the
// command interpreter (COMSPEC, else /bin/sh) as a child process, and the door
// waits for it. There is no memory to give up on this host, so nothing is
// swapped and no swap target can fail.
//
// The child's standard streams are the sysop's terminal (/dev/tty, or
// /dev/null without one), never the caller's line; in silent mode input and
// output are /dev/null. The caller's line stays reachable for a program
// started for the caller: a descriptor line (line type U) is inherited under
// its own number, and a COM port is the device of that port.
//
// Interpreter and arguments: a POSIX shell (sh, bash, dash, ...) gets "-c" and
// the command, any other interpreter "/C" and the command, as on DOS; an empty
// command starts the interpreter with no arguments, interactively.
//
// Outcome codes: termination type x 256 + exit code (type 0 normal end,
// type 1 ended by a signal, with the signal number as the low byte);
// 0300h + error (ShellSwapped) or 0100h + error (ShellDirect) when the program
// cannot be started, the error being a DOS error number (2 file not found,
// 3 path not found, 5 access denied, 8 not enough memory, ...).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// With showOutput false the command runs silently. The swap message goes
// where the child's output goes, just before it starts.
std::uint16_t ShellSwapped(std::string_view command, bool showOutput);
// The plain way: no swap message; COMSPEC cut to 79 characters.
std::uint16_t ShellDirect(std::string_view command);

// The last swap message ("Swapped <n> Bytes to EMS" CR LF).
const std::string& ShellSwapMessage();
// The sysop's terminal given to the child ("/dev/tty"; tests use a file).
void ShellSetTerminalPath(std::string_view path);
