// The program's way out: the exit chain, Halt and the fatal error report.
// This is the run time's bottom layer; the units above register what they
// must do (exit work, what the local console does on a fatal error).
#pragma once

#include <cstdint>
#include <string_view>

// Exit work registered later runs first. Each routine runs once, whatever way
// the program ends (Halt, FatalError, return from main, SIGTERM/SIGHUP/SIGINT).
using ExitProc = void (*)();
void AddExitProc(ExitProc proc);
void RemoveExitProc(ExitProc proc);
bool ExitProcRegistered(ExitProc proc);
// Runs the exit chain now (later registrations first, each routine once).
// Halt and a return from main call it; tests may too.
void RunExitChain();
// Whether Halt is running the chain (a termination signal is then not acted
// on again).
bool Halting();

[[noreturn]] void Halt(std::uint8_t code);
// CR, then what the local console registered (it clears its screen), then
// "■ Error: " and the message on the program console; exit code 1.
[[noreturn]] void FatalError(std::string_view message);
// A line for the sysop that says more than the fatal report's own text
// (which file or device, and the system's reason); FatalError writes it to
// the sysop's log (sysop_log.h) after the report as "vorlin: <detail>".
// Empty: none.
void SetFatalErrorDetail(std::string_view detail);
using FatalErrorProc = void (*)();
extern FatalErrorProc BeforeFatalReport;
