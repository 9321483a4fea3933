// vorlincfg's commands: with one, the program works on the door's files and
// prints on standard output instead of opening the full-screen editor.
//
// Each command is one row of kToolCommands: its name, the words it takes, one
// line for --help and its routine. A name may be several words ("net import"
// beside "net"): the row whose words begin the command line longest wins. A
// routine gets the words after the name and answers the exit code.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

inline constexpr std::string_view kVorlincfgVersion = "vorlincfg (Vorlin) v1.10";

enum ToolExit : int {
  kToolDone = 0,       // done
  kToolUsage = 1,      // a wrong command line
  kToolFileError = 2,  // a file could not be read or written
};

using ToolArgs = std::vector<std::string_view>;
using ToolRoutine = int (*)(const ToolArgs& args);

struct ToolCommand {
  std::string_view Name;
  std::string_view Words;  // what follows the name, as --help shows it
  std::string_view Help;   // one line
  ToolRoutine Run;
};

extern const ToolCommand kToolCommands[];
extern const std::size_t kToolCommandCount;

// The row of `table` that the command line's words name, and how many words
// its name took; nullptr when none does.
const ToolCommand* FindToolCommand(const ToolCommand* table, std::size_t count, const ToolArgs& words,
                                   std::size_t& nameWords);

// Whether argv holds a command line for the tools (anything at all: the
// editor takes no arguments).
bool IsToolCommandLine(int argc, char** argv);
// Runs the command line: --help / -? / -h and --version, which read nothing,
// or a command of the table. Answers the exit code.
int RunToolCommandLine(int argc, char** argv);
