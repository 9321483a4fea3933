// The kernel's events: an event screen that ends the program, and the three
// events OpenSession installs as defaults of WakeUpHook, MinuteHook and
// CarrierLostHook (only when the application put a routine there first).
#include "kernel/macros.h"
#include "kernel/output.h"
#include "kernel/session.h"
#include "kernel/snapshots.h"
#include "kernel/timers.h"
#include "platform/runtime/exit_chain.h"

void ShowEvent(std::string_view name, std::string_view text, bool hangUp) {
  bool shown = false;
  if (!name.empty()) shown = ShowTemplate(name);
  if (!shown && !text.empty()) ShowHeading(text);
  if (Comm.FlushOutput) Comm.FlushOutput();
  if (hangUp) HangUp();
  Halt(0);
}

void WakeUpEvent() { ShowEvent("WAKEUP", "Wake Up!", Session.HangUpOnWakeUp != 0); }

void LostCarrierEvent() { ShowEvent("LOSTCAR", "User Lost Carrier!", true); }

// Called after each minute taken and when the sysop changes the time: warns
// when three minutes or less are left, ends the session when none are.
void TimeCheckEvent() {
  if (Session.TimeWarningActive || Session.MinutesLeft > 3) return;
  if (Session.MinutesLeft == 0) {
    Session.MinutesLeft = 1;
    ShowEvent("TIMEUP", "Your Time is Up!", true);
    return;
  }
  Session.TimeWarningActive = 1;
  SaveScreen();
  if (!ShowTemplate("TIMELEFT")) {
    ShowHeading("Only @TIMELEFT@ Minute(s) Left!");
    Call(Hooks.PressEnterHook);
  }
  RestoreScreen();
  Session.TimeWarningActive = 0;
}
