// The run time: the exit chain, Halt, the fatal error report, the program
// console, signals and the hook caller. Ways out run in child processes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/files/clock.h"
#include "platform/files/platform_init.h"
#include "platform/runtime/exit_chain.h"
#include "platform/runtime/hooks.h"
#include "platform/runtime/program_console.h"
#include "platform/runtime/put_off_work.h"
#include "platform/runtime/signals.h"

namespace {

struct ChildResult {
  int status = -1;  // exit code, or 128 + signal
  std::string out, err;
};

// Ends when read gives 0, which a pipe does only once every copy of its write end is closed.
std::string ReadAll(int fd) {
  std::string s;
  char buf[512];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) s.append(buf, std::size_t(n));
  return s;
}

int gSyncFd = -1;  // in the child: write a byte here to call `ready`

// Runs body in a child process with its standard output and error captured.
// `ready` is called in the parent once the child wrote a byte to gSyncFd.
template <typename Body, typename Ready>
ChildResult RunChild(Body body, Ready ready) {
  int out[2], err[2], sync[2];
  EXPECT_EQ(pipe(out), 0);
  EXPECT_EQ(pipe(err), 0);
  EXPECT_EQ(pipe(sync), 0);
  pid_t pid = fork();
  if (pid == 0) {
    close(out[0]);
    close(err[0]);
    close(sync[0]);
    dup2(out[1], 1);
    dup2(err[1], 2);
    gSyncFd = sync[1];
    body();
    // Reached only when body returns instead of ending the process; no test expects 99, so this
    // shows up as a failure.
    _exit(99);
  }
  // The parent's own write ends must go before the reads below, which would otherwise never see
  // the end of a pipe.
  close(out[1]);
  close(err[1]);
  close(sync[1]);
  char c;
  // A child that ends without writing a byte gives end of file here, and ready is not called.
  if (read(sync[0], &c, 1) == 1) ready(pid);
  close(sync[0]);
  ChildResult r;
  // Output is read before waitpid, since a child blocked on a full pipe could not exit.
  r.out = ReadAll(out[0]);
  r.err = ReadAll(err[0]);
  close(out[0]);
  close(err[0]);
  int st = 0;
  waitpid(pid, &st, 0);
  // A child killed by SIGTERM (15) gives 143, which cannot be mistaken for the 1 of Halt(1).
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  return r;
}

template <typename Body>
ChildResult RunChild(Body body) {
  return RunChild(body, [](pid_t) {});
}

// Goes straight to write(), so the output shows the order of the calls and nothing is lost in a
// buffer at _exit.
void Say(const char* s) { (void)!write(1, s, std::char_traits<char>::length(s)); }
void ProcA() { Say("A"); }
void ProcB() { Say("B"); }
void ProcC() { Say("C"); }
void ProcHaltsAgain() {
  Say("H");
  Halt(7);
}

// Work is done at once until the program puts housekeeping off; then it is
// kept, in order, for the first screen, and what comes later is done at once.
TEST(PutOffWork, KeptInOrderUntilTheFirstScreen) {
  std::string done;
  DoOrPutOff([&] { done += "a"; });
  PutOffHousekeeping();
  EXPECT_TRUE(HousekeepingPutOff());
  DoOrPutOff([&] { done += "b"; });
  DoOrPutOff([&] {
    done += "c";
    DoOrPutOff([&] { done += "d"; });  // given while the kept work runs
  });
  EXPECT_EQ(done, "a");
  FirstScreenOut();
  EXPECT_FALSE(HousekeepingPutOff());
  EXPECT_EQ(done, "abcd");
  DoOrPutOff([&] { done += "e"; });
  FirstScreenOut();  // a second time finds nothing kept
  EXPECT_EQ(done, "abcde");
}

