// The session record, the hooks and the working comm table; the kernel's
// start-up, the session start with the sysop's terminal, and the exit work.
#include "kernel/session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel/input.h"
#include "kernel/macros.h"
#include "kernel/output.h"
#include "kernel/snapshots.h"
#include "kernel/timers.h"
#include "platform/console/sysop_terminal.h"
#include "platform/files/clock.h"
#include "platform/files/env.h"
#include "platform/files/paths.h"
#include "platform/files/process.h"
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

enum class SysopSide { None, StandardStreams, ControllingTerminal };
SysopSide gSysopSide = SysopSide::None;
int gControllingFd = -1;  // our own descriptor of /dev/tty while it is the sysop's

bool SameDevice(int a, int b) {
  struct stat sa {}, sb {};
  if (fstat(a, &sa) != 0 || fstat(b, &sb) != 0) return false;
  return S_ISCHR(sa.st_mode) && S_ISCHR(sb.st_mode) && sa.st_rdev == sb.st_rdev;
}

void ReleaseSysopTerminal() {
  if (gSysopSide != SysopSide::None) SysopTerminalClose();
  if (gControllingFd >= 0) ::close(gControllingFd);
  gControllingFd = -1;
  gSysopSide = SysopSide::None;
}

// When the caller is on standard input/output the sysop has the controlling
// terminal, if there is one that is not the caller's; otherwise the standard
// streams are the sysop's when they are a terminal. The caller's stream is
// never put into raw mode as the sysop's.
void SelectSysopTerminal() {
  bool callerOnStdio = !Session.LocalMode && Session.CommType == 3 && Session.ComPort == 0;
  ProgramConsoleToStderr = callerOnStdio;

  SysopSide want = SysopSide::None;
  if (callerOnStdio) {
    want = SysopSide::ControllingTerminal;
  } else if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    want = SysopSide::StandardStreams;
  }
  if (want == gSysopSide && (want == SysopSide::None || SysopTerminalActive())) return;

  ReleaseSysopTerminal();
  if (want == SysopSide::StandardStreams) {
    if (SysopTerminalOpenPair(STDIN_FILENO, STDOUT_FILENO)) gSysopSide = want;
  } else if (want == SysopSide::ControllingTerminal) {
    int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    if (SameDevice(fd, STDIN_FILENO) || SameDevice(fd, STDOUT_FILENO) || !SysopTerminalOpen(fd)) {
      ::close(fd);
      return;
    }
    gControllingFd = fd;
    gSysopSide = want;
  }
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
  Session.MinutesLeft = 65535;

  std::int32_t node = StrToInt(GetEnv("TASK"));
  Session.NodeNumber = (node >= 1 && node <= 255) ? std::uint8_t(node) : 1;

  Hooks.LocalKeyHook = AlwaysTrue;
  MacrosInit();
  OpenSession();
}

bool OpenSession() {
  Session.LocalMode = (Session.ComPort == 0 || (!Session.UserName.empty() && Session.ConnectSpeed == 0)) ? 1 : 0;
  if (Session.CommType == 3) {
    Session.AvatarMode = 0;
    Session.LocalMode = 0;
  }

  if (!Session.LocalMode) {
    OpenComm();
  } else {
    InstallCommRoutines(NoCommRoutines);
    Session.ComPort = 0;
    Comm.OpenPort(0, 0);
    Session.CommError = 0;
  }
  if (Session.CommError != 0) return false;

  ResetInactivity();
  Session.LastTick = 0;

  ApplyDefault<HookProc>(Hooks.WakeUpHook, WakeUpEvent);
  ApplyDefault<HookProc>(Hooks.MinuteHook, TimeCheckEvent);
  ApplyDefault<HookProc>(Hooks.CarrierLostHook, LostCarrierEvent);
  ApplyDefault<HookProc>(Hooks.PressEnterHook, PressEnterPrompt);
  ApplyDefault<HookProc>(Hooks.MorePromptHook, MorePrompt);
  ApplyDefault<HookProc>(Hooks.ChatHook, SysopChat);

  SelectSysopTerminal();
  Call(Hooks.ConsoleStartHook);
  Call(Hooks.StatusHook);
  RegisterKernelMacros();
  Call(Hooks.MinuteHook);
  ResetOutput();
  if (!ExitProcRegistered(KernelExitWork)) AddExitProc(KernelExitWork);
  Session.SessionSetUp = 1;
  return true;
}
