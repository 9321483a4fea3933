// Carrier supervision, remote characters, pauses and the modem: everything
// the kernel sends or receives goes through the working comm table here.
#include "kernel/session.h"
#include "kernel/caller_charset.h"
#include "platform/console/keyboard.h"
#include "platform/console/sysop_terminal.h"
#include "platform/files/clock.h"
#include "platform/runtime/exit_chain.h"
#include "platform/runtime/signals.h"

namespace {

bool gEnding = false;  // the carrier rule is ending the session

// A screen goes out in hundreds of sends, each checking the carrier first. A
// look at the line that found the carrier there stands for the next few
// sends; a check of its own (CheckCarrier) always asks the line, and a send
// to a line that has just gone fails in the driver anyway, to be noticed at
// the next look.
constexpr unsigned kSendsPerCarrierLook = 32;
unsigned gSendsBeforeNextLook = 0;

// The caller is still there: the line's carrier, or in a local session the
// sysop's own side (its terminal has not hung up, its standard input has not
// ended, no SIGHUP came). While the session ends, the local side counts as up.
bool CallerStillThere() {
  if (!Session.LocalMode) return Comm.CarrierDetect();
  return gEnding || !(HangupSignalled || SysopInputGone());
}

// The carrier check before a send.
bool CheckCarrierToSend() {
  if (gSendsBeforeNextLook == 0 || Session.LocalMode) return CheckCarrier();
  --gSendsBeforeNextLook;
  Call(Hooks.StatusHook);
  return true;
}

}  // namespace

bool CheckCarrier() {
  Call(Hooks.StatusHook);
  gSendsBeforeNextLook = 0;
  if (CallerStillThere()) {
    if (!Session.LocalMode) gSendsBeforeNextLook = kSendsPerCarrierLook;
    return true;
  }
  if (Session.HaltOnCarrierLoss) {
    gEnding = true;
    Session.LocalMode = 1;  // nothing more goes out to a line that is gone
    Call(Hooks.CarrierLostHook);
    Halt(1);
  }
  return false;
}

bool RemoteCharAvailable() {
  if (!CallerByteReady()) return false;
  Session.LastKeyRemote = 1;
  return true;
}

std::uint8_t ReadRemoteChar() { return CheckCarrier() ? TakeCallerByte() : 0; }

void SendRemoteChar(std::uint8_t ch) {
  if (CheckCarrierToSend()) Comm.SendChar(ch);
}

void SendRemoteString(std::string_view s) {
  if (CheckCarrierToSend()) Comm.SendString(s);
}

void Delay(std::uint16_t ticks) {
  std::uint32_t start = Ticks();
  while (TicksSince(start) < ticks) {
    DelayTicks(1);
    if (Session.CheckCarrierInDelay) CheckCarrier();
    // The sysop console may take its hot keys; the key is not read here.
    if (LocalKeyPressed() && Hooks.LocalKeyHook) Hooks.LocalKeyHook();
  }
}

void SendModemString(std::string_view s) {
  std::uint8_t saved = Session.CheckCarrierInDelay;
  Session.CheckCarrierInDelay = 0;
  Comm.PurgeOutput();
  Comm.PurgeInput();
  for (char c : s) {
    if (c == '~') {
      Delay(9);
    } else if (c == '|') {
      Comm.SendChar(13);
    } else {
      Comm.SendChar(std::uint8_t(c));
    }
  }
  Session.CheckCarrierInDelay = saved;
}

// A character that breaks the match sets the position back to the start
// without being compared with the first character again ("OOK" misses "OK").
// What has arrived is always read before the time counts: a wait that was
// kept from running for a tick (a busy machine) still finds an answer that
// came meanwhile.
bool WaitForString(std::string_view s, std::uint16_t ticks) {
  std::size_t matched = 0;
  std::uint32_t start = Ticks();
  while (matched < s.size()) {
    if (RemoteCharAvailable()) {
      std::uint8_t c = ReadRemoteChar();
      matched = (c == std::uint8_t(s[matched])) ? matched + 1 : 0;
    } else if (TicksSince(start) >= ticks) {
      break;
    } else {
      ReleaseTimeSlice();
    }
  }
  return matched == s.size();
}

void ModemEscape() {
  Comm.PurgeOutput();
  Comm.PurgeInput();
  SendModemString("~\r+++~~~");
}

// Dropping DTR is meant to lose the carrier, so while hanging up a lost
// carrier must not count as the caller's carrier loss (which would end the
// program with code 1 before the hang-up's own caller ends it as it chose).
void HangUp() {
  if (Session.ComPort == 0 && !(Session.CommType == 2 && Session.LineIsDescriptor)) return;
  std::uint8_t savedHalt = Session.HaltOnCarrierLoss;
  std::uint8_t savedCheck = Session.CheckCarrierInDelay;
  Session.HaltOnCarrierLoss = 0;
  Session.CheckCarrierInDelay = 0;
  for (int round = 0; round < 11; ++round) {
    Comm.SetDtr(false);
    Delay(18);
    Comm.SetDtr(true);
    if (Comm.CarrierDetect()) {
      ModemEscape();
      SendModemString("ATH0|");
      WaitForString("OK", 54);
    }
    if (!Comm.CarrierDetect()) break;
  }
  Session.HaltOnCarrierLoss = savedHalt;
  Session.CheckCarrierInDelay = savedCheck;
}