// A first screen handed to the line makes the kept work due, not done; a
// program that ends before the wait that was to do it does it on its way
// out, ahead of the exit work registered earlier.
TEST(PutOffWork, DueOnceTheFirstScreenIsSentAndDoneAtTheLatestAtTheEnd) {
  ChildResult r = RunChild([] {
    AddExitProc(ProcA);
    PutOffHousekeeping();
    DoOrPutOff([] { Say("kept "); });
    if (FirstScreenWorkDue()) Say("due-too-early ");
    FirstScreenSent();
    if (FirstScreenWorkDue()) Say("due ");
    Say("ending ");
    Halt(3);
  });
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "due ending kept A");

  // Done by its wait, it is not done again at the end.
  r = RunChild([] {
    PutOffHousekeeping();
    DoOrPutOff([] { Say("kept "); });
    FirstScreenSent();
    FirstScreenOut();
    if (!FirstScreenWorkDue() && !HousekeepingPutOff()) Say("done ");
    Halt(0);
  });
  EXPECT_EQ(r.out, "kept done ");
}

TEST(ExitChain, LaterRegistrationsRunFirstAndOnce) {
  ChildResult r = RunChild([] {
    AddExitProc(ProcA);
    AddExitProc(ProcB);
    AddExitProc(ProcC);
    // The chain stays A, B, C, with A in its first place; without B, C runs and then A.
    AddExitProc(ProcA);  // already there: still runs once
    RemoveExitProc(ProcB);
    if (!ExitProcRegistered(ProcC) || ExitProcRegistered(ProcB)) _exit(98);
    Halt(3);
  });
  EXPECT_EQ(r.out, "CA");
  EXPECT_EQ(r.status, 3);
}

TEST(ExitChain, HaltFromExitWorkRunsTheRestOnce) {
  ChildResult r = RunChild([] {
    AddExitProc(ProcA);
    AddExitProc(ProcHaltsAgain);
    AddExitProc(ProcC);
    Halt(3);
  });
  // C runs first, then H, whose Halt(7) runs the remaining A and ends the process, so the outer
  // Halt(3) never reaches its own exit.
  EXPECT_EQ(r.out, "CHA");
  EXPECT_EQ(r.status, 7);
}

TEST(ExitChain, ReturnFromMainRunsTheChain) {
  ChildResult r = RunChild([] {
    PlatformInit();
    AddExitProc(ProcA);
    AddExitProc(ProcB);
    // Halt is not involved here: the chain runs from the atexit handler, and the exit code 4 is
    // kept.
    std::exit(4);  // what a return from main does
  });
  EXPECT_EQ(r.out, "BA");
  EXPECT_EQ(r.status, 4);
}

TEST(Signals, TerminationHaltsThroughTheChainAtTheNextWait) {
  for (int sig : {SIGTERM, SIGINT}) {
    ChildResult r = RunChild(
        [] {
          // Signal handling and ProcA are in place before the byte goes out, so the parent's
          // signal cannot come too early.
          PlatformInit();
          AddExitProc(ProcA);
          (void)!write(gSyncFd, "r", 1);
          // The signal only sets a flag; the check inside the wait then calls Halt(1), which is
          // what ends this loop.
          for (;;) DelayTicks(1);
        },
        [sig](pid_t pid) { kill(pid, sig); });
    EXPECT_EQ(r.out, "A") << sig;
    EXPECT_EQ(r.status, 1) << sig;
  }
}

TEST(Signals, HangupAndBrokenPipeDoNotKill) {
  ChildResult r = RunChild([] {
    PlatformInit();
    // raise returns only after the handler has run, so the flag can be tested below without
    // waiting.
    raise(SIGHUP);
    int p[2];
    if (pipe(p) != 0) _exit(97);
    // With no reader left, the write raises SIGPIPE; getting EPIPE back shows that the signal did
    // not end the process.
    close(p[0]);
    bool epipe = write(p[1], "x", 1) < 0 && errno == EPIPE;
    _exit(HangupSignalled && epipe && !TerminationSignalled ? 0 : 96);
  });
  EXPECT_EQ(r.status, 0);
}

