/*
 * Runs byte strings through the key decoder and compares the (character, scan code) pairs reaching
 * a sink with expected lists, then checks how the local key buffer codes, orders and drops keys.
 * Table cases go through one helper that resets a decoder, supplies fixed clock values and gathers
 * the keys, while the timeout test makes the feed and idle calls itself. Time is just an argument,
 * so no test has to sleep. The local keyboard tests work on one buffer that outlives each test, so
 * both empty it before they stuff keys.
 */
#include "platform/console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/keyboard.h"

namespace {

// The defaulted comparison is what lets EXPECT_EQ compare whole vectors of keys, so a missing,
// extra or reordered key fails as well as a wrong one.
struct Key {
  std::uint8_t ch, scan;
  bool operator==(const Key&) const = default;
};
// Used by the test library to print a mismatch. The casts make the bytes print as numbers rather
// than characters, and std::dec is restored because std::hex would otherwise stick to the stream.
std::ostream& operator<<(std::ostream& o, const Key& k) {
  return o << "(" << int(k.ch) << "," << std::hex << int(k.scan) << std::dec << ")";
}

// The context must be the address of a std::vector<Key>. The decoder calls the sink before feed or
// idle returns, so a vector local to the test lives long enough.
void Collect(void* context, std::uint8_t ch, std::uint8_t scan) {
  static_cast<std::vector<Key>*>(context)->push_back({ch, scan});
}

// Feeds the bytes in pieces of the given size (0: all at once), all within
// the Escape timeout, then lets the timeout pass.
std::vector<Key> Decode(const std::string& bytes, bool utf8 = false, std::size_t piece = 0) {
  KeyDecoder d;
  KeyDecoderReset(d, utf8);
  std::vector<Key> keys;
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  // A piece size of 0 becomes the whole length. For an empty string the step is 0 too, but the
  // loop body is then never entered.
  std::size_t step = piece ? piece : bytes.size();
  for (std::size_t i = 0; i < bytes.size(); i += step) {
    KeyDecoderFeed(d, p + i, std::min(step, bytes.size() - i), 1000, Collect, &keys);
    KeyDecoderIdle(d, 1000 + kLoneEscapeMs - 1, Collect, &keys);  // too soon to settle anything
  }
  // Exactly kLoneEscapeMs after the bytes is already enough, as the decoder waits only while the
  // difference is smaller. This call settles what feeding had to leave open: "ESC [" becomes Alt-[
  // here, and "ESC [ 1 ; 5" is dropped.
  KeyDecoderIdle(d, 1000 + kLoneEscapeMs, Collect, &keys);
  return keys;
}

Key Ext(std::uint8_t scan) { return {0, scan}; }

// The bytes are a std::string so that a case can hold a NUL, provided its length is given
// explicitly.
struct Case {
  const char* what;
  std::string bytes;
  std::vector<Key> keys;
};

// In these literals a \x escape takes in every hex digit that follows, so an Escape before a digit
// or a letter A-F must be split into two adjoining literals: "\x1b" "1" is two bytes, whereas
// "\x1b1" would be one oversized escape.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"plain characters", "aZ~", {{'a', 0}, {'Z', 0}, {'~', 0}}},
      {"Ctrl-E is a character", "\x05", {{5, 0}}},
      {"Enter, Tab, DEL as Backspace, NUL", std::string("\r\t\x7f\b\0", 5),
       {{13, 0x1C}, {9, 0x0F}, {8, 0x0E}, {8, 0x0E}, Ext(0x03)}},
      {"cursor keys, normal mode", "\x1b[A\x1b[B\x1b[C\x1b[D", {Ext(0x48), Ext(0x50), Ext(0x4D), Ext(0x4B)}},
      {"cursor keys, application mode", "\x1bOA\x1bOB\x1bOC\x1bOD", {Ext(0x48), Ext(0x50), Ext(0x4D), Ext(0x4B)}},
      {"Home and End", "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
       {Ext(0x47), Ext(0x4F), Ext(0x47), Ext(0x4F), Ext(0x47), Ext(0x4F), Ext(0x47), Ext(0x4F)}},
      {"Ins Del PgUp PgDn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {Ext(0x52), Ext(0x53), Ext(0x49), Ext(0x51)}},
      {"F1-F4 application style", "\x1bOP\x1bOQ\x1bOR\x1bOS", {Ext(0x3B), Ext(0x3C), Ext(0x3D), Ext(0x3E)}},
      {"F1-F12 VT220 style",
       "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
       {Ext(0x3B), Ext(0x3C), Ext(0x3D), Ext(0x3E), Ext(0x3F), Ext(0x40), Ext(0x41), Ext(0x42), Ext(0x43),
        Ext(0x44), Ext(0x85), Ext(0x86)}},
      {"Linux console F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
       {Ext(0x3B), Ext(0x3C), Ext(0x3D), Ext(0x3E), Ext(0x3F)}},
      {"xterm modifiers on cursor keys", "\x1b[1;5C\x1b[1;5D\x1b[1;3A\x1b[1;2B\x1b[1;5H\x1b[1;5F",
       {Ext(0x74), Ext(0x73), Ext(0x98), Ext(0x50), Ext(0x77), Ext(0x75)}},
      {"xterm modifiers on F-keys", "\x1b[1;2P\x1b[1;5P\x1b[1;3P\x1b[15;2~\x1b[21;5~\x1b[24;3~\x1b[23;2~",
       {Ext(0x54), Ext(0x5E), Ext(0x68), Ext(0x58), Ext(0x67), Ext(0x8C), Ext(0x87)}},
      {"xterm modifiers on editing keys", "\x1b[5;5~\x1b[6;5~\x1b[2;3~\x1b[3;5~",
       {Ext(0x84), Ext(0x76), Ext(0xA2), Ext(0x93)}},
      {"old xterm modifier in SS3", "\x1bO5C\x1bO2P", {Ext(0x74), Ext(0x54)}},
      {"rxvt forms", "\x1bOc\x1b[a\x1b[5^\x1b[3$\x1b[25~", {Ext(0x74), Ext(0x48), Ext(0x84), Ext(0x53), Ext(0x56)}},
      {"back tab and keypad", "\x1b[Z\x1b[E\x1b[G\x1bOM\x1bOp\x1bOk", {Ext(0x0F), Ext(0x4C), Ext(0x4C), {13, 0x1C}, {'0', 0}, {'+', 0}}},
      {"Escape + letter is Alt", "\x1bh\x1bH\x1bq\x1bm", {Ext(0x23), Ext(0x23), Ext(0x10), Ext(0x32)}},
      {"Escape + digit or punctuation is Alt", "\x1b" "1\x1b" "0\x1b-\x1b=\x1b[\x1b" "9",
       // "ESC [" followed by another ESC is broken off: nothing, then Alt-9
       {Ext(0x78), Ext(0x81), Ext(0x82), Ext(0x83), Ext(0x80)}},
      {"Escape + Enter, Backspace, Tab", "\x1b\r\x1b\x7f\x1b\t", {Ext(0x1C), Ext(0x0E), Ext(0xA5)}},
      {"Escape alone", "\x1b", {{27, 0x01}}},
      {"two Escapes", "\x1b\x1b", {{27, 0x01}, {27, 0x01}}},
      {"Escape before a key sequence is Alt (rxvt)", "\x1b\x1b[21~\x1b\x1b[5~\x1b\x1bOP\x1b\x1b[[A\x1b\x1b[A",
       {Ext(0x71), Ext(0x99), Ext(0x68), Ext(0x68), Ext(0x98)}},
      {"Escape before a sequence that is no key", "\x1b\x1b[99~x\x1b\x1b[", {{27, 0x01}, {'x', 0}, {27, 0x01}, Ext(0x1A)}},
      {"Escape then a key with no Alt form", "\x1b!", {{27, 0x01}, {'!', 0}}},
      {"Escape + [ with nothing after is Alt-[", "\x1b[", {Ext(0x1A)}},
      {"Escape + O with nothing after is Alt-O", "\x1bO", {Ext(0x18)}},
      {"unknown sequences vanish whole", "\x1b[99~x\x1b[?1;2c\x1b[12;40Ry", {{'x', 0}, {'y', 0}}},
      {"a sequence cut short by the timeout vanishes", "\x1b[1;5", {}},
      {"bytes 80h-FFh pass unchanged on a non-UTF-8 terminal", "\x82\xe0", {{0x82, 0}, {0xE0, 0}}},
  };
  return cases;
}

