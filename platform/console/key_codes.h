// Names of the PC key codes of extended keys. A typed character is its own
// code; an extended key (cursor, function and Alt keys) is its BIOS scan code
// + 128, modulo 256, read with the program's extended-key flag set. So F11 is
// 5 and Alt-9 is 0: only the flag tells them from Ctrl-E and NUL.
//
// The key-name table (KeyName), the escape decoder, the line editor, the chat,
// the sysop console and the widgets all name keys through this header.
#pragma once

#include <cstdint>

// The key code of a BIOS scan code, and back.
constexpr std::uint8_t KeyCodeOfScan(std::uint8_t scan) { return static_cast<std::uint8_t>(scan + 128); }
constexpr std::uint8_t ScanOfKeyCode(std::uint8_t code) { return static_cast<std::uint8_t>(code - 128); }

// --- cursor block and keypad -----------------------------------------------
inline constexpr std::uint8_t kKeyHome = KeyCodeOfScan(0x47);
inline constexpr std::uint8_t kKeyUp = KeyCodeOfScan(0x48);
inline constexpr std::uint8_t kKeyPgUp = KeyCodeOfScan(0x49);
inline constexpr std::uint8_t kKeyLeft = KeyCodeOfScan(0x4B);
inline constexpr std::uint8_t kKeyCentre = KeyCodeOfScan(0x4C);  // keypad 5 without Num Lock
inline constexpr std::uint8_t kKeyRight = KeyCodeOfScan(0x4D);
inline constexpr std::uint8_t kKeyEnd = KeyCodeOfScan(0x4F);
inline constexpr std::uint8_t kKeyDown = KeyCodeOfScan(0x50);
inline constexpr std::uint8_t kKeyPgDn = KeyCodeOfScan(0x51);
inline constexpr std::uint8_t kKeyIns = KeyCodeOfScan(0x52);
inline constexpr std::uint8_t kKeyDel = KeyCodeOfScan(0x53);
inline constexpr std::uint8_t kKeyShiftTab = KeyCodeOfScan(0x0F);

inline constexpr std::uint8_t kKeyCtrlLeft = KeyCodeOfScan(0x73);
inline constexpr std::uint8_t kKeyCtrlRight = KeyCodeOfScan(0x74);
inline constexpr std::uint8_t kKeyCtrlEnd = KeyCodeOfScan(0x75);
inline constexpr std::uint8_t kKeyCtrlPgDn = KeyCodeOfScan(0x76);
inline constexpr std::uint8_t kKeyCtrlHome = KeyCodeOfScan(0x77);
inline constexpr std::uint8_t kKeyCtrlPgUp = KeyCodeOfScan(0x84);
inline constexpr std::uint8_t kKeyCtrlUp = KeyCodeOfScan(0x8D);
inline constexpr std::uint8_t kKeyCtrlCentre = KeyCodeOfScan(0x8F);
inline constexpr std::uint8_t kKeyCtrlDown = KeyCodeOfScan(0x91);
inline constexpr std::uint8_t kKeyCtrlIns = KeyCodeOfScan(0x92);
inline constexpr std::uint8_t kKeyCtrlDel = KeyCodeOfScan(0x93);
inline constexpr std::uint8_t kKeyCtrlTab = KeyCodeOfScan(0x94);

inline constexpr std::uint8_t kKeyAltHome = KeyCodeOfScan(0x97);
inline constexpr std::uint8_t kKeyAltUp = KeyCodeOfScan(0x98);
inline constexpr std::uint8_t kKeyAltPgUp = KeyCodeOfScan(0x99);
inline constexpr std::uint8_t kKeyAltLeft = KeyCodeOfScan(0x9B);
inline constexpr std::uint8_t kKeyAltRight = KeyCodeOfScan(0x9D);
inline constexpr std::uint8_t kKeyAltEnd = KeyCodeOfScan(0x9F);
inline constexpr std::uint8_t kKeyAltDown = KeyCodeOfScan(0xA0);
inline constexpr std::uint8_t kKeyAltPgDn = KeyCodeOfScan(0xA1);
inline constexpr std::uint8_t kKeyAltIns = KeyCodeOfScan(0xA2);
inline constexpr std::uint8_t kKeyAltDel = KeyCodeOfScan(0xA3);
inline constexpr std::uint8_t kKeyAltTab = KeyCodeOfScan(0xA5);
inline constexpr std::uint8_t kKeyAltBackspace = KeyCodeOfScan(0x0E);
inline constexpr std::uint8_t kKeyAltEnter = KeyCodeOfScan(0x1C);

