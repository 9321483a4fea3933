// The sysop's shell: runs a command (or an interactive command interpreter)
// in the middle of a session, with the caller's screen saved and the line
// released around it.
#pragma once

#include <cstdint>
#include <string_view>

// Options: the command text with "*M" (run without swapping), "*S" (silent),
// "*B" connect speed, "*N" node, "*P" port and "*F" ShellFileText. Answers the
// outcome of ShellSwapped / ShellDirect.
std::uint16_t Shell(std::string_view options);
