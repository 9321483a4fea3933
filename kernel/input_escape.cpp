// The escape decoder: a state machine over a table of transitions. ESC starts
// it in state 1; every further character must arrive within one tick of the
// previous one, otherwise the sequence ends with what was decoded so far. The
// result starts as 27 (a lone Escape). Characters the decoder cannot use go
// back into the pushed-back ring, so the next ReadKey reads them again.
#include "kernel/input_escape.h"

#include <string_view>

#include "kernel/input.h"
#include "kernel/session.h"

namespace {

// Escape followed by one of these keys is the Alt combination.
constexpr std::string_view kAltKeys = "qwertyuiopasdfghjklzxcvbnm1234567890-=";
constexpr std::uint8_t kAltCodes[] = {
    144, 145, 146, 147, 148, 149, 150, 151, 152, 153,  // q w e r t y u i o p
    158, 159, 160, 161, 162, 163, 164, 165, 166,       // a s d f g h j k l
    172, 173, 174, 175, 176, 177, 178,                 // z x c v b n m
    248, 249, 250, 251, 252, 253, 254, 255,            // 1 to 8
    0,   1,   2,   3,                                  // 9 0 - =
};
static_assert(sizeof(kAltCodes) == kAltKeys.size(), "one code per Alt key");

enum Action : std::uint8_t {
  kSet,         // the result becomes `code`
  kKeep,        // the result stays as it is
  kAlt,         // the result is the Alt-key code of the character
  kPushChar,    // result 27; the character is read again by the next ReadKey
  kPushBracket, // result 27; "[" and then the character are read again
  kPushO        // result 27; "O" and then the character are read again
};

constexpr std::uint8_t kEnd = 0;
constexpr std::uint8_t kAfterSs3 = 7;

struct EscapeRule {
  std::uint8_t state;
  char first, last;  // the characters this row covers; first 0: any character
  Action action;
  std::uint8_t code;
  std::uint8_t next;
};

// The rows of a state are tried in order; each state ends in a row for any
// character.
constexpr EscapeRule kEscapeRules[] = {
    // State 1: after ESC.
    {1, 'a', 'z', kAlt, 0, kEnd},  // Alt-letter
    {1, '0', '9', kAlt, 0, kEnd},  // Alt-digit
    {1, '-', '-', kAlt, 0, kEnd},
    {1, '=', '=', kAlt, 0, kEnd},
    {1, '\n', '\n', kSet, 10, kEnd},
    {1, '[', '[', kKeep, 0, 2},  // CSI
    {1, 'O', 'O', kKeep, 0, kAfterSs3},  // SS3: xterm and VT100 keys
    {1, 0, 0, kPushChar, 27, kEnd},
    // State 2: after ESC [.
    {2, 'A', 'A', kSet, 200, kEnd},  // CUU: Up
    {2, 'B', 'B', kSet, 208, kEnd},  // CUD: Down
    {2, 'C', 'C', kSet, 205, kEnd},  // CUF: Right
    {2, 'D', 'D', kSet, 203, kEnd},  // CUB: Left
    {2, 'G', 'G', kSet, 53, kEnd},   // keypad centre: the character "5"
    {2, 'H', 'H', kSet, 199, kEnd},  // Home
    {2, 'F', 'F', kSet, 207, kEnd},  // End (xterm)
    {2, 'K', 'K', kSet, 207, kEnd},  // End
    {2, '4', '4', kSet, 207, 9},     // ESC [4~ End
    {2, '5', '5', kSet, 201, 9},     // ESC [5~ PgUp
    {2, '6', '6', kSet, 209, 9},     // ESC [6~ PgDn
    {2, '1', '1', kKeep, 0, 4},
    {2, '2', '2', kKeep, 0, 5},
    {2, '3', '3', kKeep, 0, 6},
    {2, '[', '[', kKeep, 0, 3},  // ESC [[ : Linux console function keys
    {2, 0, 0, kPushBracket, 27, kEnd},
    // State 3: after ESC [[.
    {3, 'A', 'A', kSet, 187, kEnd},  // F1
    {3, 'B', 'B', kSet, 188, kEnd},  // F2
    {3, 'C', 'C', kSet, 189, kEnd},  // F3
    {3, 'D', 'D', kSet, 190, kEnd},  // F4
    {3, 'E', 'E', kSet, 191, kEnd},  // F5
    {3, 0, 0, kKeep, 0, kEnd},
    // State 4: after ESC [1.
    {4, '~', '~', kSet, 199, kEnd},  // Home
    {4, '7', '7', kSet, 192, 9},     // F6
    {4, '8', '8', kSet, 193, 9},     // F7
    {4, '9', '9', kSet, 194, 9},     // F8
    {4, 0, 0, kKeep, 0, 9},
    // State 5: after ESC [2.
    {5, '~', '~', kSet, 210, kEnd},  // Ins
    {5, '0', '0', kSet, 195, 9},     // F9
    {5, '1', '1', kSet, 196, 9},     // F10
    {5, '3', '3', kSet, 5, 9},       // F11
    {5, '4', '4', kSet, 6, 9},       // F12
    {5, '5', '5', kSet, 214, 9},     // Shift-F1
    {5, '6', '6', kSet, 215, 9},     // Shift-F2
    {5, '8', '8', kSet, 216, 9},     // Shift-F3
    {5, '9', '9', kSet, 217, 9},     // Shift-F4
    {5, 0, 0, kKeep, 0, 9},
    // State 6: after ESC [3.
    {6, '~', '~', kSet, 211, kEnd},  // Del
    {6, '1', '1', kSet, 218, 9},     // Shift-F5
    {6, '2', '2', kSet, 219, 9},     // Shift-F6
    {6, '3', '3', kSet, 220, 9},     // Shift-F7
    {6, '4', '4', kSet, 221, 9},     // Shift-F8
    {6, 0, 0, kKeep, 0, 9},
    // State 7: after ESC O (cursor keys in application mode, F1-F4, Home/End).
    {kAfterSs3, 'A', 'A', kSet, 200, kEnd},  // Up
    {kAfterSs3, 'B', 'B', kSet, 208, kEnd},  // Down
    {kAfterSs3, 'C', 'C', kSet, 205, kEnd},  // Right
    {kAfterSs3, 'D', 'D', kSet, 203, kEnd},  // Left
    {kAfterSs3, 'H', 'H', kSet, 199, kEnd},  // Home
    {kAfterSs3, 'F', 'F', kSet, 207, kEnd},  // End
    {kAfterSs3, 'P', 'P', kSet, 187, kEnd},  // F1
    {kAfterSs3, 'Q', 'Q', kSet, 188, kEnd},  // F2
    {kAfterSs3, 'R', 'R', kSet, 189, kEnd},  // F3
    {kAfterSs3, 'S', 'S', kSet, 190, kEnd},  // F4
    {kAfterSs3, 0, 0, kPushO, 27, kEnd},
    // State 9: the closing "~" (or whatever came instead) is consumed.
    {9, 0, 0, kKeep, 0, kEnd},
};

const EscapeRule& FindRule(std::uint8_t state, std::uint8_t ch) {
  for (const EscapeRule& rule : kEscapeRules) {
    if (rule.state != state) continue;
    if (rule.first == 0) return rule;
    if (ch >= static_cast<std::uint8_t>(rule.first) && ch <= static_cast<std::uint8_t>(rule.last)) return rule;
  }
  return kEscapeRules[sizeof(kEscapeRules) / sizeof(kEscapeRules[0]) - 1];
}

std::uint8_t DecodeEscape() {
  std::uint8_t result = 27;
  std::uint8_t state = 1;
  while (state != kEnd && EscapeNextCharArrives()) {
    const std::uint8_t ch = EscapeTakeNextChar();
    const EscapeRule& rule = FindRule(state, ch);
    switch (rule.action) {
      case kSet: result = rule.code; break;
      case kKeep: break;
      case kAlt: result = AltKeyCode(ch); break;
      case kPushChar:
        result = 27;
        PushBackKey(ch);
        break;
      case kPushBracket:
      case kPushO:
        // Given back in the order they were typed.
        result = 27;
        PushBackKey(rule.action == kPushO ? 'O' : '[');
        PushBackKey(ch);
        break;
    }
    state = rule.next;
  }
  // Escape and a capital O with nothing after it within a tick: the caller
  // typed both keys; the O is not lost.
  if (state == kAfterSs3) PushBackKey('O');
  return result;
}

}  // namespace

std::uint8_t AltKeyCode(std::uint8_t ch) {
  const auto at = kAltKeys.find(static_cast<char>(ch));
  return at == std::string_view::npos ? 0 : kAltCodes[at];
}

std::uint8_t DecodeRawKey(std::uint8_t first) {
  switch (first) {
    case 27:  // ESC: a terminal key sequence when more follows within a tick
      if (!EscapeNextCharArrives()) return 27;
      Session.LastKeyExtended = 1;
      return DecodeEscape();
    case 0:  // NUL and a scan code
      if (!EscapeNextCharArrives()) return 0;
      Session.LastKeyExtended = 1;
      return static_cast<std::uint8_t>(EscapeTakeNextChar() + 128);
    case 127:  // DEL reads as BS
      return 8;
    default:
      return first;
  }
}
