// The kernel's own macros: screen actions, paging, waits, the caller's data,
// dates and the program's texts.
#include "kernel/macros.h"

#include <string>

#include "kernel/input.h"
#include "kernel/macro_registry.h"
#include "kernel/output.h"
#include "platform/files/env.h"
#include "platform/text/strings.h"

namespace {

// The program image's build stamp (packed DOS date and time) and build number.
constexpr std::uint32_t kBuildStamp = 0;
constexpr std::uint16_t kBuildNumber = 0;
constexpr const char kDoorVersion[] = "v0.10 [Dos]";

// --- actions -----------------------------------------------------------------
// They act only while executing and never give text: they count as handled,
// also when a number is given (the number is their parameter, not a width).

template <void (*Run)()>
void Action() {
  if (Session.Code.MacroExecute) Run();
  // The action may have reset the work area (positioning, clearing).
  Session.Code.MacroHandled = 1;
}

void Beep() { WriteRaw(std::string(1, '\x07')); }
void DelayByWidth() { Delay(static_cast<std::uint16_t>(2 * Session.Code.FieldWidth)); }
void MoreShownAndTakenAway() {
  const std::uint16_t wait = Session.MorePromptWait;
  Session.MorePromptWait = 0;
  Call(Hooks.MorePromptHook);
  Session.MorePromptWait = wait;
}
void PauseAtMorePrompt() { Call(Hooks.MorePromptHook); }
void PagingOff() { Session.MoreMode = 0; }
void PagingOn() { Session.MoreMode = 1; }
void FillOrMoveToColumn() {
  const CodeWorkArea& c = Session.Code;
  if (Session.CursorX >= c.FieldWidth) return;
  if (!c.MacroArgs.empty())
    WritePlain(std::string(c.FieldWidth - Session.CursorX, c.MacroArgs[0]));
  else
    GotoXY(c.FieldWidth, 0);
}
void GoTo() { GotoXY(Session.Code.FieldWidth, Session.Code.FieldSecond); }
void JumpRight() {
  const int column = Session.CursorX + Session.Code.FieldWidth;
  GotoXY(static_cast<std::uint8_t>(column > 80 ? 80 : column), 0);
}
void PressEnter() { Call(Hooks.PressEnterHook); }
void WaitForAnyKey() {
  Session.SuppressWaitHook = 1;
  ReadKey();
}
void WhoIsOnline() { Call(Hooks.WhoHook); }

// The empty name never matches a text: it keeps the hang-up action out of
// reach of display files.
constexpr MacroEntry kActionMacros[] = {
    {"BEEP", Action<Beep>},
    {"CLS", Action<ClearScreen>},
    {"CLREOL", Action<ClearToEol>},
    {"DELAY", Action<DelayByWidth>},
    {"EOL", Action<NewLine>},
    {"", Action<HangUp>},
    {"MORE", Action<MoreShownAndTakenAway>},
    {"PAUSE", Action<PauseAtMorePrompt>},
    {"POFF", Action<PagingOff>},
    {"PON", Action<PagingOn>},
    {"POS", Action<FillOrMoveToColumn>},
    {"GOTO", Action<GoTo>},
    {"JMP", Action<JumpRight>},
    {"ENTER", Action<PressEnter>},
    {"WAIT", Action<PressEnter>},
    {"KEY", Action<WaitForAnyKey>},
    {"WHO", Action<WhoIsOnline>},
};

// --- the caller's data ---------------------------------------------------------

void Repeat() {
  CodeWorkArea& c = Session.Code;
  if (c.MacroArgs.empty())
    c.MacroHandled = 1;  // nothing to repeat: no output at all
  else
    c.MacroText = std::string(c.FieldWidth, c.MacroArgs[0]);
}
void UserName() { SetCallerValue(Session.UserName.empty() ? std::string_view("Unknown") : Session.UserName.view()); }
void NodeNumber() { Session.Code.MacroValue = Session.NodeNumber; }
void LineRate() { Session.Code.MacroValue = Session.ConnectSpeed; }
void Security() { Session.Code.MacroValue = Session.SecurityLevel; }
void MinutesLeft() { Session.Code.MacroValue = Session.MinutesLeft; }
void MinutesUsed() { Session.Code.MacroValue = Session.MinutesUsed; }

constexpr MacroEntry kCallerMacros[] = {
    {"REP", Repeat},           {"USER", UserName},      {"NODE", NodeNumber},
    {"BAUD", LineRate},        {"BPS", LineRate},       {"CARRIER", LineRate},
    {"SECURITY", Security},    {"MINLEFT", MinutesLeft}, {"TIMELEFT", MinutesLeft},
    {"TIMEUSED", MinutesUsed},
};

// --- dates and the program's texts -------------------------------------------

void Today() { Session.Code.MacroText = DateText(); }
void Now() { Session.Code.MacroText = TimeText().substr(0, 5); }
void Version() { Session.Code.MacroText = VersionText(); }
void Title() { Session.Code.MacroText = TitleText(); }
void Notice() { Session.Code.MacroText = NoticeText(); }
void BuildDate() { Session.Code.MacroText = FileDateText(kBuildStamp); }
void BuildTime() { Session.Code.MacroText = FileTimeText(kBuildStamp); }
void BuildNumber() { Session.Code.MacroValue = kBuildNumber; }
void DoorVersion() { Session.Code.MacroText = kDoorVersion; }

constexpr MacroEntry kSystemMacros[] = {
    {"SYSDATE", Today},      {"DATE", Today},         {"SYSTIME", Now},        {"TIME", Now},
    {"VERSION", Version},    {"TITLE", Title},        {"COPYRIGHT", Notice},   {"COMPDATE", BuildDate},
    {"COMPTIME", BuildTime}, {"COMPDEF", BuildNumber}, {"DOORVER", DoorVersion},
};

std::uint16_t ListIds[3] = {};

}  // namespace

void RegisterKernelMacros() {
  // Registered at every session start; the lists of an earlier start are
  // still in place and keep their place ahead of later lists.
  if (ListIds[0] && MacroListRegistered(ListIds[0]) && MacroListRegistered(ListIds[1]) &&
      MacroListRegistered(ListIds[2]))
    return;
  for (std::uint16_t& id : ListIds) {
    UnregisterMacros(id);
    id = 0;
  }
  ListIds[0] = RegisterMacroTable(kActionMacros);
  ListIds[1] = RegisterMacroTable(kCallerMacros);
  ListIds[2] = RegisterMacroTable(kSystemMacros);
}
