// The local keyboard buffer: (character, scan code) pairs in arrival order,
// as the BIOS keeps them. Keys come from the sysop's terminal (decoded when
// someone looks for a key, and before every wait) and from LocalStuffKey.
// A full buffer drops further keys, as the BIOS did.
#include "platform/console/keyboard.h"

#include "platform/console/sysop_terminal.h"
#include "platform/files/clock.h"

std::uint8_t ExtendedKeyFlag = 0;

namespace {

// Room for a short burst of typing or a pasted line.
constexpr int kKeyBufferSize = 64;

struct BufferedKey {
  std::uint8_t ch;
  std::uint8_t scan;
};

struct KeyBuffer {
  BufferedKey keys[kKeyBufferSize];
  int head = 0;   // next key to read
  int count = 0;
};
KeyBuffer Keys;

}  // namespace

void LocalStuffKey(std::uint8_t ch, std::uint8_t scan) {
  if (Keys.count == kKeyBufferSize) return;
  Keys.keys[(Keys.head + Keys.count) % kKeyBufferSize] = {ch, scan};
  ++Keys.count;
}

bool LocalKeyPressed() {
  SysopTerminalPollKeys();
  return Keys.count > 0;
}

std::uint8_t LocalReadKey() {
  ExtendedKeyFlag = 0;
  // Nothing of its own to do until a key comes: the waits sleep as long as
  // the routines that run in them allow.
  while (!LocalKeyPressed()) {
    WakeWithinTicks(kNoTimedWork);
    ReleaseTimeSliceUntilDue();
  }
  BufferedKey k = Keys.keys[Keys.head];
  Keys.head = (Keys.head + 1) % kKeyBufferSize;
  --Keys.count;
  // A grey key of the enhanced keyboard comes as E0h + scan code.
  if (k.ch == 0xE0 && k.scan != 0) k.ch = 0;
  if (k.ch == 0) {
    ExtendedKeyFlag = 1;
    return static_cast<std::uint8_t>(k.scan + 128);
  }
  return k.ch;
}
