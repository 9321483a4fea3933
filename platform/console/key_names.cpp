// Names of extended keys. Each scan code from 0Eh to A5h has a three-letter
// entry in a small shorthand: capitals A, C, S for the shift keys, lower-case
// letters for words (p Page, a Arrow, ...), f plus a digit or A-C for a
// function key, anything else as itself.
#include <iterator>

#include "platform/console/key_codes.h"
#include "platform/console/keyboard.h"

namespace {

struct KeyWord {
  char letter;
  const char* word;
};

// The word table; the shift-key capitals come first, the lower-case letters
// after them (only those may stand in the second and third place).
constexpr KeyWord kKeyWords[] = {
    {'A', "Alt-"},   {'C', "Ctrl-"},     {'S', "Shift-"},  {'p', "Page"},    {'a', "Arrow"},  {'u', "Up"},
    {'d', "Down"},   {'l', "Left"},      {'r', "Right"},   {'e', "End"},     {'h', "Home"},   {'b', "BackSpace"},
    {'n', "Enter"},  {'i', "Insert"},    {'k', "Delete"},  {'t', "Tab"},     {'s', "PrtSc"},  {'m', "Num-"},
};

// One entry per scan code 0Eh (Alt-Backspace) to A5h (Alt-Tab), filled with
// blanks to three characters.
constexpr std::uint8_t kFirstNamedScan = ScanOfKeyCode(kKeyAltBackspace);
constexpr std::uint8_t kLastNamedScan = ScanOfKeyCode(kKeyAltTab);
constexpr const char* kKeyTable[] = {
    "Ab ", "St ",                                                                     // 0Eh-0Fh
    "AQ ", "AW ", "AE ", "AR ", "AT ", "AY ", "AU ", "AI ", "AO ", "AP ", "A[ ", "A] ",  // 10h-1Bh
    "An ",                                                                            // 1Ch
    "   ",                                                                            // 1Dh
    "AA ", "AS ", "AD ", "AF ", "AG ", "AH ", "AJ ", "AK ", "AL ", "A; ", "A' ", "A` ",  // 1Eh-29h
    "   ",                                                                            // 2Ah
    "A\\ ", "AZ ", "AX ", "AC ", "AV ", "AB ", "AN ", "AM ", "A, ", "A. ", "A/ ",       // 2Bh-35h
    "   ",                                                                            // 36h
    "A* ",                                                                            // 37h
    "   ", "   ", "   ",                                                              // 38h-3Ah
    "f1 ", "f2 ", "f3 ", "f4 ", "f5 ", "f6 ", "f7 ", "f8 ", "f9 ", "fA ",             // 3Bh-44h
    "   ", "   ",                                                                     // 45h-46h
    "h  ", "ua ", "pu ", "A- ", "la ", "m5 ", "ra ", "A+ ", "e  ", "da ", "pd ", "i  ", "k  ",  // 47h-53h
    "Sf1", "Sf2", "Sf3", "Sf4", "Sf5", "Sf6", "Sf7", "Sf8", "Sf9", "SfA",             // 54h-5Dh
    "Cf1", "Cf2", "Cf3", "Cf4", "Cf5", "Cf6", "Cf7", "Cf8", "Cf9", "CfA",             // 5Eh-67h
    "Af1", "Af2", "Af3", "Af4", "Af5", "Af6", "Af7", "Af8", "Af9", "AfA",             // 68h-71h
    "Cs ", "Cla", "Cra", "Ce ", "Cpd", "Ch ",                                         // 72h-77h
    "A1 ", "A2 ", "A3 ", "A4 ", "A5 ", "A6 ", "A7 ", "A8 ", "A9 ", "A0 ", "A- ", "A= ",  // 78h-83h
    "Cpu", "fB ", "fC ", "SfB", "SfC", "CfB", "CfC", "AfB", "AfC",                    // 84h-8Ch
    "Cua", "C- ", "Cm5", "C+ ", "Cda", "Ci ", "Ck ", "Ct ", "C/ ", "C* ",             // 8Dh-96h
    "Ah ", "Aua", "Apu",                                                              // 97h-99h
    "   ",                                                                            // 9Ah
    "Ala",                                                                            // 9Bh
    "   ",                                                                            // 9Ch
    "Ara",                                                                            // 9Dh
    "   ",                                                                            // 9Eh
    "Ae ", "Ada", "Apd", "Ai ", "Ak ", "A/ ", "At ",                                   // 9Fh-A5h
};
static_assert(std::size(kKeyTable) == kLastNamedScan - kFirstNamedScan + 1, "one entry per scan code 0Eh..A5h");

// The word of letter c; the second and third entry characters look only among
// the lower-case letters.
const char* FindKeyWord(char c, bool lowerOnly) {
  for (const KeyWord& w : kKeyWords) {
    if (lowerOnly && !(w.letter >= 'a' && w.letter <= 'z')) continue;
    if (w.letter == c) return w.word;
  }
  return nullptr;
}

}  // namespace

std::string KeyName(std::uint8_t code) {
  const std::uint8_t scan = ScanOfKeyCode(code);
  if (scan < kFirstNamedScan || scan > kLastNamedScan) return {};
  const char* e = kKeyTable[scan - kFirstNamedScan];
  std::string name;
  for (int i = 0; i < 3; ++i) {
    char c = e[i];
    if (c == ' ') continue;
    if (const char* word = FindKeyWord(c, i > 0)) {
      name += word;
    } else if (c == 'f') {
      name += 'F';
      char n = i < 2 ? e[i + 1] : ' ';
      if (n >= '1' && n <= '9') name += n;
      else if (n >= 'A' && n <= 'C') name += n == 'A' ? "10" : (n == 'B' ? "11" : "12");
      break;
    } else {
      name += c;
    }
  }
  return name;
}
