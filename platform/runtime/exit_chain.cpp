// The exit chain holds the routines that must run however the program ends.
// RunExitChain takes them off the chain last-registered first and removes each
// before calling it, so a routine runs once even when it calls Halt itself
// (the inner Halt runs the rest of the chain and ends the program).
//
// Halt and FatalError run the chain directly, then flush stdio and end the
// process with _exit, so no routine can run twice through atexit; a return
// from main runs it through the atexit handler RuntimeInit installs
// (platform/runtime/signals.h). Work that must run at exit belongs in the
// chain: Halt ends with _exit, so other atexit handlers do not run after it.
#include "platform/runtime/exit_chain.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/runtime/hooks.h"
#include "platform/runtime/program_console.h"
#include "platform/runtime/sysop_log.h"

FatalErrorProc BeforeFatalReport = nullptr;

namespace {

std::vector<ExitProc>& Chain() {
  // Never destroyed: the atexit handler may run after static destructors.
  static auto* chain = new std::vector<ExitProc>;
  return *chain;
}

bool gHalting = false;

std::string& FatalDetail() {
  static auto* detail = new std::string;  // never destroyed, like the chain
  return *detail;
}

}  // namespace

void AddExitProc(ExitProc proc) {
  if (proc && !ExitProcRegistered(proc)) Chain().push_back(proc);
}

void RemoveExitProc(ExitProc proc) {
  auto& c = Chain();
  c.erase(std::remove(c.begin(), c.end(), proc), c.end());
}

bool ExitProcRegistered(ExitProc proc) {
  auto& c = Chain();
  return std::find(c.begin(), c.end(), proc) != c.end();
}

void RunExitChain() {
  auto& c = Chain();
  while (!c.empty()) {
    ExitProc proc = c.back();
    c.pop_back();
    proc();
  }
}

bool Halting() { return gHalting; }

[[noreturn]] void Halt(std::uint8_t code) {
  gHalting = true;
  RunExitChain();
  std::fflush(nullptr);
  ::_exit(code);
}

[[noreturn]] void FatalError(std::string_view message) {
  WriteProgramConsole("\r");
  Call(BeforeFatalReport);
  std::string text = LocaleIsUtf8() ? "\xE2\x96\xA0" : "\xFE";  // the block, CP437 FEh
  text += " Error: ";
  text += message;
  const char* newline = ProgramConsoleIsTerminal() ? "\r\n" : "\n";  // a raw terminal needs the CR
  text += newline;
  WriteProgramConsole(text);
  if (!FatalDetail().empty()) WriteSysopLog("vorlin: " + FatalDetail());
  Halt(1);
}

void SetFatalErrorDetail(std::string_view detail) { FatalDetail() = detail; }
