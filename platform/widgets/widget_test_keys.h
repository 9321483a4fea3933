// Keys typed into the local keyboard buffer for the widgets' tests.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/console/key_codes.h"
#include "platform/console/keyboard.h"

namespace widget_test {

struct Key {
  std::uint8_t Code;
  bool Extended = false;
};
inline constexpr Key Ext(std::uint8_t code) { return {code, true}; }
inline constexpr Key kEnter{13};
inline constexpr Key kEsc{27};
inline constexpr Key kBackspace{8};
inline constexpr Key kCtrlY{25};

inline void DrainKeys() {
  while (LocalKeyPressed()) LocalReadKey();
}

inline void Press(Key k) {
  if (k.Extended)
    LocalStuffKey(0, ScanOfKeyCode(k.Code));
  else
    LocalStuffKey(k.Code, 0);
}

// Empties the buffer, then types the keys.
inline void Type(std::initializer_list<Key> keys) {
  DrainKeys();
  for (const Key& k : keys) Press(k);
}

}  // namespace widget_test
