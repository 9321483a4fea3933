// The key stream: escape sequences from a real line (a socket pair through the
// descriptor driver), split and slow sequences, the pushed-back ring, local
// keys, the key check's housekeeping and carrier loss.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/input.h"
#include "kernel/input_test_support.h"
#include "kernel/session.h"
#include "kernel/timers.h"
#include "platform/console/key_codes.h"
#include "platform/console/keyboard.h"
#include "platform/files/clock.h"
#include "platform/runtime/put_off_work.h"

namespace {

using input_test::CallerLineTest;

// Feeds bytes and keys to the key reader and checks what ReadKey returns along with the Session
// flags it sets. Input comes by three routes: Type and TypeLater put bytes on the line,
// PushBackKey fills the ring, and LocalStuffKey stands in for the local keyboard. A table of
// sequences drives one parameterised test, while the others set Session fields and Hooks by hand
// before calling ReadKey or KeyPressed. The LastKey flags describe the latest key read, so they
// must be checked before the next ReadKey.
struct Key {
  std::uint8_t code;
  bool extended;
};

// The name also becomes the gtest parameter name, so it must be unique and made of letters, digits
// or underscores. The bytes are a std::string because one case holds a NUL, where a C string would
// end.
struct SequenceCase {
  const char* name;
  std::string bytes;  // what the terminal sends, all at once
  std::vector<Key> keys;
};
void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }


// Every case ends in "z", which must come out as a key of its own: the
// decoder consumed exactly the sequence.
const std::vector<SequenceCase> kSequences = {
    {"Up", "\x1b[Az", {{200, true}, {'z', false}}},
    {"Down", "\x1b[Bz", {{208, true}, {'z', false}}},
    {"Right", "\x1b[Cz", {{205, true}, {'z', false}}},
    {"Left", "\x1b[Dz", {{203, true}, {'z', false}}},
    {"KeypadCentre", "\x1b[Gz", {{'5', true}, {'z', false}}},
    {"Home", "\x1b[Hz", {{199, true}, {'z', false}}},
    {"EndK", "\x1b[Kz", {{207, true}, {'z', false}}},
    {"Home1Tilde", "\x1b[1~z", {{199, true}, {'z', false}}},
    {"Ins", "\x1b[2~z", {{210, true}, {'z', false}}},
    {"Del", "\x1b[3~z", {{211, true}, {'z', false}}},
    {"End4Tilde", "\x1b[4~z", {{207, true}, {'z', false}}},
    {"PgUp", "\x1b[5~z", {{201, true}, {'z', false}}},
    {"PgDn", "\x1b[6~z", {{209, true}, {'z', false}}},
    {"F1Linux", "\x1b[[Az", {{187, true}, {'z', false}}},
    {"F5Linux", "\x1b[[Ez", {{191, true}, {'z', false}}},
    {"F6", "\x1b[17~z", {{192, true}, {'z', false}}},
    {"F8", "\x1b[19~z", {{194, true}, {'z', false}}},
    {"F9", "\x1b[20~z", {{195, true}, {'z', false}}},
    {"F10", "\x1b[21~z", {{196, true}, {'z', false}}},
    {"F11", "\x1b[23~z", {{5, true}, {'z', false}}},
    {"F12", "\x1b[24~z", {{6, true}, {'z', false}}},
    {"Code214", "\x1b[25~z", {{214, true}, {'z', false}}},
    {"Code217", "\x1b[29~z", {{217, true}, {'z', false}}},
    {"Code218", "\x1b[31~z", {{218, true}, {'z', false}}},
    {"Code221", "\x1b[34~z", {{221, true}, {'z', false}}},
    {"UnknownFunctionKeyConsumesTilde", "\x1b[11~z", {{27, true}, {'z', false}}},
    {"EndXterm", "\x1b[Fz", {{207, true}, {'z', false}}},
    {"UpApplication", "\x1bOAz", {{200, true}, {'z', false}}},
    {"DownApplication", "\x1bOBz", {{208, true}, {'z', false}}},
    {"RightApplication", "\x1bOCz", {{205, true}, {'z', false}}},
    {"LeftApplication", "\x1bODz", {{203, true}, {'z', false}}},
    {"HomeApplication", "\x1bOHz", {{199, true}, {'z', false}}},
    {"EndApplication", "\x1bOFz", {{207, true}, {'z', false}}},
    {"F1Vt100", "\x1bOPz", {{187, true}, {'z', false}}},
    {"F2Vt100", "\x1bOQz", {{188, true}, {'z', false}}},
    {"F3Vt100", "\x1bORz", {{189, true}, {'z', false}}},
    {"F4Vt100", "\x1bOSz", {{190, true}, {'z', false}}},
    {"CtrlRightXterm", "\x1b[1;5Cz", {{205, true}, {'z', false}}},
    {"ShiftUpXterm", "\x1b[1;2Az", {{200, true}, {'z', false}}},
    {"CtrlEndXterm", "\x1b[1;5Fz", {{207, true}, {'z', false}}},
    {"ShiftF1Xterm", "\x1b[1;2Pz", {{187, true}, {'z', false}}},
    {"ModifiedUnknownConsumed", "\x1b[1;5~z", {{27, true}, {'z', false}}},
    {"EscapeOThenOtherInTypedOrder", "\x1bOxz", {{27, true}, {'O', false}, {'x', false}, {'z', false}}},
    {"AltX", "\x1bxz", {{173, true}, {'z', false}}},
    {"AltQ", "\x1bqz", {{144, true}, {'z', false}}},
    {"AltM", "\x1bmz", {{178, true}, {'z', false}}},
    {"Alt1", "\x1b" "1z", {{248, true}, {'z', false}}},
    {"Alt8", "\x1b" "8z", {{255, true}, {'z', false}}},
    {"Alt9", "\x1b" "9z", {{0, true}, {'z', false}}},
    {"AltEquals", "\x1b=z", {{3, true}, {'z', false}}},
    {"EscapeLineFeed", "\x1b\nz", {{10, true}, {'z', false}}},
    {"EscapeOtherIsGivenBack", "\x1b!z", {{27, true}, {'!', false}, {'z', false}}},
    {"EscapeCapitalIsGivenBack", "\x1bXz", {{27, true}, {'X', false}, {'z', false}}},
    {"TwoEscapes", std::string("\x1b\x1bz"), {{27, true}, {27, false}, {'z', false}}},
    {"BracketThenOtherInTypedOrder", "\x1b[xz", {{27, true}, {'[', false}, {'x', false}, {'z', false}}},
    {"NulAndScanCode", std::string("\0;z", 3), {{187, true}, {'z', false}}},
    {"DelIsBackspace", "\x7fz", {{8, false}, {'z', false}}},
    {"CtrlE", "\x05z", {{5, false}, {'z', false}}},
};

