// The door's command line: "-C<ComPort>", "-N<Node>", "-E<Set>", "-D<Path>",
// "-?" or "-H" ("/" works like "-"); a set "-E" does not name asks for the
// usage screen. Arguments are read in upper case, left to right, except the
// path of "-D", which keeps its letter case (host paths are case-sensitive);
// arguments that do not begin with "-" or "/" are ignored, and any other
// option letter asks for the usage screen like "-?".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct CommandLine {
  std::vector<std::string> PortOptions;  // the text after each "-C", in order
  bool NodeGiven = false;
  std::uint8_t Node = 0;                 // low 8 bits of the last "-N" number
  bool CharsetGiven = false;
  std::uint8_t Charset = 0;              // "-E<Set>": the caller's character set (kernel/caller_charset.h)
  std::string DropFile;                  // the last "-D" path: a drop file, or a directory holding it
  bool ShowUsage = false;                // options after the first usage request are not read
};

CommandLine ParseCommandLine(int argc, const char* const* argv);
// Hands the port options to the door session and sets the node number (which
// a drop file then leaves alone).
void ApplyCommandLine(const CommandLine& line);
// The usage screen through the door's output, an empty line on the program's
// console, exit code 1.
[[noreturn]] void ShowUsage();
