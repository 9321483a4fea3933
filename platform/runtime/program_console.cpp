/*
 * Picks descriptor 1 or 2 afresh on each call, so a changed flag holds from the next write, and
 * judges UTF-8 from the environment alone.
 */
#include "platform/runtime/program_console.h"

#include <unistd.h>

#include <cstdlib>
#include <cstdio>
#include <string>

#include "platform/runtime/descriptor_write.h"
#include "platform/runtime/hooks.h"

bool ProgramConsoleToStderr = false;
ProgramConsoleProc BeforeProgramConsole = nullptr;

namespace {

int ProgramConsoleFd() { return ProgramConsoleToStderr ? 2 : 1; }

}  // namespace

void WriteProgramConsole(std::string_view text) {
  const int fd = ProgramConsoleFd();
  Call(BeforeProgramConsole, fd);
  // Text still in stdio's buffer would otherwise come out after this write, which bypasses it.
  std::fflush(stdout);
  WriteToDescriptor(fd, text);
}

void ShowProgramConsole() { Call(BeforeProgramConsole, ProgramConsoleFd()); }

bool ProgramConsoleIsTerminal() { return ::isatty(ProgramConsoleFd()) != 0; }

bool LocaleIsUtf8() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(name);
    // An empty value counts as unset, so the next name decides; LC_ALL=C ends the search with
    // false.
    if (!v || !*v) continue;
    std::string s(v);
    // Makes the search ignore case: de_DE.utf8 becomes DE_DE.UTF8.
    for (char& c : s) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return s.find("UTF-8") != std::string::npos || s.find("UTF8") != std::string::npos;
  }
  return false;
}
