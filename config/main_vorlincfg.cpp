// vorlincfg: edits VORLIN.CFG, the door's settings, in the directory of this
// program file (install it beside vorlin). It runs on the sysop's terminal,
// which must be at least 80 x 25; it takes no arguments but -? / --help.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "config/config_editor.h"
#include "config/config_file.h"
#include "config/net_command.h"
#include "platform/console/sysop_terminal.h"
#include "platform/files/clock.h"
#include "platform/files/platform_init.h"
#include "platform/runtime/exit_chain.h"
#include "platform/runtime/signals.h"

namespace {

// A terminal that hangs up (its window closed, the ssh session gone) leaves
// nobody to answer: the editor ends without saving, as after SIGTERM.
void EndWhenTheTerminalIsGone() {
  if (HangupSignalled || !SysopTerminalActive()) Halt(1);
}

int Refuse(const std::string& why) {
  std::fprintf(stderr, "vorlincfg: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  PlatformInit();
  const std::string path = ConfigFilePath();
  if (argc > 1 && std::string_view(argv[1]) == "net") return RunNetCommand(argc, argv);
  if (argc > 1) {
    std::string_view a = argv[1];
    bool help = argc == 2 && (a == "-?" || a == "--help" || a == "-h");
    std::fprintf(help ? stdout : stderr, "Usage: vorlincfg   (edits %s on a terminal of at least 80 x 25)\n",
                 path.c_str());
    return help ? 0 : 1;
  }
  if (!isatty(STDIN_FILENO)) return Refuse("standard input is not a terminal; run vorlincfg on the sysop's terminal");
  if (!isatty(STDOUT_FILENO))
    return Refuse("standard output is not a terminal; run vorlincfg on the sysop's terminal");
  int rows = 0, cols = 0;
  if (TerminalSize(STDOUT_FILENO, rows, cols) && (rows < 25 || cols < 80))
    return Refuse("the terminal is " + std::to_string(cols) + " x " + std::to_string(rows) +
                  "; vorlincfg needs at least 80 x 25");
  if (!SysopTerminalOpenFor(false)) return Refuse("cannot take the terminal");
  AddBeforeWait(EndWhenTheTerminalIsGone);
  Halt(std::uint8_t(RunConfigEditor(path)));
}