class EscapeSequenceTest : public CallerLineTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(EscapeSequenceTest, DecodesToKeyCodes) {
  const SequenceCase& c = GetParam();
  Type(c.bytes);
  for (std::size_t i = 0; i < c.keys.size(); ++i) {
    SCOPED_TRACE("key " + std::to_string(i));
    EXPECT_EQ(ReadKey(), c.keys[i].code);
    EXPECT_EQ(Session.LastKeyExtended != 0, c.keys[i].extended);
    // Keys given back by the decoder come from the ring, which is local.
    if (i == 0) {
      EXPECT_TRUE(Session.LastKeyRemote);
    }
  }
  EXPECT_FALSE(KeyPressed());
}

INSTANTIATE_TEST_SUITE_P(Keys, EscapeSequenceTest, ::testing::ValuesIn(kSequences),
                         [](const auto& info) { return std::string(info.param.name); });

using SlowSequenceTest = CallerLineTest;

// A sequence whose parts are more than a tick apart is not one: the decoder
// ends with what it has when the next character is late.
TEST_F(SlowSequenceTest, LateRestMakesALoneEscape) {
  Type("\x1b");
  std::thread rest = TypeLater("[A", 200);
  EXPECT_EQ(ReadKey(), 27);
  // A lone Escape reads as plain, unlike the Escape in front of an unrecognised character, which
  // the table expects as extended.
  EXPECT_FALSE(Session.LastKeyExtended);
  EXPECT_TRUE(Session.LastKeyAborted);
  rest.join();
  EXPECT_EQ(ReadKey(), '[');
  EXPECT_EQ(ReadKey(), 'A');
}

// The bracket that came in time is swallowed: the key after Escape is 'A', not '['. In the O test
// below the second character comes back instead.
TEST_F(SlowSequenceTest, LateFinalCharacterEndsAfterTheBracket) {
  Type("\x1b[");
  std::thread rest = TypeLater("A", 200);
  EXPECT_EQ(ReadKey(), 27);
  rest.join();
  EXPECT_EQ(ReadKey(), 'A');
  EXPECT_FALSE(Session.LastKeyExtended);
}