TEST(KeyDecoder, SequencesWholeAndSplitAtEveryByte) {
  for (const Case& c : Cases()) {
    EXPECT_EQ(Decode(c.bytes), c.keys) << c.what << " (in one read)";
    // The decoder parses after every byte even in one big read, so what smaller pieces add is the
    // idle call between them, 49 ms after the byte by the test's clock. It must leave a half-read
    // sequence pending.
    EXPECT_EQ(Decode(c.bytes, false, 1), c.keys) << c.what << " (byte by byte)";
    EXPECT_EQ(Decode(c.bytes, false, 2), c.keys) << c.what << " (two bytes a read)";
  }
}

TEST(KeyDecoder, Utf8CharactersBecomeCodePage437) {
  struct U {
    std::string bytes;
    std::vector<Key> keys;
  };
  // For C3h followed by 'A', the parser sees that 41h is no continuation byte, uses up only the
  // C3h and reads 'A' afresh, so one key comes out. C3h alone stays pending until the last idle
  // call drops it.
  const U cases[] = {
      {"\xc3\xa9", {{0x82, 0}}},               // é
      {"\xe2\x95\x94\xe2\x96\xa0", {{0xC9, 0}, {0xFE, 0}}},  // ╔ ■
      {"\xce\xb1z", {{0xE0, 0}, {'z', 0}}},    // α stays a character, not an E0h key prefix
      {"\xe2\x82\xac", {}},                    // € has no CP437 form
      {"\xc3" "A", {{'A', 0}}},                // a broken sequence is dropped
      {"\xc3", {}},                            // cut short
      {"\xc0\xafz\xe0\x80\xaf", {{'z', 0}}},    // overlong forms of "/" are dropped
      {"\xed\xa0\x80z", {{'z', 0}}},            // so is a surrogate
  };
  for (const U& c : cases) {
    EXPECT_EQ(Decode(c.bytes, true), c.keys);
    EXPECT_EQ(Decode(c.bytes, true, 1), c.keys);
  }
}

