// The sysop console: the status line on row 25 of the local screen, the sysop
// key table with its ten keys (time, chat, shell, help, file viewer, leave,
// kick, hang up), the help window and the one-line input box.
//
// Everything the console draws is the sysop's alone: the status line is
// written straight into the local screen cells, and its windows are drawn
// with remote output switched off, so the caller's line never carries a byte
// of them. The chat, the shell and the kick keys are the exceptions: they
// show the caller what the kernel's chat, shell and event screens show.
//
// The console plugs into the kernel through its hooks: StatusHook
// (DrawStatusLine), ExitHook (ClearStatusLine) and LocalKeyHook
// (HandleLocalKey), installed by SysopConsoleStart at every OpenSession.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kernel/session.h"
#include "platform/text/pstring.h"

// --- the sysop key table -------------------------------------------------------

// One sysop key: the kernel's code of an extended key (128 + BIOS scan code),
// the text the help window shows for it and the routine the key runs.
struct SysopKeyEntry {
  std::uint8_t Code = 0;
  PStr<20> Description;
  HookProc Handler = nullptr;
};

inline constexpr std::uint16_t kSysopKeyCapacity = 40;

// Entries 1 to Count are in use (Entries[0] is entry 1).
struct SysopKeyTable {
  std::uint16_t Count = 0;
  SysopKeyEntry Entries[kSysopKeyCapacity];
};
extern SysopKeyTable SysopKeys;

// Adds a key. A code already in the table changes its entry only when
// `replace` is true; a new code takes the next entry, or entry 40 when all
// are in use.
void RegisterSysopKey(std::uint8_t code, HookProc handler, std::string_view description, bool replace);
// The entry number (1 to Count) of a code, or 0 when it is not in the table.
std::uint16_t FindSysopKey(std::uint8_t code);

// --- the console's life --------------------------------------------------------

// Run at every successful OpenSession: installs the console's hooks and
// registers the ten keys (a second call finds them there and keeps them).
void SysopConsoleStart();
// Wires the console into the kernel before the first session starts; with
// the setting VORLIN_EVENTS=1 it also switches the kernel's timed events on
// (time warning, time up, wake-up, lost carrier).
void InstallSysopConsole();
// Puts routines into WakeUpHook, MinuteHook and CarrierLostHook, so that the
// next OpenSession installs the kernel's event routines there.
void EnableKernelEvents();

// --- the status line -------------------------------------------------------------

// 0 blank, 1 user information, 2 help hint, 3 StatusInfoLine.
extern std::uint8_t StatusLineMode;

// Brings the timers up to date and draws row 25 in the current mode. The
// cells are written only when one of them changes; between two waits a call
// only looks whether the row's values changed (see status_line.cpp).
void DrawStatusLine();
// Puts the row in place before every wait as well (the sysop's terminal is
// redrawn then). Run by SysopConsoleStart.
void StatusLineBeforeWaits();
// Row 25 as 80 blanks in colour 0Fh.
void ClearStatusLine();

// --- keys, windows ---------------------------------------------------------------

// LocalKeyHook: takes one key from the local keyboard. A sysop key runs its
// routine (false: the console used the key); any other key goes back to the
// door as local input (true).
bool HandleLocalKey();

// A local pop-up asking for one line: `text` is edited in place and keeps at
// most maxLength characters. Answers the key that ended the input (13 Enter,
// 27 Escape or a lost line, also when another console window is open), 0
// when the box does not fit on the screen.
std::uint8_t SysopInputBox(std::string_view prompt, std::uint8_t width, std::string& text, std::uint8_t maxLength);

// The path offered by the next "Show a file" (normalised, at most 80).
extern PStr<80> LastViewedPath;

// The help window: every sysop key in the order of its code.
void ShowSysopHelp();
// "Show a file": asks for a path and shows the file on the local screen.
void ViewSysopFile();

// True while one of the console's own windows (help, input box, file viewer)
// is open. The windows do not nest, and the chat and the shell wait until
// the window is closed; the other keys work inside a window.
bool SysopWindowOpen();
// Puts the console in front of the routine in MinuteHook (when there is one),
// so that the time check waits until a window is closed. Run by
// SysopConsoleStart.
void HoldTimeCheckDuringWindows();
