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

// The three lists and their first indexes. The empty name at index 6 never
// matches a text: it keeps the hang-up action out of reach of display files.
constexpr const char kActionNames[] = "BEEP,CLS,CLREOL,DELAY,EOL,,MORE,PAUSE,POFF,PON,POS,GOTO,JMP,ENTER,WAIT,KEY,WHO,";
constexpr const char kCallerNames[] = "REP,USER,NODE,BAUD,BPS,CARRIER,SECURITY,MINLEFT,TIMELEFT,TIMEUSED";
constexpr const char kSystemNames[] =
    "SYSDATE,DATE,SYSTIME,TIME,VERSION,TITLE,COPYRIGHT,COMPDATE,COMPTIME,COMPDEF,DOORVER";
constexpr std::uint16_t kActionFirst = 1;
constexpr std::uint16_t kCallerFirst = 30;
constexpr std::uint16_t kSystemFirst = 50;
constexpr std::uint16_t kLastAction = 17;

std::uint16_t ListIds[3] = {};

// Indexes 1 to 17: they act only while executing and never give text.
void RunAction(std::uint16_t index) {
  CodeWorkArea& c = Session.Code;
  switch (index) {
    case 1: WriteRaw(std::string(1, '\x07')); break;  // BEEP
    case 2: ClearScreen(); break;                      // CLS
    case 3: ClearToEol(); break;                       // CLREOL
    case 4: Delay(static_cast<std::uint16_t>(2 * c.FieldWidth)); break;  // DELAY
    case 5: NewLine(); break;                          // EOL
    case 6: HangUp(); break;                           // (empty name)
    case 7: {                                          // MORE: shown and taken away at once
      std::uint16_t wait = Session.MorePromptWait;
      Session.MorePromptWait = 0;
      Call(Hooks.MorePromptHook);
      Session.MorePromptWait = wait;
      break;
    }
    case 8: Call(Hooks.MorePromptHook); break;         // PAUSE
    case 9: Session.MoreMode = 0; break;               // POFF
    case 10: Session.MoreMode = 1; break;              // PON
    case 11:                                           // POS: fill or move up to the column
      if (Session.CursorX < c.FieldWidth) {
        if (!c.MacroArgs.empty())
          WritePlain(std::string(c.FieldWidth - Session.CursorX, c.MacroArgs[0]));
        else
          GotoXY(c.FieldWidth, 0);
      }
      break;
    case 12: GotoXY(c.FieldWidth, c.FieldSecond); break;  // GOTO
    case 13: {                                             // JMP
      int column = Session.CursorX + c.FieldWidth;
      GotoXY(static_cast<std::uint8_t>(column > 80 ? 80 : column), 0);
      break;
    }
    case 14:
    case 15: Call(Hooks.PressEnterHook); break;  // ENTER, WAIT
    case 16:                                     // KEY
      Session.SuppressWaitHook = 1;
      ReadKey();
      break;
    case 17: Call(Hooks.WhoHook); break;  // WHO
    default: break;
  }
}

void KernelMacroHandler(std::uint16_t index) {
  if (index >= kActionFirst && index <= kLastAction) {
    if (Session.Code.MacroExecute) RunAction(index);
    // The action may have reset the work area (positioning, clearing).
    Session.Code.MacroHandled = 1;
    return;
  }
  CodeWorkArea& c = Session.Code;
  switch (index) {
    case 30:  // REP: the first character after the number, FieldWidth times
      if (c.MacroArgs.empty())
        c.MacroHandled = 1;  // nothing to repeat: no output at all
      else
        c.MacroText = std::string(c.FieldWidth, c.MacroArgs[0]);
      break;
    case 31: c.MacroText = Session.UserName.empty() ? std::string_view("Unknown") : Session.UserName.view(); break;
    case 32: c.MacroValue = Session.NodeNumber; break;
    case 33:
    case 34:
    case 35: c.MacroValue = Session.ConnectSpeed; break;  // BAUD, BPS, CARRIER
    case 36: c.MacroValue = Session.SecurityLevel; break;
    case 37:
    case 38: c.MacroValue = Session.MinutesLeft; break;  // MINLEFT, TIMELEFT
    case 39: c.MacroValue = Session.MinutesUsed; break;
    case 50:
    case 51: c.MacroText = DateText(); break;  // SYSDATE, DATE
    case 52:
    case 53: c.MacroText = TimeText().substr(0, 5); break;  // SYSTIME, TIME
    case 54: c.MacroText = VersionText(); break;
    case 55: c.MacroText = TitleText(); break;
    case 56: c.MacroText = NoticeText(); break;  // COPYRIGHT
    case 57: c.MacroText = FileDateText(kBuildStamp); break;
    case 58: c.MacroText = FileTimeText(kBuildStamp); break;
    case 59: c.MacroValue = kBuildNumber; break;
    case 60: c.MacroText = kDoorVersion; break;
    default: break;
  }
}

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
  ListIds[0] = RegisterMacros(kActionFirst, KernelMacroHandler, kActionNames);
  ListIds[1] = RegisterMacros(kCallerFirst, KernelMacroHandler, kCallerNames);
  ListIds[2] = RegisterMacros(kSystemFirst, KernelMacroHandler, kSystemNames);
}
