#include "platform/runtime/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/runtime/exit_chain.h"

volatile std::sig_atomic_t HangupSignalled = 0;
volatile std::sig_atomic_t TerminationSignalled = 0;

namespace {

bool gHadControllingTerminal = false;
bool gControllingTerminalKnown = false;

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

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Entry i holds what kCrashSignals[i] did before OnCrash, so both arrays must keep the same order.
struct sigaction PreviousCrash[sizeof kCrashSignals / sizeof kCrashSignals[0]];
volatile CrashProc CrashWork = nullptr;

void OnCrashSignal(int sig) {
  if (CrashProc work = CrashWork) work();
  for (std::size_t i = 0; i < sizeof kCrashSignals / sizeof kCrashSignals[0]; ++i) {
    if (kCrashSignals[i] == sig) ::sigaction(sig, &PreviousCrash[i], nullptr);
  }
  ::raise(sig);  // delivered on return, to the previous disposition
}

}  // namespace

void RuntimeInit() {
  static bool done = false;
  if (done) return;
  done = true;
  gHadControllingTerminal = HasControllingTerminal();
  gControllingTerminalKnown = true;
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  Install(SIGTERM, OnTerminate);
  Install(SIGINT, OnTerminate);
  Install(SIGHUP, OnHangup);
  std::atexit(ExitChainAtExit);
}

bool CallerHangupSignalled() {
  static bool decided = false, callers = false;
  if (!HangupSignalled) return false;
  if (!decided) {
    // The kernel detaches the session from a terminal that hangs up before it
    // sends the signal, so /dev/tty no longer opens by now.
    decided = true;
    // Without a terminal at start the hang-up counts as the caller's; with one, only if /dev/tty
    // still opens.
    callers = !gHadControllingTerminal || HasControllingTerminal();
  }
  return callers;
}

bool StartedWithoutControllingTerminal() { return gControllingTerminalKnown && !gHadControllingTerminal; }

void CheckTermination() {
  if (TerminationSignalled && !Halting()) Halt(1);
}

void OnCrash(CrashProc proc) {
  static bool installed = false;
  CrashWork = proc;
  // Installing again would save OnCrashSignal as its own predecessor, and a crash would then raise
  // the signal over and over.
  if (installed) return;
  installed = true;
  struct sigaction sa {};
  sa.sa_handler = OnCrashSignal;
  sigemptyset(&sa.sa_mask);
  for (std::size_t i = 0; i < sizeof kCrashSignals / sizeof kCrashSignals[0]; ++i) {
    ::sigaction(kCrashSignals[i], &sa, &PreviousCrash[i]);
  }
}