// --- function keys ----------------------------------------------------------
// F1-F10 have the scan codes 3Bh-44h (Shift 54h-5Dh, Ctrl 5Eh-67h, Alt
// 68h-71h); F11 and F12 came later and sit at 85h/86h (Shift 87h/88h, Ctrl
// 89h/8Ah, Alt 8Bh/8Ch). n runs from 1 to 12.
constexpr std::uint8_t FunctionKeyScan(int n, std::uint8_t base, std::uint8_t lateBase) {
  return static_cast<std::uint8_t>(n <= 10 ? base + n - 1 : lateBase + n - 11);
}
constexpr std::uint8_t FunctionKey(int n) { return KeyCodeOfScan(FunctionKeyScan(n, 0x3B, 0x85)); }
constexpr std::uint8_t ShiftFunctionKey(int n) { return KeyCodeOfScan(FunctionKeyScan(n, 0x54, 0x87)); }
constexpr std::uint8_t CtrlFunctionKey(int n) { return KeyCodeOfScan(FunctionKeyScan(n, 0x5E, 0x89)); }
constexpr std::uint8_t AltFunctionKey(int n) { return KeyCodeOfScan(FunctionKeyScan(n, 0x68, 0x8B)); }

inline constexpr std::uint8_t kKeyF1 = FunctionKey(1);
inline constexpr std::uint8_t kKeyF2 = FunctionKey(2);
inline constexpr std::uint8_t kKeyF3 = FunctionKey(3);
inline constexpr std::uint8_t kKeyF4 = FunctionKey(4);
inline constexpr std::uint8_t kKeyF5 = FunctionKey(5);
inline constexpr std::uint8_t kKeyF6 = FunctionKey(6);
inline constexpr std::uint8_t kKeyF7 = FunctionKey(7);
inline constexpr std::uint8_t kKeyF8 = FunctionKey(8);
inline constexpr std::uint8_t kKeyF9 = FunctionKey(9);
inline constexpr std::uint8_t kKeyF10 = FunctionKey(10);
inline constexpr std::uint8_t kKeyF11 = FunctionKey(11);
inline constexpr std::uint8_t kKeyF12 = FunctionKey(12);
inline constexpr std::uint8_t kKeyAltF10 = AltFunctionKey(10);

// --- Alt with a letter, digit or other key of the main block ----------------
// The scan codes follow the rows of the keyboard: Q-P from 10h, A-L from 1Eh,
// Z-M from 2Ch; the digit row 1-9, 0, -, = has its Alt codes at 78h-83h.
// Only for keys of these rows: any other answers 0, which is also the code of
// Alt-9 (scan 80h).
constexpr std::uint8_t AltKey(char c) {
  constexpr const char* kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM", "1234567890-="};
  constexpr std::uint8_t kRowScans[] = {0x10, 0x1E, 0x2C, 0x78};
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (int row = 0; row < 4; ++row) {
    for (int i = 0; kRows[row][i] != 0; ++i) {
      if (kRows[row][i] == c) return KeyCodeOfScan(static_cast<std::uint8_t>(kRowScans[row] + i));
    }
  }
  return 0;
}

inline constexpr std::uint8_t kKeyAltH = AltKey('H');

// The codes as the door's documents give them.
static_assert(kKeyUp == 200 && kKeyDown == 208 && kKeyLeft == 203 && kKeyRight == 205);
static_assert(kKeyHome == 199 && kKeyEnd == 207 && kKeyPgUp == 201 && kKeyPgDn == 209);
static_assert(kKeyIns == 210 && kKeyDel == 211);
static_assert(kKeyF1 == 187 && kKeyF10 == 196 && kKeyF11 == 5 && kKeyF12 == 6);
static_assert(ShiftFunctionKey(3) == 214 && ShiftFunctionKey(10) == 221);
static_assert(kKeyAltF10 == 0xF1 && kKeyAltH == 0xA3);
static_assert(AltKey('x') == 173 && AltKey('1') == 248 && AltKey('9') == 0 && AltKey('=') == 3);