// Only the idle call looks at the age of pending bytes. The '[' fed 55 ms after the Escape
// therefore still joins it, and the 'A' completes an Up arrow.
TEST(KeyDecoder, LoneEscapeWaitsForTheTimeout) {
  KeyDecoder d;
  KeyDecoderReset(d, false);
  std::vector<Key> keys;
  const std::uint8_t esc = 0x1B, bracket = '[', a = 'A';
  KeyDecoderFeed(d, &esc, 1, 5000, Collect, &keys);
  KeyDecoderIdle(d, 5000 + kLoneEscapeMs - 1, Collect, &keys);
  EXPECT_TRUE(keys.empty());
  // The rest arrives later, but before the decoder was idle long enough.
  KeyDecoderFeed(d, &bracket, 1, 5000 + kLoneEscapeMs + 5, Collect, &keys);
  KeyDecoderFeed(d, &a, 1, 5000 + kLoneEscapeMs + 6, Collect, &keys);
  EXPECT_EQ(keys, std::vector<Key>{Ext(0x48)});

  keys.clear();
  // The buffer is empty again, so this Escape restarts the clock at 9000 and the idle call at 9050
  // settles it.
  KeyDecoderFeed(d, &esc, 1, 9000, Collect, &keys);
  KeyDecoderIdle(d, 9000 + kLoneEscapeMs, Collect, &keys);
  EXPECT_EQ(keys, (std::vector<Key>{Key{27, 0x01}}));
  // A plain key after it is itself again.
  KeyDecoderFeed(d, &a, 1, 9100, Collect, &keys);
  EXPECT_EQ(keys.back(), (Key{'A', 0}));
}

// The pending buffer holds 16 bytes: Escape, '[' and fourteen digits. The fifteenth digit empties
// it and starts skipping, which passes over bytes below 40h, including ";2", and stops after the
// 'q'. Idle calls in between do nothing, as no byte is pending while skipping.
TEST(KeyDecoder, OverlongSequenceIsSwallowedUpToItsEnd) {
  std::string junk = "\x1b[" + std::string(40, '1') + ";2q";
  EXPECT_EQ(Decode(junk + "k"), (std::vector<Key>{{'k', 0}}));
  EXPECT_EQ(Decode(junk + "\x1b[A", false, 1), std::vector<Key>{Ext(0x48)});
  // A modifier number of any length (the sanitizer build checks its arithmetic).
  EXPECT_EQ(Decode("\x1bO" + std::string(30, '9') + "P" + "k"), (std::vector<Key>{{'k', 0}}));
}

// Keys left by an earlier test would otherwise be read first and shift every expectation.
void DrainKeys() {
  while (LocalKeyPressed()) LocalReadKey();
}

TEST(LocalKeyboard, ReadKeyCodesAndTheExtendedFlag) {
  DrainKeys();
  struct K {
    std::uint8_t ch, scan, code, flag;
  };
  const K keys[] = {
      {0, 0x3B, 0xBB, 1},     // F1
      {5, 0x12, 0x05, 0},     // Ctrl-E
      {0, 0x85, 0x05, 1},     // F11: the same byte as Ctrl-E, told apart by the flag
      {0xE0, 0x48, 0xC8, 1},  // grey Up arrow
      {0, 0x48, 0xC8, 1},     // keypad Up arrow
      {0xE0, 0x00, 0xE0, 0},  // E0h typed as a character
      {'a', 0x1E, 'a', 0},
  };
  // All keys are stuffed before the first read, so the loop below also checks that they come out
  // in order.
  for (const K& k : keys) LocalStuffKey(k.ch, k.scan);
  for (const K& k : keys) {
    // ASSERT rather than EXPECT ends the test at a missing key, so LocalReadKey is not called on
    // an empty buffer.
    ASSERT_TRUE(LocalKeyPressed());
    EXPECT_EQ(LocalReadKey(), k.code);
    // The flag describes the key just read, so it has to be checked after LocalReadKey and before
    // the next one.
    EXPECT_EQ(ExtendedKeyFlag, k.flag);
  }
  EXPECT_FALSE(LocalKeyPressed());
}

TEST(LocalKeyboard, FullBufferDropsFurtherKeys) {
  DrainKeys();
  for (int i = 0; i < 200; ++i) LocalStuffKey(static_cast<std::uint8_t>('0' + i % 10), 0);
  int n = 0;
  while (LocalKeyPressed()) {
    EXPECT_EQ(LocalReadKey(), '0' + n % 10);  // the first keys, in order
    ++n;
  }
  // The bounds leave the capacity open: at least 16 keys must fit, and fewer than the 200 stuffed
  // shows that some were dropped.
  EXPECT_GT(n, 15);
  EXPECT_LT(n, 200);
}

}  // namespace
