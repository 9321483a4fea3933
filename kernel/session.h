// The door session: the one record of the caller, the port, the time and the
// switches that steer input and output; the event hooks through which the
// other units plug into the kernel; the working comm routine table; the
// kernel's start-up, port opening, carrier supervision, pauses and hang-up.
//
// One instance of each (Session, Hooks, Comm). Fields are grouped by the
// kernel unit that owns them; every field has its initial value here.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/comm/comm_table.h"
#include "platform/runtime/hooks.h"
#include "platform/text/pstring.h"

// The code work area of the macro language: reset as a whole, to zero, before
// every code is interpreted and by every positioning, colour change and clear.
struct CodeWorkArea {
  PStr<79> CodeBuffer;        // the text from the code character on; after splitting, the macro name
  PStr<79> MacroArgs;         // argument text after ":", numbers taken out
  std::uint8_t MacroExecute = 0;  // codes take effect (clear while only expanding into a string)
  std::uint8_t MacroHandled = 0;  // the handler did its own output / the name was found
  std::uint8_t PendingCode = 0;   // code cut off by the end of a Write: 0 none, 1 escape, 2 "@", 3 control hook, 4 AVATAR
  // The eight format bytes, in this order (they are also the format bytes of a PositionRecord).
  std::uint8_t FieldWidth = 0;
  std::uint8_t FieldSecond = 0;
  std::uint8_t FillColour = 0;
  std::uint8_t PadChar = 0;
  std::uint8_t Align = 0;        // 0 left, 1 right, 2 centre
  std::uint8_t CaseMode = 0;     // 0 as is, 1 upper, 2 lower, 3 name case, 4 elite case
  std::uint8_t Thousands = 0;
  std::uint8_t Kilo = 0;
  std::int32_t MacroValue = 0;   // kNoMacroValue means "no number"
  PStr<255> MacroText;
  std::uint8_t CallerValue = 0;  // MacroText came from a caller or a drop file (SetCallerValue)
};
inline constexpr std::int32_t kNoMacroValue = INT32_MIN;

// Where a template field stands: column, row, colour and the eight format bytes.
struct PositionRecord {
  std::uint8_t Column = 0;
  std::uint8_t Row = 0;
  std::uint8_t Colour = 0;
  std::uint8_t Format[8] = {};
};

struct DoorSession {
  // --- caller, port and switches ---
  std::uint8_t ComPort = 0;        // 0 no port, 1 = COM1 ...; >= 128 raw port number
  std::uint8_t CommType = 0;       // 1 FOSSIL, 2 direct port, 3 terminal (TTY)
  std::uint8_t LineIsDescriptor = 0;  // -C<n>U: ComPort is an open descriptor handed over by the BBS
  std::uint8_t CommError = 0;      // 0, 1 "No Fossil Found", 2 "Can't Open Comport", 255 "No Comm Routines Linked"
  std::uint16_t PortOptionA = 0;
  std::uint8_t PortOptionI = 0;
  std::uint16_t PortOptionR = 0;
  std::uint16_t PortOptionS = 0;
  std::uint8_t PortOptionF = 0;
  std::uint32_t PortRate = 0;
  std::uint16_t ConnectSpeed = 0;  // 0: logged in locally
  std::uint16_t MinutesLeft = 65535;  // 65535: unlimited, never counted down
  std::uint8_t NodeNumber = 1;
  PStr<30> UserName;
  PStr<35> RealName;               // the drop file's name and handle, as the drop-file reader set them
  PStr<35> Handle;
  std::uint16_t SecurityLevel = 0;
  std::uint32_t UserFlags = 0;
  std::uint16_t NodeLock = 0;          // set by -N: a drop file does not change NodeNumber
  PStr<80> StatusInfoLine;
  std::uint8_t TimeFrozen = 0;
  std::uint8_t HangUpOnWakeUp = 0;
  std::uint8_t LocalMode = 1;
  std::uint8_t HaltOnCarrierLoss = 1;
  std::uint8_t CheckCarrierInDelay = 1;
  std::uint8_t InputSources = 3;   // bit 0 local keyboard, bit 1 remote
  std::uint8_t OutputTargets = 3;  // bit 0 local screen, bit 1 remote
  std::uint8_t AvatarMode = 0;
  std::uint8_t Utf8Mode = 0;       // the caller's line speaks UTF-8 (kernel/caller_charset.h)
  // Directories are kept at full text length: host paths are often longer than
  // the 64 characters a DOS path had, and a cut path would name another place.
  PStr<255> HomeDir;              // the door's directory, with a trailing separator
  std::uint8_t SessionSetUp = 0;

  // --- output engine ---
  std::uint8_t CurrentColour = 7;
  std::uint16_t ScreenRows = 24;
  std::uint8_t CursorX = 1;
  std::uint8_t CursorY = 1;
  std::uint8_t ScrollCount = 0;
  std::uint8_t SavedX = 0;
  std::uint8_t SavedY = 0;
  std::uint8_t MoreMode = 0;       // 0 no stop, 1 page with More prompt, 2 output aborted
  std::uint8_t PageLineCount = 0;
  std::uint16_t LastPageFullCount = 0;
  std::uint8_t ScrollLocalAtBottom = 1;
  std::uint8_t AsciiOnly = 0;
  std::uint8_t InDisplayFile = 0;
  std::uint8_t WrapPending = 0;    // after column 80: where the caller's cursor may stand (output_internal.h)
  CodeWorkArea Code;               // holds CodeBuffer and PendingCode

