#include "config/tools/tool_commands.h"

#include <unistd.h>

#include <string>

#include "config/tools/tool_output.h"
#include "config/tools/wall_tools.h"
#include "platform/files/platform_init.h"
#include "platform/runtime/descriptor_write.h"

const ToolCommand kToolCommands[] = {
    {"wall", "[--codes]", "the twenty lines, newest (1) to oldest (20), with their authors; --codes shows the @X codes as typed",
     RunWallCommand},
    {"delete", "N... [--uncount]",
     "takes those entries off the wall (older ones close up); --uncount takes them off their authors' tally too",
     RunDeleteCommand},
    {"twit", "list | add NAME | remove NAME", "the twit list, TWIT.LST (its comments and order are kept)",
     RunTwitCommand},
    {"tally", "[remove NAME | reset]", "the lines each author has written, the top ten's source", RunTallyCommand},
    {"stats", "[reset]", "the calls and lines counters (reset: as a new file, 1, 1, 1)", RunStatsCommand},
    {"export", "json|html [--to FILE]",
     "the wall, the top ten and the statistics as JSON or a web page; --to replaces FILE in one step",
     RunExportCommand},
};
const std::size_t kToolCommandCount = sizeof kToolCommands / sizeof kToolCommands[0];

namespace {

std::string HelpText() {
  std::string text =
      "Usage: vorlincfg                  edit VORLIN.CFG, the door's settings (a terminal of 80 x 25 or more)\n"
      "       vorlincfg COMMAND ...      work on the door's files and print the outcome\n"
      "       vorlincfg --help | --version\n"
      "\n"
      "vorlincfg works in the directory of its own program file, beside vorlin: VORLIN.CFG, VORLIN.DAT\n"
      "(the wall), VORLIN.USR (the tally), VORLIN.STT (the statistics) and TWIT.LST. Every change takes\n"
      "the lock the doors take and replaces the file whole, so it is safe while callers write lines.\n"
      "\n"
      "Commands:\n";
  for (std::size_t i = 0; i < kToolCommandCount; ++i) {
    const ToolCommand& c = kToolCommands[i];
    text += "  " + std::string(c.Name) + " " + std::string(c.Words) + "\n      " + std::string(c.Help) + "\n";
  }
  text +=
      "\n"
      "Entry numbers are those vorlincfg wall shows just before the command. Names are compared in\n"
      "upper case. Output is UTF-8 when the locale is (LC_ALL, LC_CTYPE, LANG).\n"
      "Exit codes: 0 done, 1 a wrong command line, 2 a file that cannot be read or written.\n";
  return text;
}

}  // namespace

bool IsToolCommandLine(int argc, char** argv) { return argc > 1 && argv[1] != nullptr; }

int RunToolCommandLine(int argc, char** argv) {
  const std::string_view first = argv[1];
  if (first == "--help" || first == "-?" || first == "-h") {
    if (argc > 2) return ToolUsageError(std::string(first) + " takes nothing after it");
    WriteToDescriptor(STDOUT_FILENO, HelpText());
    return kToolDone;
  }
  if (first == "--version") {
    if (argc > 2) return ToolUsageError("--version takes nothing after it");
    WriteToDescriptor(STDOUT_FILENO, std::string(kVorlincfgVersion) + "\n");
    return kToolDone;
  }
  for (std::size_t i = 0; i < kToolCommandCount; ++i) {
    if (kToolCommands[i].Name != first) continue;
    PlatformInit();
    ToolArgs args(argv + 2, argv + argc);
    return kToolCommands[i].Run(args);
  }
  return ToolUsageError("unknown command \"" + std::string(first) + "\"");
}