// Escape and a capital O typed by hand: both keys arrive, the O is kept.
TEST_F(SlowSequenceTest, EscapeOWithNothingAfterIsEscapeThenO) {
  Type("\x1bO");
  std::thread rest = TypeLater("P", 200);
  EXPECT_EQ(ReadKey(), 27);
  EXPECT_EQ(ReadKey(), 'O');
  EXPECT_FALSE(Session.LastKeyExtended);
  rest.join();
  EXPECT_EQ(ReadKey(), 'P');
}

// A NUL announces a scan code. With ';' (59) right behind it the table expects 59 + 128 = 187, F1;
// when ';' is late, both bytes read as ordinary keys.
TEST_F(SlowSequenceTest, LateScanCodeLeavesNul) {
  Type(std::string(1, '\0'));
  std::thread rest = TypeLater(";", 200);
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_FALSE(Session.LastKeyExtended);
  rest.join();
  EXPECT_EQ(ReadKey(), ';');
}

TEST_F(SlowSequenceTest, PartsWithinATickAreOneKey) {
  Type("\x1b");
  std::thread rest = TypeLater("[", 5);
  std::thread last = TypeLater("B", 10);
  EXPECT_EQ(ReadKey(), 208);
  EXPECT_TRUE(Session.LastKeyExtended);
  rest.join();
  last.join();
}

TEST_F(SlowSequenceTest, KeyTypedWhileWaitingIsRead) {
  std::thread key = TypeLater("q", 100);
  EXPECT_EQ(ReadKey(), 'q');
  EXPECT_TRUE(Session.LastKeyRemote);
  // Key checks that find nothing set KeyWaiting, and delivering a key must clear it, or the
  // inactivity count would run on from the old wait.
  EXPECT_FALSE(Session.KeyWaiting);
  key.join();
}

// The start's put-off work, due once the first screen is sent, waits for the
// first wait of the key wait (the screen then reaches the caller before the
// disk is worked on); a key typed ahead, taken without a wait, comes after it.
TEST_F(SlowSequenceTest, WorkDueAfterTheFirstScreenIsDoneAfterTheFirstWait) {
  static bool waited, waitedBeforeWork;
  waited = waitedBeforeWork = false;
  auto noteWait = [] { waited = true; };
  AddBeforeWait(noteWait);
  PutOffHousekeeping();
  DoOrPutOff([] { waitedBeforeWork = waited; });
  FirstScreenSent();
  std::thread key = TypeLater("q", 20);
  EXPECT_EQ(ReadKey(), 'q');
  key.join();
  RemoveBeforeWait(noteWait);
  EXPECT_FALSE(HousekeepingPutOff());
  EXPECT_TRUE(waitedBeforeWork);

  static std::string order;
  order.clear();
  PutOffHousekeeping();
  DoOrPutOff([] { order += "work "; });
  FirstScreenSent();
  Type("k");
  const std::uint8_t typedAhead = ReadKey();
  order += std::string(1, static_cast<char>(typedAhead));
  EXPECT_EQ(order, "work k");
}

using PushedBackKeyTest = CallerLineTest;

// A full ring drops new keys and keeps the old ones: of 'A' to 'U', 'A' to 'S' come back and 'T'
// and 'U' are lost.
TEST_F(PushedBackKeyTest, RingHoldsNineteenKeysInOrder) {
  for (int i = 1; i <= 21; ++i) PushBackKey(static_cast<std::uint8_t>('A' + i - 1));
  for (int i = 1; i <= 19; ++i) EXPECT_EQ(ReadKey(), 'A' + i - 1);
  EXPECT_FALSE(KeyPressed());
  PushBackKey('x');
  EXPECT_EQ(ReadKey(), 'x');  // the indices wrapped
}

TEST_F(PushedBackKeyTest, ComeBeforeTheLineAndCountAsLocal) {
  Type("r");
  PushBackKey(kKeyUp, true);
  PushBackKey(127);
  EXPECT_EQ(ReadKey(), kKeyUp);
  EXPECT_TRUE(Session.LastKeyExtended);
  EXPECT_FALSE(Session.LastKeyRemote);
  EXPECT_EQ(ReadKey(), 8);  // DEL reads as BS
  EXPECT_FALSE(Session.LastKeyExtended);
  EXPECT_EQ(ReadKey(), 'r');
  EXPECT_TRUE(Session.LastKeyRemote);
}

