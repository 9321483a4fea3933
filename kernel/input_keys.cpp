// The key stream: KeyPressed, the heartbeat of the door, which keeps the
// timers, the sysop console, the idle work and the status line going while it
// looks for a key; ReadKey, which waits for the next key without spinning and
// turns terminal escape sequences into PC key codes; and the ring of
// pushed-back keys that are read before anything else.
#include "kernel/input.h"

#include <chrono>

#include "kernel/input_escape.h"
#include "kernel/session.h"
#include "kernel/snapshots.h"
#include "kernel/timers.h"
#include "platform/console/keyboard.h"
#include "platform/files/clock.h"
#include "platform/runtime/put_off_work.h"

namespace {

// One clock tick: 65536 / 1193180 s.
constexpr std::chrono::nanoseconds kOneTick{65536LL * 1000000000LL / 1193180LL};

// --- pushed-back keys ---------------------------------------------------------
// A ring of 20 keys: empty when the indices are equal, full when advancing the
// write index would make them equal, so it holds at most 19 keys. Each key
// keeps its extended flag: F11 (5) and Alt-9 (0) have low codes, and a typed
// "" is not Alt-Backspace.
struct PushedBackKey {
  std::uint8_t code;
  bool extended;
};
constexpr unsigned kRingSize = 20;
PushedBackKey Ring[kRingSize] = {};
unsigned RingWrite = 0;
unsigned RingRead = 0;

unsigned RingNext(unsigned index) { return index + 1 == kRingSize ? 0 : index + 1; }
bool RingEmpty() { return RingWrite == RingRead; }

PushedBackKey TakePushedBackKey() {
  if (RingEmpty()) return {0, false};
  const PushedBackKey key = Ring[RingRead];
  RingRead = RingNext(RingRead);
  return key;
}

// Set by HoldKeys: KeyPressed reports no key.
bool KeysHeld = false;

// Where the last raw character came from; the escape decoder reads the rest
// of a sequence from the same side.
bool RawFromRemote = false;

// One raw character from the side LastKeyRemote names. A local extended key
// arrives already decoded, with the keyboard's extended-key flag set.
std::uint8_t ReadRawChar() {
  RawFromRemote = Session.LastKeyRemote != 0;
  if (RawFromRemote) {
    Session.LastKeyExtended = 0;
    return ReadRemoteChar();
  }
  const std::uint8_t ch = LocalReadKey();
  Session.LastKeyExtended = ExtendedKeyFlag;
  return ch;
}

}  // namespace

// --- the escape decoder's reading side (kernel/input_escape.h) -----------------

