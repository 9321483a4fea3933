// Program exit with the exit chain, the fatal error report, the program's own
// console output, heap blocks and hooks.
#pragma once

#include <cstdint>
#include <string_view>

// Exit work registered later runs first. Each routine runs once, whatever way
// the program ends (Halt, FatalError, return from main, SIGTERM/SIGHUP/SIGINT).
using ExitProc = void (*)();
void AddExitProc(ExitProc proc);
void RemoveExitProc(ExitProc proc);
bool ExitProcRegistered(ExitProc proc);

[[noreturn]] void Halt(std::uint8_t code);
[[noreturn]] void FatalError(std::string_view message);
// A line for the sysop that says more than the fatal report's own text
// (which file or device, and the system's reason); FatalError writes it
// after the report as "vorlin: <detail>". Empty: none.
void SetFatalErrorDetail(std::string_view detail);

// Text for the sysop rather than the caller: standard output, or standard
// error while the caller is on standard output.
void WriteProgramConsole(std::string_view text);
extern bool ProgramConsoleToStderr;
// Called with the descriptor before the program's console output is written:
// the sysop's terminal, when it is that terminal, gives itself back first, so
// that the text stays on the screen after the program ends.
using ProgramConsoleProc = void (*)(int fd);
extern ProgramConsoleProc BeforeProgramConsole;

bool GetMemIfFree(void*& p, std::uint32_t size);
void FreeAndNil(void*& p, std::uint32_t size);

template <typename Hook>
inline void CallHook(Hook& hook) {
  if (hook) hook();
}

#include <csignal>

// Called first by every program: signal handling so that no signal ends the
// door without its exit chain (see process.cpp).
void PlatformInit();
// Set by SIGHUP.
extern volatile std::sig_atomic_t HangupSignalled;
// A SIGHUP that says the caller is gone, which the caller's line driver
// treats as carrier loss: any SIGHUP, except the one that comes with the
// hang-up of the process's own controlling terminal (the sysop's window
// closed). A caller on that terminal is lost through the line itself then.
bool CallerHangupSignalled();
// Set by SIGTERM and SIGINT; CheckTermination (called by every wait) then
// ends the program through Halt(1).
extern volatile std::sig_atomic_t TerminationSignalled;
void CheckTermination();
// Runs the exit chain now (later registrations first, each routine once).
// Halt and a return from main call it; tests may too.
void RunExitChain();