// A key reads back as it was pushed: the code alone cannot tell F11 from
// Ctrl-E or a typed "\x8E" from Alt-Backspace.
TEST_F(PushedBackKeyTest, KeepTheirExtendedFlag) {
  const Key pushed[] = {{kKeyF11, true}, {AltKey('9'), true}, {5, false}, {0x8E, false},
                        {kKeyAltBackspace, true}, {'z', false}};
  // All keys go in before the first is read, so the flag has to be stored with each ring entry;
  // one flag for the whole ring would fail.
  for (const Key& k : pushed) PushBackKey(k.code, k.extended);
  for (const Key& k : pushed) {
    SCOPED_TRACE(int(k.code));
    EXPECT_EQ(ReadKey(), k.code);
    EXPECT_EQ(Session.LastKeyExtended != 0, k.extended);
  }
}

// The decoder gives back what followed a lone Escape as a typed character.
TEST_F(PushedBackKeyTest, CharacterAfterEscapeIsNotAnAltKey) {
  Type("\x1b\x8e");
  EXPECT_EQ(ReadKey(), 27);
  EXPECT_EQ(ReadKey(), 0x8E);
  EXPECT_FALSE(Session.LastKeyExtended);
}

TEST_F(PushedBackKeyTest, ClearEmptiesTheRing) {
  PushBackKey('a');
  ClearPushedBackKeys();
  EXPECT_FALSE(KeyPressed());
}

using LocalKeyTest = CallerLineTest;

// With a zero character the scan code decides: 0x3B + 0x80 is 187, and 0x80 + 0x80 is 0x100, which
// leaves 0 in a byte. With a character given, as for 'k' and 5, that character is the key and the
// flag stays clear.
TEST_F(LocalKeyTest, LocalKeysKeepTheirExtendedFlag) {
  LocalStuffKey(0, 0x3B);   // F1
  LocalStuffKey(0, 0x80);   // Alt-9: code 0, not a NUL to decode
  LocalStuffKey('k', 0x25);
  LocalStuffKey(5, 0x12);   // Ctrl-E
  EXPECT_EQ(ReadKey(), 187);
  EXPECT_TRUE(Session.LastKeyExtended);
  EXPECT_FALSE(Session.LastKeyRemote);
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_TRUE(Session.LastKeyExtended);
  EXPECT_EQ(ReadKey(), 'k');
  EXPECT_FALSE(Session.LastKeyExtended);
  EXPECT_EQ(ReadKey(), 5);
  EXPECT_FALSE(Session.LastKeyExtended);
}

int gLocalHookCalls = 0;
// Takes the waiting key away itself and returns false, after which the key check finds nothing
// local and goes on to the line.
bool TakeLocalKey() {
  ++gLocalHookCalls;
  LocalReadKey();
  return false;
}

TEST_F(LocalKeyTest, LocalKeyHookMayTakeTheKey) {
  gLocalHookCalls = 0;
  Hooks.LocalKeyHook = TakeLocalKey;
  LocalStuffKey(0, 0x3C);
  Type("c");
  EXPECT_EQ(ReadKey(), 'c');
  EXPECT_EQ(gLocalHookCalls, 1);
  EXPECT_TRUE(Session.LastKeyRemote);
}

// Value 1 hides the line, 2 hides the local keyboard, and 3 lets local keys through again. A
// hidden source keeps its keys: the 'r' typed under 1 is read under 2, and the 'l' stuffed under 2
// is read under 3.
TEST_F(LocalKeyTest, SourcesFollowInputSources) {
  Session.InputSources = 1;
  Type("r");
  EXPECT_FALSE(KeyPressed());
  Session.InputSources = 2;
  LocalStuffKey('l', 0);
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'r');
  Session.InputSources = 3;
  EXPECT_EQ(ReadKey(), 'l');
}

int gWakeUps = 0, gIdle = 0, gStatus = 0, gWaitLoop = 0;
void CountWakeUp() { ++gWakeUps; }
void CountIdle() { ++gIdle; }
void CountStatus() { ++gStatus; }
void CountWaitLoop() { ++gWaitLoop; }

using KeyCheckTest = CallerLineTest;