bool EscapeNextCharArrives() {
  // One tick after the previous character the sequence counts as complete.
  // Measured on the monotonic clock, since the tick counter may step just
  // after the character came; the wait itself blocks in poll until input or
  // the next tick.
  const auto deadline = std::chrono::steady_clock::now() + kOneTick;
  for (;;) {
    if (RawFromRemote ? RemoteCharAvailable() : LocalKeyPressed()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    ReleaseTimeSlice();
  }
}

std::uint8_t EscapeTakeNextChar() {
  if (RawFromRemote) return ReadRemoteChar();
  return LocalReadKey();
}

// --- pushed-back keys --------------------------------------------------------

void PushBackKey(std::uint8_t code, bool extended) {
  const unsigned next = RingNext(RingWrite);
  if (next == RingRead) return;  // full: the key is dropped
  Ring[RingWrite] = {code, extended};
  RingWrite = next;
}

void ClearPushedBackKeys() {
  RingWrite = 0;
  RingRead = 0;
}

bool HoldKeys(bool held) {
  const bool previous = KeysHeld;
  KeysHeld = held;
  return previous;
}

// --- key check and key read --------------------------------------------------

namespace {

// Looks for a key: pushed-back keys first, then the local keyboard (whose hot
// keys the sysop console may take), then the caller's line.
bool LookForKey() {
  if (KeysHeld) return false;
  if (!RingEmpty()) {
    Session.LastKeyRemote = 0;
    return true;
  }
  if ((Session.InputSources & 1) && LocalKeyPressed()) {
    Session.LastKeyRemote = 0;
    if (!Hooks.LocalKeyHook || Hooks.LocalKeyHook()) return true;
  }
  return !Session.LocalMode && (Session.InputSources & 2) && RemoteCharAvailable();
}

// When the counters next turn: the minute (time used and left, MinuteHook)
// and the second beyond the inactivity limit (WakeUpHook).
void AskWakeForTimers() {
  WakeWithinTicks(kTicksPerMinute - Session.MinuteTicks);
  if (Session.CountInactivity && Session.InactiveSeconds <= Session.InactivityLimit) {
    const std::uint32_t seconds = std::uint32_t(Session.InactivityLimit) + 1 - Session.InactiveSeconds;
    WakeWithinTicks(seconds * kTicksPerSecond - Session.SecondTicks);
  }
}

// A hook of the waiting loop. One that does not say when its next work is
// due (after the waits of its own, if it has any) may have some at every
// tick.
void CallWaitingHook(HookProc hook) {
  if (!hook) return;
  const std::uint64_t asked = WakeRequestCount();
  hook();
  if (!WakeAskedSince(asked)) WakeWithinTicks(1);
}

}  // namespace

bool KeyPressed() {
  UpdateTimers();
  if (!Session.KeyWaiting) ResetInactivity();
  if (Session.InactiveSeconds > Session.InactivityLimit) {
    Call(Hooks.WakeUpHook);
    ResetInactivity();
  }
  Session.KeyWaiting = 1;

  const bool ready = LookForKey();
  if (!ready) CallWaitingHook(Hooks.IdleHook);
  CallWaitingHook(Hooks.StatusHook);
  // Last: a sysop key or a hook may have waited, which forgets what was asked.
  AskWakeForTimers();
  return ready;
}

bool WaitForKey(std::uint16_t ticks) {
  if (ticks == 0) return false;
  const std::uint32_t start = Ticks();
  for (;;) {
    if (KeyPressed()) return true;
    if (TicksSince(start) >= ticks) return false;
    Delay(1);
  }
}

std::uint8_t ReadKey() {
  std::uint8_t result = 11;
  bool carrier = true;
  // The first wait of a call sleeps one tick: what the carrier check and the
  // wait hook ask for is known from the second round on.
  bool firstRound = true;
  while (!KeyPressed()) {
    if (firstRound && HousekeepingPutOff()) {
      // The caller has a screen to look at while the door waits: what the
      // start put off is due once that screen is out (a screen of keys
      // inside the first display file, such as who's online, counts).
      Comm.FlushOutput();
      FirstScreenSent();
    }
    if (firstRound)
      ReleaseTimeSlice();
    else
      ReleaseTimeSliceUntilDue();
    // Done after the first wait, by when the screen has reached the caller.
    if (FirstScreenWorkDue()) FirstScreenOut();
    firstRound = false;
    if (!Session.SuppressWaitHook) CallWaitingHook(Hooks.WaitLoopHook);
    if (!CheckCarrier()) {
      // The abort code is an ordinary key: a stale extended flag would make
      // loops that skip extended keys wait for ever.
      carrier = false;
      Session.LastKeyExtended = 0;
      break;
    }
  }

  // A key typed ahead is taken without a wait: the due work comes first.
  if (FirstScreenWorkDue()) FirstScreenOut();
  if (carrier) {
    if (!RingEmpty()) {
      // Pushed-back keys are key codes already; only DEL still reads as BS.
      const PushedBackKey key = TakePushedBackKey();
      result = key.code;
      Session.LastKeyExtended = key.extended ? 1 : 0;
      Session.LastKeyRemote = 0;
      if (result == 127 && !key.extended) result = 8;
    } else {
      result = ReadRawChar();
      if (!Session.LastKeyExtended) result = DecodeRawKey(result);
    }
    if (Session.RedrawKeyEnabled && result == 18 && !Session.LastKeyExtended) {
      // Ctrl-R: rebuild the caller's screen from the local one.
      SaveScreen();
      RestoreScreen();
    }
  }

  Session.SuppressWaitHook = 0;
  Session.KeyWaiting = 0;
  Session.LastKeyAborted = (result == 11 || result == 27) ? 1 : 0;
  return result;
}
