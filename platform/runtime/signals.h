// Signals: none ends the program without its exit chain.
//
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
// - A crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) first runs what was
//   registered with OnCrash (async-signal-safe work: a terminal put back),
//   then goes on as it would have.
#pragma once

#include <csignal>

// Installs the handlers and the atexit handler that runs the exit chain on a
// return from main. Runs once, however often it is called.
void RuntimeInit();

// Set by SIGHUP.
extern volatile std::sig_atomic_t HangupSignalled;
// A SIGHUP that says the caller is gone, which the caller's line driver
// treats as carrier loss: any SIGHUP, except the one that comes with the
// hang-up of the process's own controlling terminal (the sysop's window
// closed). A caller on that terminal is lost through the line itself then.
bool CallerHangupSignalled();
// RuntimeInit found that the process has no controlling terminal. It gets
// none later unless, as a session leader, it opens a terminal without
// O_NOCTTY, which the door never does for a caller on its standard streams.
bool StartedWithoutControllingTerminal();
// Set by SIGTERM and SIGINT; CheckTermination (called by every wait) then
// ends the program through Halt(1).
extern volatile std::sig_atomic_t TerminationSignalled;
void CheckTermination();

using CrashProc = void (*)();
// The routine to run on a crash (one; a later call replaces it). Installs
// the crash handlers the first time.
void OnCrash(CrashProc proc);