TEST_F(KeyCheckTest, InactivityOverTheLimitWakesUpOnce) {
  gWakeUps = 0;
  Hooks.WakeUpHook = CountWakeUp;
  // Setting LastTick to now keeps time passed earlier out of the count, and KeyWaiting says that
  // the previous check found no key. Without KeyWaiting the check would throw InactiveSeconds
  // away, as a later test shows.
  Session.LastTick = Ticks();
  Session.KeyWaiting = 1;
  Session.InactiveSeconds = Session.InactivityLimit;  // at the limit: not yet
  KeyPressed();
  EXPECT_EQ(gWakeUps, 0);
  Session.InactiveSeconds = Session.InactivityLimit + 1;
  KeyPressed();
  EXPECT_EQ(gWakeUps, 1);
  EXPECT_EQ(Session.InactiveSeconds, 0);
}

// What a key check asks of the idle wait: the next minute, the second beyond
// the inactivity limit, and the word of each hook, a tick for a silent one.
TEST_F(KeyCheckTest, KeyCheckAsksTheIdleWaitForTheTimersAndItsHooks) {
  struct Case {
    const char* name;
    std::uint32_t minuteTicks;
    std::uint8_t countInactivity;
    std::uint16_t inactiveSeconds, secondTicks, limit;
    HookProc idle, status;
    std::uint32_t due;
  };
  const HookProc silent = [] {};
  const HookProc sevenTicks = [] { WakeWithinTicks(7); };
  // Sets no limit of its own, so in the cases that use it the other hook decides the due time.
  const HookProc untilKey = [] { WakeWithinTicks(kNoTimedWork); };
  // The earliest request wins. In the inactivity case 2 seconds and 10 ticks have passed against a
  // limit of 2, so the count goes over it when the current second ends, 18 - 10 = 8 ticks away.
  // Over the limit, the count of 9 wakes at once and drops to 0, and it takes 3 full seconds to
  // pass 2 again. With 7 ticks from one hook and no timed work from the other, 7 remains.
  const Case cases[] = {
      {"minute", kTicksPerMinute - 5, 0, 0, 0, 180, nullptr, nullptr, 5},
      {"inactivity", 0, 1, 2, 10, 2, nullptr, nullptr, 8},
      {"over the limit", 0, 1, 9, 0, 2, nullptr, nullptr, 3 * kTicksPerSecond},  // woken: counting starts again
      {"silent idle hook", 0, 0, 0, 0, 180, silent, untilKey, 1},
      {"silent status hook", 0, 0, 0, 0, 180, untilKey, silent, 1},
      {"hooks that say", 0, 0, 0, 0, 180, sevenTicks, untilKey, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReleaseTimeSlice();  // forgets what was asked before
    Hooks.IdleHook = c.idle;
    Hooks.StatusHook = c.status;
    Session.CountInactivity = c.countInactivity;
    Session.KeyWaiting = 1;
    Session.MinuteTicks = c.minuteTicks;
    Session.InactiveSeconds = c.inactiveSeconds;
    Session.SecondTicks = c.secondTicks;
    Session.InactivityLimit = c.limit;
    Session.LastTick = Ticks();
    KeyPressed();
    // A tick may pass between setting the counters and the check.
    EXPECT_LE(WakeDueTicks(), c.due);
    EXPECT_GE(WakeDueTicks() + 1, c.due);
  }
  Hooks.IdleHook = Hooks.StatusHook = nullptr;
  Session.CountInactivity = 1;
  Session.InactivityLimit = 180;
}

// Waiting for a key with a hook that has work every nine ticks takes a
// round every nine ticks, not one a tick.
TEST_F(KeyCheckTest, WaitingForAKeySleepsUntilTheHooksNextWork) {
  static std::uint32_t start;
  static int rounds;
  start = Ticks();
  rounds = 0;
  Hooks.IdleHook = [] {
    ++rounds;
    if (TicksSince(start) >= 27) return PushBackKey('k');
    WakeWithinTicks(9);
  };
  EXPECT_EQ(ReadKey(), 'k');
  Hooks.IdleHook = nullptr;
  EXPECT_GE(TicksSince(start), 27u);
  // Rounds at about 0, 9, 18 and 27 ticks make four; 8 leaves room for delays, while a round on
  // each tick would give some 28.
  EXPECT_LE(rounds, 8) << "woke every tick";
}

TEST_F(KeyCheckTest, InactivityCountsOnlyAcrossUnbrokenKeyChecks) {
  gWakeUps = 0;
  Hooks.WakeUpHook = CountWakeUp;
  Session.LastTick = Ticks();
  Session.KeyWaiting = 0;  // a key was just read
  // With KeyWaiting at 0 this old count is dropped and not compared with the limit, and the check
  // sets KeyWaiting so that the next one counts on.
  Session.InactiveSeconds = 500;
  KeyPressed();
  EXPECT_EQ(gWakeUps, 0);
  EXPECT_LT(Session.InactiveSeconds, 2);
  EXPECT_TRUE(Session.KeyWaiting);
}

TEST_F(KeyCheckTest, HooksAroundTheKeyCheck) {
  gIdle = gStatus = 0;
  Hooks.IdleHook = CountIdle;
  Hooks.StatusHook = CountStatus;
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(gIdle, 1);
  EXPECT_EQ(gStatus, 1);
  PushBackKey('a');
  EXPECT_TRUE(KeyPressed());
  // The idle hook is passed over when a key is waiting, while the status hook runs on both checks.
  EXPECT_EQ(gIdle, 1);
  EXPECT_EQ(gStatus, 2);
}

TEST_F(KeyCheckTest, LocalSessionNeverAsksTheLine) {
  Session.LocalMode = 1;
  Type("r");
  EXPECT_FALSE(KeyPressed());
}

TEST_F(KeyCheckTest, SuppressWaitHookIsOneShot) {
  gWaitLoop = 0;
  Hooks.WaitLoopHook = CountWaitLoop;
  // The wait of 150 is long enough for WaitLoopHook to be called, as the second read shows, but
  // the flag holds it off for one ReadKey and is then cleared. InputLine and the prompts therefore
  // set it anew before each read.
  Session.SuppressWaitHook = 1;
  std::thread key = TypeLater("a", 150);
  EXPECT_EQ(ReadKey(), 'a');
  // The join must come before key is assigned again, since assigning to a joinable std::thread
  // ends the program.
  key.join();
  EXPECT_EQ(gWaitLoop, 0);
  EXPECT_FALSE(Session.SuppressWaitHook);
  key = TypeLater("b", 150);
  EXPECT_EQ(ReadKey(), 'b');
  key.join();
  EXPECT_GT(gWaitLoop, 0);
}

// A limit of 0 is an immediate no, even with a key in the ring; MorePrompt with MorePromptWait at
// 0 would therefore go on without reading an answer.
TEST_F(KeyCheckTest, WaitForKey) {
  EXPECT_FALSE(WaitForKey(0));
  PushBackKey('a');
  EXPECT_FALSE(WaitForKey(0));  // does not even look
  EXPECT_TRUE(WaitForKey(2));
  ReadKey();
  EXPECT_FALSE(WaitForKey(2));
  std::thread key = TypeLater("k", 30);
  EXPECT_TRUE(WaitForKey(36));
  key.join();
  EXPECT_EQ(ReadKey(), 'k');
}

// Code 11 is how the code above ReadKey learns of the loss: InputLine returns 27 for it,
// MorePrompt sets MoreMode to 2 and PressEnterPrompt leaves its loop.
TEST_F(KeyCheckTest, CarrierLossGivesElevenAndAborts) {
  Session.LastKeyExtended = 1;  // the key before was a cursor key
  CallerHangsUp();
  EXPECT_EQ(ReadKey(), 11);
  EXPECT_FALSE(Session.LastKeyExtended);
  EXPECT_TRUE(Session.LastKeyAborted);
  EXPECT_FALSE(Session.KeyWaiting);
}

TEST_F(KeyCheckTest, RedrawKeyRebuildsTheCallersScreen) {
  Write("@X1EHello");
  GotoXY(3, 5);
  Received();
  Type("\x12");
  EXPECT_EQ(ReadKey(), 18);
  const std::string sent = Received();
  EXPECT_NE(sent.find("\x1b[2J"), std::string::npos) << sent;
  EXPECT_NE(sent.find("Hello"), std::string::npos) << sent;
  EXPECT_EQ(Session.CursorX, 3);
  EXPECT_EQ(Session.CursorY, 5);
  // The redraw must give back any screen snapshot it takes, or the depth would grow with each
  // Ctrl-R.
  EXPECT_EQ(Session.SnapshotDepth, 0);

  Type("\x12xy");  // type-ahead survives the redraw
  EXPECT_EQ(ReadKey(), 18);
  EXPECT_EQ(ReadKey(), 'x');
  EXPECT_EQ(ReadKey(), 'y');
  Received();

  // Switched off, Ctrl-R still comes back from ReadKey as 18 but sends nothing; the Received above
  // cleared the output of the earlier redraw.
  Session.RedrawKeyEnabled = 0;
  Type("\x12");
  EXPECT_EQ(ReadKey(), 18);
  EXPECT_EQ(Received(), "");
}

}  // namespace