TEST(FatalErrorReport, BlockCharacterByLocale) {
  ChildResult plain = RunChild([] {
    // Both come before LANG in the lookup, so an inherited value would override the "C" set here.
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    setenv("LANG", "C", 1);
    AddExitProc(ProcA);
    FatalError("Cannot open file");
  });
  EXPECT_EQ(plain.status, 1);
  // The report precedes the A because FatalError writes it before Halt runs the chain; a pipe is
  // no terminal, so the line ends in a plain LF.
  EXPECT_EQ(plain.out, "\r\xFE Error: Cannot open file\nA");

  ChildResult utf8 = RunChild([] {
    setenv("LC_ALL", "en_US.UTF-8", 1);
    ProgramConsoleToStderr = true;
    FatalError("x");
  });
  EXPECT_EQ(utf8.status, 1);
  // Even the leading CR must go to standard error, leaving the caller's stream untouched.
  EXPECT_EQ(utf8.out, "");
  EXPECT_EQ(utf8.err, "\r\xE2\x96\xA0 Error: x\n");
}

void SayScreenCleared() { Say("[cleared]"); }

TEST(FatalErrorReport, LocalConsoleWorkComesBeforeTheReport) {
  ChildResult r = RunChild([] {
    setenv("LANG", "C", 1);
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    // Set in the forked child only, so the hook stays empty for the other tests.
    BeforeFatalReport = SayScreenCleared;
    FatalError("x");
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "\r[cleared]\xFE Error: x\n");
}

TEST(ProgramConsole, StdoutOrStderr) {
  ChildResult r = RunChild([] {
    WriteProgramConsole("one");
    // The descriptor is looked up at each write, so the switch takes effect from the next call.
    ProgramConsoleToStderr = true;
    WriteProgramConsole("two");
    _exit(0);
  });
  EXPECT_EQ(r.out, "one");
  EXPECT_EQ(r.err, "two");
}

TEST(ProgramConsole, LocaleDecidesUtf8) {
  // This test changes its own process's environment, so the values are put back at the end; had
  // tells an unset variable from an empty one.
  const char* names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  std::string saved[3];
  bool had[3];
  for (int i = 0; i < 3; ++i) {
    const char* v = getenv(names[i]);
    had[i] = v != nullptr;
    saved[i] = v ? v : "";
    unsetenv(names[i]);
  }
  EXPECT_FALSE(LocaleIsUtf8());
  setenv("LANG", "en_US.UTF-8", 1);
  EXPECT_TRUE(LocaleIsUtf8());
  setenv("LC_CTYPE", "C", 1);  // the more specific setting wins
  EXPECT_FALSE(LocaleIsUtf8());
  // Upper-cased to DE_DE.UTF8, this matches the spelling without a hyphen, and it overrides the
  // "C" still in LC_CTYPE.
  setenv("LC_ALL", "de_DE.utf8", 1);
  EXPECT_TRUE(LocaleIsUtf8());
  for (int i = 0; i < 3; ++i) {
    if (had[i])
      setenv(names[i], saved[i].c_str(), 1);
    else
      unsetenv(names[i]);
  }
}

int gHookCalls = 0;
void Hook() { ++gHookCalls; }
void HookWith(int n) { gHookCalls += n; }

TEST(Hooks, EmptySlotsCallNothing) {
  void (*slot)() = nullptr;
  Call(slot);
  slot = Hook;
  Call(slot);
  EXPECT_EQ(gHookCalls, 1);
  void (*withArgument)(int) = nullptr;
  Call(withArgument, 5);
  withArgument = HookWith;
  Call(withArgument, 5);
  // The earlier 1 plus the argument 5 from the filled slot; the empty slot added nothing.
  EXPECT_EQ(gHookCalls, 6);
}

}  // namespace
