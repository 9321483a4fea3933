// The session record, the hooks and the working comm table; the kernel's
// start-up, the session start with the sysop's terminal, and the exit work.
#include "kernel/session.h"

#include <unistd.h>

#include "kernel/caller_charset.h"
#include "kernel/input.h"
#include "kernel/macros.h"
#include "kernel/output.h"
#include "kernel/snapshots.h"
#include "kernel/timers.h"
#include "platform/console/sysop_terminal.h"
#include "platform/files/clock.h"
#include "platform/files/env.h"
#include "platform/files/paths.h"
#include "platform/runtime/exit_chain.h"
#include "platform/runtime/program_console.h"
#include "platform/runtime/put_off_work.h"
#include "platform/runtime/sysop_log.h"
#include "platform/text/strings.h"

DoorSession Session;
EventHooks Hooks;

namespace {

// What the working table holds before any driver is installed: every slot
// answers like the no-comm table, so nothing calls through an empty slot even
// when output happens before KernelInit. Constant-initialised on purpose (the
// driver tables live in other files, whose start-up order is not known).
constexpr CommRoutines kBeforeStartRoutines = {
    [] { return false; },                            // CarrierDetect
    [] { return false; },                            // RingDetect
    []() -> std::uint16_t { return 0; },             // InBufferSize
    []() -> std::uint16_t { return 0; },             // InBufferFree
    []() -> std::uint16_t { return 0; },             // InBufferUsed
    []() -> std::uint16_t { return 0; },             // OutBufferSize
    []() -> std::uint16_t { return 0; },             // OutBufferFree
    []() -> std::uint16_t { return 0; },             // OutBufferUsed
    [](std::uint32_t) {},                            // SetBaud
    [](bool) {},                                     // SetDtr
    [](bool) {},                                     // SetBreak
    [](std::uint8_t, std::uint8_t) {},               // PortSetup1
    [](std::uint8_t, std::uint16_t) {},              // PortSetup2
    [](std::uint16_t, std::uint16_t) {},             // PortSetup3
    [](std::uint8_t) {},                             // PortSetup4
    [] { return false; },                            // CharAvailable
    []() -> std::uint8_t { return 0; },              // ReceiveChar
    [](std::uint8_t) {},                             // SendChar
    [](std::string_view) {},                         // SendString
    [] {},                                           // PurgeOutput
    [] {},                                           // PurgeInput
    [] {},                                           // FlushOutput
    [](std::uint8_t v) -> std::uint8_t { return v; },  // ExchangeSetting
    [](std::uint8_t, std::uint32_t) { return false; },  // OpenPort
    [] {},                                           // ClosePort
};

}  // namespace

CommRoutines Comm = kBeforeStartRoutines;

void DoNothing() {}
bool AlwaysTrue() { return true; }

EventHooks::EventHooks()
    : PressEnterHook(DoNothing),
      MorePromptHook(DoNothing),
      ChatHook(DoNothing),
      WhoHook(DoNothing),
      LocalKeyHook(AlwaysTrue) {}

void InstallCommRoutines(const CommRoutines& table) { Comm = table; }

// ---------------------------------------------------------------------------
// The sysop's terminal

