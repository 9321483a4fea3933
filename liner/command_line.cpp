/*
 * Parsing only fills a CommandLine and leaves the session alone; ApplyCommandLine then puts the
 * result into force, so a caller can look at ShowUsage first. ShowUsage the function does not
 * return: it halts with code 1.
 */
#include "liner/command_line.h"

#include "kernel/caller_charset.h"
#include "kernel/output.h"
#include "kernel/session.h"
#include "platform/runtime/exit_chain.h"
#include "platform/runtime/program_console.h"
#include "platform/text/strings.h"

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  for (int i = 1; i < argc && !line.ShowUsage; ++i) {
    std::string_view raw = argv[i] ? argv[i] : "";
    std::string arg = UpperCase(raw.substr(0, kMaxText));
    if (arg.empty() || (arg[0] != '-' && arg[0] != '/')) continue;
    // A lone "-" or "/" has no letter, gets '\0' and so ends in the default case, the usage
    // screen.
    char option = arg.size() > 1 ? arg[1] : '\0';
    std::string value = arg.size() > 2 ? arg.substr(2) : std::string();
    switch (option) {
      case 'C':
        line.PortOptions.push_back(value);
        break;
      case 'N':
        line.NodeGiven = true;
        // The mask wraps larger numbers: "-N300" gives node 44 (300 - 256).
        line.Node = static_cast<std::uint8_t>(StrToInt(value) & 0xFF);
        break;
      case 'E':
        line.CharsetGiven = true;
        if (!ParseCharsetName(value, line.Charset)) line.ShowUsage = true;
        break;
      case 'D':
        // Taken from raw, not arg, which is upper-cased and cut to kMaxText. The option letter was
        // found, so raw has two characters and a bare "-D" gives an empty path.
        line.DropFile = std::string(raw.substr(2));
        break;
      default:  // "?", "H" and every other letter
        line.ShowUsage = true;
        break;
    }
  }
  return line;
}

void ApplyCommandLine(const CommandLine& line) {
  for (const auto& port : line.PortOptions) SetPortFromOption(port);
  if (line.NodeGiven) {
    Session.NodeNumber = line.Node;
    Session.NodeLock = 1;
  }
  if (line.CharsetGiven) SetCharsetChoice(line.Charset);
  ChooseSysopOutputs();
}

void ShowUsage() {
  const std::string rule(56, '=');
  ClearScreen();
  WriteLn(rule);
  WriteLn(" Usage : vorlin.exe [options]\n");
  WriteLn(" [Options] are : -C<ComPort>      Set ComPort");
  WriteLn("                 -N<Node>         Set Node");
  WriteLn("                 -E<Set>          CP437, UTF8 or AUTO");
  WriteLn("                 -D<Path>         Set DropFile (without RA)");
  WriteLn("                 -? or -H         This HelpScreen");
  WriteLn(rule);
  WriteProgramConsole("\n");
  Halt(1);
}
