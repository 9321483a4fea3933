// The program's own console output: text for the sysop rather than the
// caller (the "RA" setting error, the usage screen's last line, the fatal
// error report). It goes to standard output, or to standard error while the
// caller is on standard output.
#pragma once

#include <string_view>

void WriteProgramConsole(std::string_view text);
// What WriteProgramConsole does before its text, without text: the sysop's
// terminal gives itself back, keeping its last screen.
void ShowProgramConsole();
extern bool ProgramConsoleToStderr;
// Whether the program console is a terminal.
bool ProgramConsoleIsTerminal();
// Called with the descriptor before the program's console output is written:
// the sysop's terminal, when it is that terminal, gives itself back first, so
// that the text stays on the screen after the program ends.
using ProgramConsoleProc = void (*)(int fd);
extern ProgramConsoleProc BeforeProgramConsole;

// Whether the locale's character set is UTF-8: the first of LC_ALL, LC_CTYPE
// and LANG that is set decides, as for the C library's own locale choice.
bool LocaleIsUtf8();