namespace {

bool gSysopChosen = false;
bool gSysopForCallerOnStdio = false;

bool DescriptorLine() { return Session.CommType == 2 && Session.LineIsDescriptor != 0; }

// A local session: no line chosen, or a drop file's caller at line rate 0;
// line type TTY always has its caller on standard input/output. Known from
// the command line on, before the session itself is opened.
bool LocalLine() {
  if (Session.CommType == 3) return false;
  return !LineChosen() || (!Session.UserName.empty() && Session.ConnectSpeed == 0);
}

// The caller is on standard input/output: line type TTY without a port, or
// a handed-over descriptor that is one of them (-C0U behind inetd, where the
// connection is all three standard streams).
bool CallerOnStdio() {
  if (LocalLine()) return false;
  if (Session.CommType == 3 && Session.ComPort == 0) return true;
  return DescriptorLine() && (Session.ComPort <= STDOUT_FILENO || SameLine(Session.ComPort, STDIN_FILENO) ||
                              SameLine(Session.ComPort, STDOUT_FILENO));
}

// Standard error is the caller's line itself.
bool StderrIsCallersLine() {
  if (LocalLine()) return false;
  if (Session.CommType == 3 && Session.ComPort == 0)
    return SameLine(STDERR_FILENO, STDIN_FILENO) || SameLine(STDERR_FILENO, STDOUT_FILENO);
  return DescriptorLine() && SameLine(STDERR_FILENO, Session.ComPort);
}

// When the caller is on standard input/output the sysop has the controlling
// terminal, if it is another device than the caller's; otherwise the standard
// streams are the sysop's when they are a terminal (platform/console's rule).
// Taken once the caller's line is open: a line that cannot be opened ends
// the door before its session, with plain lines on the terminal. The mirror
// is never the caller's own terminal, so the line saved that terminal's own
// mode either way. The first, provisional session of KernelInit takes no terminal: the door
// may still end with its usage screen or a start-up error, which stay plain
// lines on the terminal, and the real session is known only once the drop
// file is read. A local session without a terminal watches standard input
// instead, so that its end ends the session.
void SelectSysopTerminal(bool provisional) {
  bool callerOnStdio = CallerOnStdio();
  if (provisional) {
    SysopTerminalClose();
    gSysopChosen = false;
    // A caller on standard input/output has been shown the screen itself.
    SysopTerminalBeforeSession(!callerOnStdio);
    SysopInputWatch(-1);
    return;
  }
  SysopTerminalBeforeSession(false);
  if (!gSysopChosen || gSysopForCallerOnStdio != callerOnStdio || !SysopTerminalActive()) {
    SysopTerminalClose();
    gSysopChosen = true;
    gSysopForCallerOnStdio = callerOnStdio;
    SysopTerminalOpenFor(callerOnStdio);
  }
  SysopInputWatch(Session.LocalMode && !SysopTerminalActive() ? STDIN_FILENO : -1);
}

bool gKernelStarting = false;

// Snapshots a killed door of this node left. The provisional session of
// KernelInit does not look: its node and place may not be the door's (the
// drop file and the command line are read after it), and another node's
// snapshots belong to a door that may be running. The look is housekeeping,
// put off while the start holds it back, and then made for the session of
// that moment.
void RemoveStaleSnapshotsOfSession() {
  if (!gKernelStarting) DoOrPutOff(RemoveStaleSnapshots);
}

// ---------------------------------------------------------------------------
// Exit work

void KernelExitWork() {
  Session.SessionSetUp = 0;
  // The program is ending anyway: a carrier found lost now must not start the
  // lost-carrier event and end the program from inside its own exit work.
  Session.HaltOnCarrierLoss = 0;
  SetColour(7);
  Comm.ClosePort();
  DeleteAllSnapshots();
  Call(Hooks.ExitHook);
}

template <typename Hook>
void ApplyDefault(Hook& hook, Hook kernelDefault) {
  if (hook) hook = kernelDefault;
}

}  // namespace

void ChooseSysopOutputs() {
  ProgramConsoleToStderr = CallerOnStdio();
  SysopLogToFile = StderrIsCallersLine();
  SysopLogFilePath = std::string(Session.HomeDir.view()) + "VORLIN.LOG";
  SysopLogNode = Session.NodeNumber;
}

// ---------------------------------------------------------------------------
// Start-up

void KernelInit() {
  EnvironmentType = DetectEnvironment();
  Session.SessionSetUp = 0;

  std::string home = DirPart(ProgramPath());
  if (home.empty()) home = AddBackslash(CurrentDir());
  Session.HomeDir = home;
  Session.SnapshotDir = Session.HomeDir.view();

  ReadPortSetting();
  ReadCharsetSetting();
  Session.MinutesLeft = 65535;

  std::int32_t node = StrToInt(GetEnv("TASK"));
  Session.NodeNumber = (node >= 1 && node <= 255) ? std::uint8_t(node) : 1;

  Hooks.LocalKeyHook = AlwaysTrue;
  MacrosInit();
  gKernelStarting = true;
  OpenSession();
  gKernelStarting = false;
}

bool OpenSession() {
  Session.LocalMode = LocalLine() ? 1 : 0;
  if (Session.CommType == 3) Session.AvatarMode = 0;

  ChooseSysopOutputs();
  if (!Session.LocalMode) {
    OpenComm();
  } else {
    InstallCommRoutines(NoCommRoutines);
    SetComPort(0);
    Comm.OpenPort(0, 0);
    Session.CommError = 0;
  }
  if (Session.CommError != 0) return false;
  SelectSysopTerminal(gKernelStarting);
  StartCallerCharset();

  ResetInactivity();
  Session.LastTick = 0;

  ApplyDefault<HookProc>(Hooks.WakeUpHook, WakeUpEvent);
  ApplyDefault<HookProc>(Hooks.MinuteHook, TimeCheckEvent);
  ApplyDefault<HookProc>(Hooks.CarrierLostHook, LostCarrierEvent);
  ApplyDefault<HookProc>(Hooks.PressEnterHook, PressEnterPrompt);
  ApplyDefault<HookProc>(Hooks.MorePromptHook, MorePrompt);
  ApplyDefault<HookProc>(Hooks.ChatHook, SysopChat);

  Call(Hooks.ConsoleStartHook);
  Call(Hooks.StatusHook);
  RegisterKernelMacros();
  Call(Hooks.MinuteHook);
  ResetOutput();
  if (!ExitProcRegistered(KernelExitWork)) AddExitProc(KernelExitWork);
  RemoveStaleSnapshotsOfSession();
  Session.SessionSetUp = 1;
  return true;
}
