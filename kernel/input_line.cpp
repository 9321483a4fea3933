// The line editor used for every input field: the text is edited in place in
// a field of `width` columns at (column, row); the cursor position p runs from
// 1 to one beyond the text. The field is drawn in `colour`, what is left of it
// in fill characters of `fillColour`.
#include <string>

#include "kernel/input.h"
#include "kernel/output.h"
#include "kernel/session.h"
#include "platform/console/key_codes.h"

namespace {

struct LineField {
  std::string text;           // the working text
  std::uint8_t column, row, width, colour, fillColour;
  char fillChar;
  std::uint16_t drawnLength;  // columns the last full drawing covered
};

bool InCharacterClass(std::uint8_t ch, std::uint8_t mode) {
  switch (mode) {
    case 1: return ch >= 32 && ch <= 127;
    case 2: return ch == ' ' || ch == '(' || ch == ')' || ch == '-' || (ch >= '0' && ch <= '9');
    case 3: return ch == 'N' || ch == 'Y' || ch == 'n' || ch == 'y';
    case 4: return false;
    default: return ch >= 32;  // mode 0, and any mode above 4
  }
}

std::uint8_t UpperCaseChar(std::uint8_t ch) { return (ch >= 'a' && ch <= 'z') ? ch - 32 : ch; }
bool IsLetter(std::uint8_t ch) { return ch >= 'A' && ch <= 'Z'; }

// Typed text is shown character for character, so that every character
// takes the column the editor counts for it: no code in it acts, and a byte
// that would act on a terminal shows as "?".
std::string AsTyped(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b < 32 || b == 127) c = '?';
  }
  return shown;
}

// Shows the field from position p on. A full drawing also puts fill
// characters where a longer text was drawn before.
void DrawField(LineField& f, unsigned p, bool full) {
  if (f.text.size() > f.width) f.text.resize(f.width);
  std::string shown;
  if (p <= f.text.size()) shown = f.text.substr(p - 1);
  GotoXYColour(static_cast<std::uint8_t>(f.column + p - 1), f.row, f.colour);
  if (Session.MaskChar) {
    WritePlain(std::string(shown.size(), static_cast<char>(Session.MaskChar)));
  } else {
    WritePlain(AsTyped(shown));
  }
  if (full) {
    SetColour(f.fillColour);
    if (f.drawnLength > f.text.size()) WritePlain(std::string(f.drawnLength - f.text.size(), f.fillChar));
  }
  f.drawnLength = static_cast<std::uint16_t>(f.text.size());
}

}  // namespace

std::uint8_t InputLine(std::string& text, std::uint8_t maxLength, std::uint8_t column, std::uint8_t row,
                       std::uint8_t width, std::uint8_t colour, std::uint8_t fillColour,
                       std::uint8_t fillChar, std::uint8_t mode) {
  LineField f{text.substr(0, 255), column, row, width, colour, fillColour, static_cast<char>(fillChar), 0};
  if (fillChar == 0) {
    f.fillChar = ' ';
  } else {
    f.drawnLength = width;
  }
  const std::uint8_t suppressOnEntry = Session.SuppressWaitHook;
  bool firstKey = true;
  bool insert = true;
  unsigned p = 1;
  DrawField(f, 1, true);

  std::uint8_t result = 0;
  for (;;) {
    GotoXY(static_cast<std::uint8_t>(column + p - 1), row);
    Session.SuppressWaitHook = suppressOnEntry;
    const std::uint8_t key = ReadKey();
    if (Session.ExitKeys.view().find(static_cast<char>(key)) != std::string_view::npos) {
      result = key;
      break;
    }
    bool done = false;
    switch (key) {
      case 13: result = 13; done = true; break;
      case kKeyHome: p = 1; break;
      case kKeyLeft: if (p > 1) --p; break;
      case kKeyRight: if (p <= f.text.size()) ++p; break;
      case kKeyEnd: p = static_cast<unsigned>(f.text.size()) + 1; break;
      case kKeyIns: insert = !insert; break;
      case 25:                                                // Ctrl-Y: empty the field
        f.text.clear();
        p = 1;
        DrawField(f, p, true);
        break;
      case 11:
      case 27: result = 27; done = true; break;
      default:
        if (key == kKeyDel || (key == 8 && p > 1)) {  // BS
          if (key == 8) --p;
          if (p <= f.text.size()) f.text.erase(p - 1, 1);
          DrawField(f, p, true);
        } else if (InCharacterClass(key, mode)) {
          if (firstKey) {  // typing over an offered default replaces it
            f.text.clear();
            p = 1;
          }
          std::uint8_t ch = key;
          if (Session.ForceUpper || p == 1 ||
              (Session.CapitaliseWords && !IsLetter(UpperCaseChar(static_cast<std::uint8_t>(f.text[p - 2]))))) {
            ch = UpperCaseChar(ch);
          }
          if (!insert && p <= f.text.size()) {
            f.text[p - 1] = static_cast<char>(ch);
            DrawField(f, p, false);
          } else {
            f.text.insert(f.text.begin() + (p - 1), static_cast<char>(ch));
            if (f.text.size() > 255) f.text.resize(255);
            DrawField(f, p, true);
          }
          ++p;
        }
        break;
    }
    if (done) break;
    firstKey = false;
    if (p > width && p > 1) --p;
  }

  text = f.text.substr(0, maxLength);
  Session.CapitaliseWords = 0;
  Session.ForceUpper = 0;
  Session.MaskChar = 0;
  return result;
}
