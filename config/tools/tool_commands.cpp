/*
 * Turns a command line into one call: the lookup finds the table row its first words name, and the
 * runner passes the words left over to that row's routine and answers its exit code. The help text
 * is built from the same table, so a new row reaches both the lookup and --help. Help and version
 * are answered before the table is searched and without PlatformInit. RunToolCommandLine makes a
 * string view of argv[1], so IsToolCommandLine must have answered true first.
 */
#include "config/tools/tool_commands.h"

#include <unistd.h>

#include <string>

#include "config/tools/net_command.h"
#include "config/tools/tool_output.h"
#include "config/tools/wall_tools.h"
#include "platform/files/platform_init.h"
#include "platform/runtime/descriptor_write.h"

const ToolCommand kToolCommands[] = {
    {"wall", "[--codes]", "the twenty lines, newest (1) to oldest (20); --codes: @X codes as typed",
     RunWallCommand},
    {"delete", "N... [--uncount]", "takes entries off the wall; --uncount: off their authors' tally too",
     RunDeleteCommand},
    {"twit", "list | add NAME | remove NAME", "TWIT.LST, the callers who may not write (comments kept)",
     RunTwitCommand},
    {"tally", "[remove NAME | reset]", "the lines each author has written (the top ten)", RunTallyCommand},
    {"stats", "[reset]", "the calls and lines counters (reset: 1, 1, 1, as a new file)", RunStatsCommand},
    {"export", "json|html [--to FILE]", "wall, top ten and statistics; --to replaces FILE in one step",
     RunExportCommand},
    {"net", "", "the echomail settings (VORLIN.NET), what is wrong with them, the state", RunNetCommand},
    {"net import", "", "takes the echo area's new messages onto the wall (after the tosser ran)",
     RunNetImportCommand},
};
const std::size_t kToolCommandCount = sizeof kToolCommands / sizeof kToolCommands[0];

namespace {

std::string HelpText() {
  std::string text =
      "Usage: vorlincfg              the settings editor (on a terminal of 80 x 25)\n"
      "       vorlincfg COMMAND ...  works on the door's files and prints the outcome\n"
      "       vorlincfg --help | --version\n"
      "\n"
      "The files are those beside the program file (install it beside vorlin):\n"
      "VORLIN.CFG, VORLIN.DAT (the wall), VORLIN.USR (the tally), VORLIN.STT (the\n"
      "statistics) and TWIT.LST. A change takes the lock the doors take and replaces\n"
      "the file whole, so it is safe while callers write lines.\n"
      "\n"
      "Commands:\n";
  for (std::size_t i = 0; i < kToolCommandCount; ++i) {
    const ToolCommand& c = kToolCommands[i];
    // A command without words of its own gets no blank after its name, so its line ends at the
    // name.
    text += "  " + std::string(c.Name) + (c.Words.empty() ? "" : " " + std::string(c.Words)) + "\n      " +
            std::string(c.Help) + "\n";
  }
  text +=
      "\n"
      "Entry numbers are those vorlincfg wall shows just before the command. Names\n"
      "are compared in upper case. Output is UTF-8 when the locale is (LC_ALL,\n"
      "LC_CTYPE, LANG).\n"
      "Exit codes: 0 done, 1 a wrong command line, 2 a file that cannot be read or\n"
      "written.\n";
  return text;
}

}  // namespace

const ToolCommand* FindToolCommand(const ToolCommand* table, std::size_t count, const ToolArgs& words,
                                   std::size_t& nameWords) {
  const ToolCommand* best = nullptr;
  nameWords = 0;
  for (std::size_t i = 0; i < count; ++i) {
    std::string_view name = table[i].Name;
    std::size_t used = 0;
    bool matches = true;
    // Takes the row's name apart at its blanks and compares it word by word; `used` ends as the
    // number of command-line words the name covers. Whole words are compared, so "walls" does not
    // name "wall".
    while (matches && !name.empty()) {
      const std::size_t blank = name.find(' ');
      const std::string_view word = name.substr(0, blank);
      // The size test comes first, so a name longer than the command line fails to match instead
      // of reading past its end: "net" alone against "net import" stops at the second word.
      matches = used < words.size() && words[used] == word;
      ++used;
      name = blank == std::string_view::npos ? std::string_view() : name.substr(blank + 1);
    }
    // Longest name wins wherever it stands in the table: for "net import x" the row "net" sets 1
    // and "net import" raises it to 2. Between equal lengths the earlier row stays.
    if (matches && used > nameWords) {
      best = &table[i];
      nameWords = used;
    }
  }
  return best;
}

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
  // The words are views into argv, not copies; the program name at argv[0] is left out.
  const ToolArgs words(argv + 1, argv + argc);
  std::size_t nameWords = 0;
  if (const ToolCommand* c = FindToolCommand(kToolCommands, kToolCommandCount, words, nameWords)) {
    PlatformInit();
    // Only the name's words are cut off: "net import x" gives its routine just "x".
    return c->Run(ToolArgs(words.begin() + static_cast<long>(nameWords), words.end()));
  }
  return ToolUsageError("unknown command \"" + std::string(first) + "\"");
}
