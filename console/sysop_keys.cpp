// The ten sysop keys, the console's start at every session and the local key
// hook through which every key of the sysop's keyboard passes.
#include "console/sysop_console.h"

#include "kernel/input.h"
#include "kernel/output.h"
#include "kernel/shell.h"
#include "kernel/timers.h"
#include "platform/console/key_codes.h"
#include "platform/console/keyboard.h"
#include "platform/files/env.h"
#include "platform/runtime/exit_chain.h"

namespace {

constexpr std::uint16_t kNoTimeLimit = 65535;

void IncreaseTime() {
  // 65534 + 1 would read as "no limit": the allowance stops one short of it.
  if (Session.MinutesLeft < kNoTimeLimit - 1) ++Session.MinutesLeft;
}

void DecreaseTime() {
  if (Session.MinutesLeft == kNoTimeLimit || Session.MinutesLeft == 0) return;
  --Session.MinutesLeft;
  Call(Hooks.MinuteHook);
}

void NextStatusMode() { StatusLineMode = StatusLineMode >= 3 ? 0 : StatusLineMode + 1; }
// The chat and the shell need the caller's line: inside one of the console's
// windows (remote output off) they would be half there, so they wait until
// the window is closed.
void StartChat() {
  if (!SysopWindowOpen()) Call(Hooks.ChatHook);
}
void ShellToDos() {
  if (!SysopWindowOpen()) Shell("");
}
void LeaveDoor() { Halt(0); }
// The caller is to see the kick screen even when the sysop kicks from inside
// a window: remote output comes back first (the program ends here).
void KickUser() {
  if (SysopWindowOpen()) LocalOnlyOutput(false);
  ShowEvent("KICKUSER", "Sysop Kicked You Out!", true);
}
void HangUpModem() { ShowEvent("", "", true); }

struct SysopKeyDefinition {
  std::uint8_t code;
  HookProc handler;
  const char* description;
};

// In the order they are registered.
constexpr SysopKeyDefinition kConsoleKeys[] = {
    {kKeyPgUp, IncreaseTime, "Increase Time"},
    {kKeyPgDn, DecreaseTime, "Decrease Time"},
    {kKeyAltH, ShowSysopHelp, "Show this Helpscreen"},
    {kKeyF1, NextStatusMode, "Change StatusBar"},
    {kKeyF2, StartChat, "Simple Chat"},
    {kKeyF3, ShellToDos, "Shell to Dos"},
    {kKeyF8, ViewSysopFile, "Show a file"},
    {kKeyF9, LeaveDoor, "Leave Door"},
    {kKeyF10, KickUser, "Kick User!"},
    {kKeyAltF10, HangUpModem, "Hangup Modem"},
};

}  // namespace

void SysopConsoleStart() {
  Hooks.StatusHook = DrawStatusLine;
  Hooks.ExitHook = ClearStatusLine;
  Hooks.LocalKeyHook = HandleLocalKey;
  StatusLineBeforeWaits();
  HoldTimeCheckDuringWindows();
  for (const SysopKeyDefinition& k : kConsoleKeys) RegisterSysopKey(k.code, k.handler, k.description, false);
}

void EnableKernelEvents() {
  // Any routine will do: OpenSession replaces it with the kernel's event.
  Hooks.WakeUpHook = DoNothing;
  Hooks.MinuteHook = DoNothing;
  Hooks.CarrierLostHook = DoNothing;
}

void InstallSysopConsole() {
  Hooks.ConsoleStartHook = SysopConsoleStart;
  if (GetEnv("VORLIN_EVENTS") == "1") EnableKernelEvents();
}

bool HandleLocalKey() {
  const std::uint8_t key = LocalReadKey();
  const bool extended = ExtendedKeyFlag != 0;
  if (extended) {
    if (std::uint16_t entry = FindSysopKey(key)) {
      ResetCodeArea();
      const std::uint8_t suppress = Session.SuppressWaitHook;
      Call(SysopKeys.Entries[entry - 1].Handler);
      Session.SuppressWaitHook = suppress;
      return false;
    }
  }
  PushBackKey(key, extended);
  Session.LastKeyRemote = 0;
  return true;
}
