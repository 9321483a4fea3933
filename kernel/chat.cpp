// The sysop chat: both sides type on one screen, the caller in light cyan and
// the sysop in light blue, until the sysop presses Escape or the line drops.
#include <string>

#include "kernel/input.h"
#include "kernel/macros.h"
#include "kernel/output.h"
#include "kernel/session.h"
#include "kernel/snapshots.h"
#include "kernel/timers.h"
#include "platform/console/key_codes.h"

namespace {

constexpr std::uint8_t kCallerColour = 11;
constexpr std::uint8_t kSysopColour = 9;

}  // namespace

void SysopChat() {
  if (Session.ChatActive) return;
  Session.ChatActive = 1;
  SaveScreen();
  if (!ShowTemplate("CHATSTRT")) ShowHeading("Sysop Is Here!");

  for (;;) {
    Session.SuppressWaitHook = 1;
    const std::uint8_t key = ReadKey();
    if (Session.LastKeyExtended) continue;
    const bool fromCaller = Session.LastKeyRemote != 0;
    SetColour(fromCaller ? kCallerColour : kSysopColour);
    if (key == 11) break;  // the line dropped
    if (key == 27) {
      if (!fromCaller) break;  // only the sysop ends the chat
      continue;
    }
    switch (key) {
      case 8: Write("\b \b"); break;
      case 13: NewLine(); break;
      case kKeyRight: Write(" "); break;  // the code of Right, typed as a character
      default:
        // Typed text shows as it is: no code in it acts on either screen.
        WriteCallerText(std::string(1, static_cast<char>(key)), false);
        break;
    }
  }

  ShowTemplate("CHATEND");
  RestoreScreen();
  Session.ChatActive = 0;
}