  // --- macro language and display files ---
  std::uint8_t EnvMacros = 1;
  std::uint8_t PageLeftColumn = 0;
  std::uint8_t PageTopRow = 0;
  std::bitset<256> AbortKeys;
  PStr<255> TextFilesDir;
  PStr<255> DisplayFilesDir;

  // --- input ---
  std::uint8_t LastKeyRemote = 0;
  std::uint8_t LastKeyExtended = 0;
  std::uint8_t LastKeyAborted = 0;
  std::uint8_t SuppressWaitHook = 0;
  std::uint8_t KeyWaiting = 0;
  std::uint16_t MorePromptWait = 360;
  std::uint8_t RedrawKeyEnabled = 1;
  std::uint8_t CapitaliseWords = 0;
  std::uint8_t ForceUpper = 0;
  std::uint8_t MaskChar = 0;
  PStr<8> ExitKeys;

  // --- timers ---
  std::uint16_t MinutesUsed = 0;
  std::uint16_t MinutesPastLimit = 0;  // minutes taken while MinutesLeft was held at 0
  std::uint16_t InactiveSeconds = 0;
  std::uint16_t InactivityLimit = 180;
  std::uint8_t CountInactivity = 1;
  std::uint32_t LastTick = 0;
  std::uint16_t SecondTicks = 0;
  std::uint32_t MinuteTicks = 0;
  std::uint8_t TimeWarningActive = 0;
  std::uint8_t ChatActive = 0;
  PStr<255> ShellFileText;
  std::uint8_t ShellWait = 0;

  // --- screen snapshots ---
  std::uint8_t SnapshotDepth = 0;
  PStr<12> SnapshotName;
  PStr<255> SnapshotDir;
};

using HookProc = void (*)();
// Answers how many characters of Session.Code.CodeBuffer (the control byte
// and what follows it) the hook dealt with; 0 when it left the code alone.
using ControlCodeProc = std::uint8_t (*)();
using HookFunc = bool (*)();

// Event hooks: each slot holds a routine or nothing (nullptr); calling an empty
// slot does nothing. OpenSession applies the default rule to the first six.
struct EventHooks {
  HookProc WakeUpHook = nullptr;       // inactivity limit exceeded
  HookProc MinuteHook = nullptr;       // a minute was taken; the sysop changed the time
  HookProc CarrierLostHook = nullptr;  // carrier found lost
  HookProc PressEnterHook;             // ENTER/WAIT macros, time warning (starts as DoNothing)
  HookProc MorePromptHook;             // page full in paging mode; MORE/PAUSE macros (starts as DoNothing)
  HookProc ChatHook;                   // the sysop's chat key (starts as DoNothing)
  HookProc WhoHook;                    // the WHO macro (starts as DoNothing)
  HookProc PageFullHook = nullptr;     // the page line counter reaches the bottom row
  HookProc StatusHook = nullptr;       // after every key check, Write and carrier check
  HookProc ExitHook = nullptr;         // last step of the exit work
  HookProc IdleHook = nullptr;         // KeyPressed found no key
  HookProc WaitLoopHook = nullptr;     // each idle round of ReadKey
  ControlCodeProc ControlCodeHook = nullptr;  // control code 6 or 11 in output text
  HookProc ShellScreenHook = nullptr;  // before a shell, instead of clearing the screen
  HookFunc LocalKeyHook;               // a local key is waiting; true: the key is for the reader
  // Not a hook of the event table: the sysop console's set-up, run by OpenSession
  // (the kernel does not know the console unit; the program wires it).
  HookProc ConsoleStartHook = nullptr;

  EventHooks();
};

void DoNothing();
bool AlwaysTrue();

extern DoorSession Session;
extern EventHooks Hooks;
extern CommRoutines Comm;  // the working comm routine table

// Copies a whole driver table into the working table.
void InstallCommRoutines(const CommRoutines& table);

void KernelInit();
bool OpenSession();
void OpenComm();
void ReadPortSetting();
void SetPortFromOption(std::string_view text);
// Port 0 is no line at all (a local session), also where a descriptor line
// was chosen before.
void SetComPort(std::uint8_t port);
// Whether the session has a line to open: a COM port, standard input/output
// (line type TTY) or a handed-over descriptor, where 0 is descriptor 0.
bool LineChosen();
// Where the program's console text (platform/runtime/program_console.h) and
// the sysop's log lines (platform/runtime/sysop_log.h) go for the line as it
// is chosen now: neither may land on the caller's line. Run at every
// OpenSession, and by the program once its command line has chosen the line.
void ChooseSysopOutputs();
std::string CommErrorText();
bool CheckCarrier();
bool RemoteCharAvailable();
std::uint8_t ReadRemoteChar();
void SendRemoteChar(std::uint8_t ch);
void SendRemoteString(std::string_view s);
void Delay(std::uint16_t ticks);
void SendModemString(std::string_view s);
bool WaitForString(std::string_view s, std::uint16_t ticks);
void ModemEscape();
void HangUp();
