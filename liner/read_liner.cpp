#include "liner/read_liner.h"

#include "kernel/input.h"
#include "kernel/output.h"
#include "liner/info_screens.h"

std::string LinerInput;

namespace {

constexpr char kDot = '\xFA';  // middle dot of code page 437
constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kEnter = 13;

}  // namespace

int ReadLiner(std::uint8_t x, std::uint8_t y, int m) {
  GotoXY(x, y);
  SetColour(15);
  Write(std::string(static_cast<std::size_t>(m > 0 ? m : 0), kDot));
  SetColour(7);
  GotoXY(x, y);
  int p = 1;
  for (;;) {
    if (LinerInput == kGreetingsPhrase) {
      LinerInput.clear();
      GreetingsScreen();
      return 0;
    }
    std::uint8_t key = ReadKey();
    if (key == kEsc) {
      LinerInput.clear();
      return 0;
    }
    if (key == kBackspace) {
      if (p > 1) {
        --p;
        GotoXY(static_cast<std::uint8_t>(x + p - 1), y);
        SetColour(15);
        Write(std::string(1, kDot));
        SetColour(7);
        GotoXY(static_cast<std::uint8_t>(x + p - 1), y);
        if (!LinerInput.empty()) LinerInput.pop_back();
      }
      continue;
    }
    if (key == kEnter) return p;
    if (p <= m && p < 48) {
      // The line is stored as typed, but echoed as a caller's text: a control
      // byte or the start of a code shows as a character and acts on nothing.
      GotoXY(static_cast<std::uint8_t>(x + p - 1), y);
      char ch = static_cast<char>(key);
      WriteCallerText(std::string_view(&ch, 1), false);
      LinerInput.push_back(ch);
      ++p;
    }
  }
}
