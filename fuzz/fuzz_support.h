// Shared by the fuzz targets: a door session whose caller's line is kept in
// memory (what is sent, and keys from the fuzz input followed by endless
// Enters, so no editor waits for ever), the value macros of a test caller,
// and the checks every target makes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "kernel/input.h"
#include "kernel/macro_registry.h"
#include "kernel/macros.h"
#include "kernel/output.h"
#include "kernel/session.h"
#include "platform/comm/comm_table.h"
#include "platform/console/local_screen.h"

namespace fuzz {

inline std::string Sent;        // everything sent to the caller
inline std::string_view Keys;   // the caller's keys still to come
inline std::size_t KeysAt = 0;

[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
  std::abort();
}

inline const CommRoutines& Line() {
  static const CommRoutines table = [] {
    CommRoutines t = NoCommRoutines;
    t.CarrierDetect = [] { return true; };
    t.SendChar = [](std::uint8_t ch) { Sent += static_cast<char>(ch); };
    t.SendString = [](std::string_view s) { Sent += s; };
    t.CharAvailable = [] { return true; };
    t.ReceiveChar = []() -> std::uint8_t {
      return KeysAt < Keys.size() ? static_cast<std::uint8_t>(Keys[KeysAt++]) : 13;
    };
    t.ExchangeSetting = [](std::uint8_t v) { return v; };
    t.OpenPort = [](std::uint8_t, std::uint32_t) { return true; };
    return t;
  }();
  return table;
}

// Value macros only: the kernel's action macros wait for keys or time.
inline void CallerMacro(std::uint16_t index) {
  switch (index) {
    case 1: SetCallerValue("@XZZ B\x07o\x1b[2Jb@X1F!"); break;  // a hostile caller's name
    case 2: Session.Code.MacroValue = 1234567; break;
    case 3: Session.Code.MacroText = "@X4Esysop@X07 text"; break;
    default: break;
  }
}

// A fresh remote session at 1,1 in colour 7 on a blank screen.
inline void NewSession(bool avatar) {
  static bool registered = false;
  if (!registered) {
    MacrosInit();
    ClearMacroRegistry();
    RegisterMacros(1, CallerMacro, "USER,NUM,TEXT");
    registered = true;
  }
  Session = DoorSession{};
  Hooks = EventHooks{};
  Session.LocalMode = 0;
  Session.OutputTargets = 3;
  Session.AvatarMode = avatar ? 1 : 0;
  Session.HaltOnCarrierLoss = 0;
  InstallCommRoutines(Line());
  LocalFillScreen(' ', 7);
  GotoXYColour(1, 1, 7);
  ClearPushedBackKeys();
  Sent.clear();
  Keys = {};
  KeysAt = 0;
}

inline void CheckCursor() {
  if (Session.CursorX < 1 || Session.CursorX > 80) Fail("cursor column outside the screen");
  if (Session.CursorY < 1 || Session.CursorY > Session.ScreenRows) Fail("cursor row outside the screen");
}

// What the engine sends for a caller's text is printable characters and the
// engine's own codes only: ANSI "ESC [ params letter", CR, LF, BS, or in
// AVATAR mode its colour, position, repeat and clear-screen codes (a caller's
// own FF is caught in ANSI mode). Any other byte below 32 (or 127) would act
// on the caller's terminal.
inline void CheckNoControlBytes(std::string_view s, bool avatar) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    std::uint8_t b = static_cast<std::uint8_t>(s[i]);
    if (b == 27 && i + 1 < s.size() && s[i + 1] == '[') {
      std::size_t j = i + 2;
      while (j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == ';')) ++j;
      if (j == s.size() || !((s[j] >= 'A' && s[j] <= 'Z') || (s[j] >= 'a' && s[j] <= 'z'))) Fail("a cut escape code");
      i = j;
      continue;
    }
    if (avatar && b == 22 && i + 1 < s.size()) {
      std::uint8_t cmd = static_cast<std::uint8_t>(s[i + 1]);
      i += cmd == 1 ? 2 : cmd == 8 ? 3 : 1;
      continue;
    }
    if (avatar && b == 25 && i + 2 < s.size()) {
      std::uint8_t ch = static_cast<std::uint8_t>(s[i + 1]);
      if (ch < 32 || ch == 127) Fail("a control byte repeated");
      i += 2;
      continue;
    }
    if (b == 13 || b == 10 || b == 8 || (avatar && b == 12)) continue;
    if (b < 32 || b == 127) {
      for (std::size_t k = i < 12 ? 0 : i - 12; k < s.size() && k < i + 4; ++k)
        std::fprintf(stderr, "%s%02x", k == i ? " >" : " ", static_cast<unsigned char>(s[k]));
      std::fprintf(stderr, "\n");
      Fail("a control byte reached the caller");
    }
  }
}

}  // namespace fuzz
