// Program exit, the exit chain and signals.
//
// The exit chain holds the routines that must run however the program ends.
// RunExitChain takes them off the chain last-registered first and removes each
// before calling it, so a routine runs once even when it calls Halt itself
// (the inner Halt runs the rest of the chain and ends the program).
//
// Ways out and what runs the chain:
// - Halt and FatalError: directly, then stdio is flushed and the process ends
//   with _exit, so no routine can run twice through atexit.
// - A return from main (or exit()): the atexit handler that PlatformInit
//   installs.
// - SIGTERM and SIGINT: the handler only sets TerminationSignalled; the next
//   wait (ReleaseTimeSlice, and so every DelayTicks and key wait) calls
//   CheckTermination, which ends the program through Halt(1) outside the
//   signal handler. While Halt runs the chain the flag is not acted on again.
// - SIGHUP: sets HangupSignalled; the caller's line driver reports it as a
//   lost carrier (unless it came with the hang-up of the controlling
//   terminal, see CallerHangupSignalled), and the kernel's carrier rule ends
//   the session; a local session ends on any SIGHUP.
// - SIGPIPE is ignored: a write to a closed connection fails with EPIPE.
// - SIGXFSZ is ignored: a write past a file-size limit fails with EFBIG, like
//   one on a full disk, and the file layer keeps the old file.
// Work that must run at exit belongs in the exit chain: Halt ends with _exit,
// so other atexit handlers do not run after it.
#include "platform/files/process.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "platform/console/local_screen.h"
#include "platform/files/clock.h"
#include "platform/files/env.h"

volatile std::sig_atomic_t HangupSignalled = 0;
volatile std::sig_atomic_t TerminationSignalled = 0;
bool ProgramConsoleToStderr = false;
ProgramConsoleProc BeforeProgramConsole = nullptr;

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
bool gHadControllingTerminal = false;

bool HasControllingTerminal() {
  int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

void OnTerminate(int) { TerminationSignalled = 1; }
void OnHangup(int) { HangupSignalled = 1; }

void Install(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;  // poll()/ppoll() still return EINTR, so waits wake up
  sigaction(sig, &sa, nullptr);
}

void ExitChainAtExit() { RunExitChain(); }

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(std::size_t(n));
  }
}

}  // namespace

void PlatformInit() {
  static bool done = false;
  if (done) return;
  done = true;
  LongNameFlag = DetectEnvironment() == 3 ? 1 : 0;  // 0 and 0 on this host
  gHadControllingTerminal = HasControllingTerminal();
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  Install(SIGTERM, OnTerminate);
  Install(SIGINT, OnTerminate);
  Install(SIGHUP, OnHangup);
  std::atexit(ExitChainAtExit);
}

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

bool CallerHangupSignalled() {
  static bool decided = false, callers = false;
  if (!HangupSignalled) return false;
  if (!decided) {
    // The kernel detaches the session from a terminal that hangs up before it
    // sends the signal, so /dev/tty no longer opens by now.
    decided = true;
    callers = !gHadControllingTerminal || HasControllingTerminal();
  }
  return callers;
}

void CheckTermination() {
  if (TerminationSignalled && !gHalting) Halt(1);
}

[[noreturn]] void Halt(std::uint8_t code) {
  gHalting = true;
  RunExitChain();
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  ::_exit(code);
}

// CR, cleared local screen, "■ Error: <message>" on the program console, exit 1.
[[noreturn]] void FatalError(std::string_view message) {
  WriteProgramConsole("\r");
  LocalClearScreen();
  LocalGotoXY(1, 1);
  std::string text = LocaleIsUtf8() ? "\xE2\x96\xA0" : "\xFE";  // the block, CP437 FEh
  text += " Error: ";
  text += message;
  int fd = ProgramConsoleToStderr ? 2 : 1;
  const char* newline = isatty(fd) ? "\r\n" : "\n";  // a raw terminal needs the CR
  text += newline;
  if (!FatalDetail().empty()) text += "vorlin: " + FatalDetail() + newline;
  WriteProgramConsole(text);
  Halt(1);
}

void SetFatalErrorDetail(std::string_view detail) { FatalDetail() = detail; }

void WriteProgramConsole(std::string_view text) {
  int fd = ProgramConsoleToStderr ? 2 : 1;
  if (BeforeProgramConsole) BeforeProgramConsole(fd);
  std::cout.flush();
  WriteAll(fd, text);
}

// Linux overcommits, so "the largest free block" is whatever malloc grants.
bool GetMemIfFree(void*& p, std::uint32_t size) {
  p = std::calloc(1, size == 0 ? 1 : size);
  return p != nullptr;
}

void FreeAndNil(void*& p, std::uint32_t) {
  std::free(p);
  p = nullptr;
}
