// The escape decoder: a state machine over a table of transitions. ESC starts
// it in state 1; every further character must arrive within one tick of the
// previous one, otherwise the sequence ends with what was decoded so far. The
// result starts as 27 (a lone Escape). Characters the decoder cannot use go
// back into the pushed-back ring, so the next ReadKey reads them again.
#include "kernel/input_escape.h"

#include <string_view>

#include "kernel/input.h"
#include "kernel/session.h"
#include "platform/console/key_codes.h"

namespace {

// Escape followed by one of these keys is the Alt combination.
constexpr std::string_view kAltKeys = "qwertyuiopasdfghjklzxcvbnm1234567890-=";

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
constexpr std::uint8_t kModified = 10;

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
    {2, 'A', 'A', kSet, kKeyUp, kEnd},  // CUU
    {2, 'B', 'B', kSet, kKeyDown, kEnd},  // CUD
    {2, 'C', 'C', kSet, kKeyRight, kEnd},  // CUF
    {2, 'D', 'D', kSet, kKeyLeft, kEnd},  // CUB
    {2, 'G', 'G', kSet, 53, kEnd},   // keypad centre: the character "5"
    {2, 'H', 'H', kSet, kKeyHome, kEnd},
    {2, 'F', 'F', kSet, kKeyEnd, kEnd},  // xterm
    {2, 'K', 'K', kSet, kKeyEnd, kEnd},
    {2, '4', '4', kSet, kKeyEnd, 9},  // ESC [4~
    {2, '5', '5', kSet, kKeyPgUp, 9},  // ESC [5~
    {2, '6', '6', kSet, kKeyPgDn, 9},  // ESC [6~
    {2, '1', '1', kKeep, 0, 4},
    {2, '2', '2', kKeep, 0, 5},
    {2, '3', '3', kKeep, 0, 6},
    {2, '[', '[', kKeep, 0, 3},  // ESC [[ : Linux console function keys
    {2, 0, 0, kPushBracket, 27, kEnd},
    // State 3: after ESC [[.
    {3, 'A', 'A', kSet, kKeyF1, kEnd},
    {3, 'B', 'B', kSet, kKeyF2, kEnd},
    {3, 'C', 'C', kSet, kKeyF3, kEnd},
    {3, 'D', 'D', kSet, kKeyF4, kEnd},
    {3, 'E', 'E', kSet, kKeyF5, kEnd},
    {3, 0, 0, kKeep, 0, kEnd},
    // State 4: after ESC [1.
    {4, '~', '~', kSet, kKeyHome, kEnd},
    {4, '7', '7', kSet, kKeyF6, 9},
    {4, '8', '8', kSet, kKeyF7, 9},
    {4, '9', '9', kSet, kKeyF8, 9},
    {4, ';', ';', kKeep, 0, kModified},  // xterm: ESC [1 ; modifiers and the key
    {4, 0, 0, kKeep, 0, 9},
    // State 5: after ESC [2.
    {5, '~', '~', kSet, kKeyIns, kEnd},
    {5, '0', '0', kSet, kKeyF9, 9},
    {5, '1', '1', kSet, kKeyF10, 9},
    {5, '3', '3', kSet, kKeyF11, 9},
    {5, '4', '4', kSet, kKeyF12, 9},
    {5, '5', '5', kSet, ShiftFunctionKey(3), 9},  // VT220 F13-F20: Shift-F3 to Shift-F10
    {5, '6', '6', kSet, ShiftFunctionKey(4), 9},
    {5, '8', '8', kSet, ShiftFunctionKey(5), 9},
    {5, '9', '9', kSet, ShiftFunctionKey(6), 9},
    {5, 0, 0, kKeep, 0, 9},
    // State 6: after ESC [3.
    {6, '~', '~', kSet, kKeyDel, kEnd},
    {6, '1', '1', kSet, ShiftFunctionKey(7), 9},
    {6, '2', '2', kSet, ShiftFunctionKey(8), 9},
    {6, '3', '3', kSet, ShiftFunctionKey(9), 9},
    {6, '4', '4', kSet, ShiftFunctionKey(10), 9},
    {6, 0, 0, kKeep, 0, 9},
    // State 7: after ESC O (cursor keys in application mode, F1-F4, Home/End).
    {kAfterSs3, 'A', 'A', kSet, kKeyUp, kEnd},
    {kAfterSs3, 'B', 'B', kSet, kKeyDown, kEnd},
    {kAfterSs3, 'C', 'C', kSet, kKeyRight, kEnd},
    {kAfterSs3, 'D', 'D', kSet, kKeyLeft, kEnd},
    {kAfterSs3, 'H', 'H', kSet, kKeyHome, kEnd},
    {kAfterSs3, 'F', 'F', kSet, kKeyEnd, kEnd},
    {kAfterSs3, 'P', 'P', kSet, kKeyF1, kEnd},
    {kAfterSs3, 'Q', 'Q', kSet, kKeyF2, kEnd},
    {kAfterSs3, 'R', 'R', kSet, kKeyF3, kEnd},
    {kAfterSs3, 'S', 'S', kSet, kKeyF4, kEnd},
    {kAfterSs3, 0, 0, kPushO, 27, kEnd},
    // State 10: after ESC [1; (Shift, Alt, Ctrl with a cursor key, Home, End
    // or F1-F4): the key itself.
    {kModified, '0', '9', kKeep, 0, kModified},
    {kModified, 'A', 'A', kSet, kKeyUp, kEnd},
    {kModified, 'B', 'B', kSet, kKeyDown, kEnd},
    {kModified, 'C', 'C', kSet, kKeyRight, kEnd},
    {kModified, 'D', 'D', kSet, kKeyLeft, kEnd},
    {kModified, 'H', 'H', kSet, kKeyHome, kEnd},
    {kModified, 'F', 'F', kSet, kKeyEnd, kEnd},
    {kModified, 'P', 'P', kSet, kKeyF1, kEnd},
    {kModified, 'Q', 'Q', kSet, kKeyF2, kEnd},
    {kModified, 'R', 'R', kSet, kKeyF3, kEnd},
    {kModified, 'S', 'S', kSet, kKeyF4, kEnd},
    {kModified, 0, 0, kKeep, 0, kEnd},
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
  if (kAltKeys.find(static_cast<char>(ch)) == std::string_view::npos) return 0;
  return AltKey(static_cast<char>(ch));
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
