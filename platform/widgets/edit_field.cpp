/*
 * Edits a text in place, one key at a time. Each pass of the loop in EditField brings cursor and
 * length back into range, draws the field, reads a key and applies it, so a key branch may leave
 * the text one character too long for the next pass to cut. Enter and Escape leave the loop, and
 * the earlier cursor shape is set again. EditNumber runs the same editor on a number's decimal
 * text.
 */
#include "platform/widgets/edit_field.h"

#include <algorithm>

#include "platform/console/key_codes.h"
#include "platform/console/keyboard.h"
#include "platform/console/local_screen.h"
#include "platform/text/strings.h"
#include "platform/widgets/screen_helpers.h"

namespace {

constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEscape = 27;
constexpr std::uint8_t kCtrlY = 25;

bool Accepted(std::uint8_t ch, std::uint8_t mode) {
  switch (mode) {
    case kEditPrintable: return ch >= 0x20;
    case kEditAscii: return ch >= 0x20 && ch <= 0x7F;
    case kEditNumber: return ch == ' ' || ch == '-' || (ch >= '0' && ch <= '9');
    default: return true;
  }
}

// The index of the first character the field shows.
std::size_t FirstVisible(const std::string& text, std::size_t index, std::uint8_t maxLen, std::uint8_t width) {
  if (text.size() < width) return 0;
  // A step of at least 1 keeps the loop moving when width is 1. With width 5 and index 6, first
  // goes from 0 to 2 and the cursor lands in column 4 of the field, counted from 0.
  std::size_t first = 0, step = std::max(1, width / 2);
  while (index - first >= width) first += step;
  if (text.size() - first < width) {
    // The end of the text, with room for the cursor after it unless the text is full.
    std::size_t shown = text.size() >= maxLen ? width : width - 1u;
    first = text.size() - shown;
  }
  // A text longer than the field but not full would put the cursor of index 0
  // before the field; the field starts at the cursor then.
  return std::min(first, index);
}

void Show(const std::string& text, std::size_t index, std::uint8_t maxLen, std::uint8_t col, std::uint8_t row,
          std::uint8_t width, std::uint8_t attr, std::uint8_t fillAttr, std::uint8_t fillChar) {
  std::size_t first = FirstVisible(text, index, maxLen, width);
  std::string shown = text.substr(first, width);
  LocalWriteAt(col, row, shown, attr);
  if (shown.size() < width)
    LocalWriteAt(std::uint8_t(col + shown.size()), row, std::string(width - shown.size(), char(fillChar)), fillAttr);
  LocalGotoXY(std::uint8_t(col + index - first), row);
}

}  // namespace

void EditField(std::string& text, std::uint8_t maxLen, std::uint8_t col, std::uint8_t row, std::uint8_t width,
               std::uint8_t attr, std::uint8_t fillAttr, std::uint8_t fillChar, std::uint8_t mode) {
  // With width 0 the scrolling loop in FirstVisible would never end.
  if (width == 0) width = 1;
  // Taken before the cut to maxLen, so Escape brings back a longer text whole.
  const std::string old = text;
  const std::uint16_t oldShape = LocalCursorShape();
  LocalSetCursorShape(kCursorInsert);
  std::size_t index = 0;
  bool insert = true, firstKey = true;
  for (;;) {
    // In a full text the cursor stays on the last character. With maxLen 5, a 6 typed at the end
    // of "12345" goes in at index 4, giving "123465", which the next pass cuts to "12346".
    if (maxLen > 0 && index >= maxLen) index = maxLen - 1u;
    if (text.size() > maxLen) text.resize(maxLen);
    Show(text, index, maxLen, col, row, width, attr, fillAttr, fillChar);
    std::uint8_t key = LocalReadKey();
    // The flag belongs to the key just read and decides whether its value is a key code or a
    // character.
    if (ExtendedKeyFlag) {
      bool deleted = false;
      switch (key) {
        case kKeyLeft: if (index > 0) --index; break;
        case kKeyRight: if (index < text.size()) ++index; break;
        case kKeyHome: index = 0; break;
        case kKeyEnd: index = text.size(); break;
        case kKeyIns:
          insert = !insert;
          LocalSetCursorShape(insert ? kCursorInsert : kCursorOverwrite);
          break;
        case kKeyDel:
          if (index < text.size()) {
            text.erase(index, 1);
            deleted = true;
          }
          break;
        default: break;
      }
      if (!deleted) firstKey = false;
      continue;
    }
    if (key == kEscape) {
      text = old;
      break;
    }
    if (key == kEnter) break;
    if (key == kBackspace) {
      if (index > 0) text.erase(--index, 1);
      continue;
    }
    if (key == kCtrlY) {
      text.clear();
      index = 0;
      continue;
    }
    // A refused character leaves firstKey set, so it does not wipe the old text.
    if (!Accepted(key, mode)) continue;
    if (firstKey) {
      text.assign(1, char(key));
      index = 1;
      firstKey = false;
      continue;
    }
    if (index >= text.size() || insert)
      text.insert(index, 1, char(key));
    else
      text[index] = char(key);
    if (index < maxLen) ++index;
  }
  LocalSetCursorShape(oldShape);
}

// Escape gives value back even if its digits exceed maxLen; Enter does not: 1234 with maxLen 3
// then reads as 123.
std::int32_t EditNumber(std::int32_t value, std::uint8_t maxLen, std::uint8_t col, std::uint8_t row,
                        std::uint8_t width, std::uint8_t attr, std::uint8_t fillAttr, std::uint8_t fillChar) {
  std::string text = IntToStr(value);
  EditField(text, maxLen, col, row, width, attr, fillAttr, fillChar, kEditNumber);
  return StrToInt(text);
}
