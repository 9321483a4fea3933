// Formatting of macro values: numbers, width, letter case, padding and
// alignment with fill colours; and writing a text at a recorded field.
#include "kernel/macro_format.h"

#include <string>
#include <vector>

#include "kernel/macros.h"
#include "kernel/output.h"
#include "platform/text/strings.h"

namespace {

// Colour codes are "@X" and two characters; an "@X" with fewer than two
// characters after it ends the visible text (the visible-length rule).
bool ColourCodeAt(std::string_view s, std::size_t i) {
  return i + 1 < s.size() && s[i] == '@' && s[i + 1] == 'X';
}

std::string CaseOf(std::string_view visible, std::uint8_t mode) {
  switch (mode) {
    case 1: return UpperCase(visible);
    case 2: return LowerCase(visible);
    case 3: return ProperCase(visible);
    case 4: return EliteCase(visible);
    default: return std::string(visible);
  }
}

}  // namespace

std::string ApplyCaseMode(std::string_view text, std::uint8_t mode) {
  std::string result(text);
  if (mode < 1 || mode > 4) return result;
  // Change the visible characters as one text (name case looks at the
  // character before each letter), then put them back between the codes.
  std::string visible;
  std::vector<std::size_t> at;  // where each visible character stands in the text
  for (std::size_t i = 0; i < text.size();) {
    if (ColourCodeAt(text, i)) {
      if (i + 3 >= text.size()) break;
      i += 4;
      continue;
    }
    visible += text[i];
    at.push_back(i);
    ++i;
  }
  std::string changed = CaseOf(visible, mode);
  for (std::size_t k = 0; k < at.size() && k < changed.size(); ++k) result[at[k]] = changed[k];
  return result;
}

void FormatMacroValue() {
  CodeWorkArea& c = Session.Code;
  if (c.MacroValue != kNoMacroValue) {
    std::uint32_t bits = static_cast<std::uint32_t>(c.MacroValue);
    if (c.Kilo) bits >>= 10;  // a logical shift of the 32 bits
    std::int32_t value = static_cast<std::int32_t>(bits);
    c.MacroText = c.Thousands ? IntToStrGrouped(value) : IntToStr(value);
  }
  // A caller's value is measured as the caller-text writer shows it (only
  // well-formed "@X" codes take no room), the sysop's own texts by the
  // visible-length rule.
  const bool caller = c.CallerValue != 0;
  auto width = [caller](std::string_view t) { return caller ? CallerTextWidth(t) : VisibleLength(t); };
  auto padLeft = [caller](std::string_view t, int w, char ch) {
    return caller ? PadLeftCallerText(t, w, ch) : PadLeftVisible(t, w, ch);
  };
  auto padRight = [caller](std::string_view t, int w, char ch) {
    return caller ? PadRightCallerText(t, w, ch) : PadRightVisible(t, w, ch);
  };
  std::string text = c.MacroText.str();
  if (c.FieldWidth == 0) {
    std::uint16_t visible = width(text);
    c.FieldWidth = static_cast<std::uint8_t>(visible > 255 ? 255 : visible);
  }
  text = caller ? CopyCallerText(text, 1, c.FieldWidth) : CopyVisible(text, 1, c.FieldWidth);
  text = ApplyCaseMode(text, c.CaseMode);

  if (width(text) < c.FieldWidth) {
    const std::string fill = ColourCode(c.FillColour);
    const std::string current = ColourCode(Session.CurrentColour);
    const char pad = static_cast<char>(c.PadChar);
    switch (c.Align) {
      case 1:  // right: the padding in the fill colour, the text in the current one
        text = fill + padLeft(current + text, c.FieldWidth, pad);
        break;
      case 2: {  // centre, an odd pad to the right; what follows stays in the fill colour
        const int left = (c.FieldWidth - width(text)) / 2;
        const std::string centred = padLeft(current + text + fill, width(text) + left, pad);
        text = fill + padRight(centred, c.FieldWidth, pad);
        break;
      }
      default:  // left
        text = padRight(text + fill, c.FieldWidth, pad) + current;
        break;
    }
  }
  c.MacroText = DropRepeatedColourCodes(text);
}

void WriteFormatted(const PositionRecord& record, std::string_view text) {
  if (record.Column == 0) return;
  CodeWorkArea saved = Session.Code;
  RestoreCursor(record);
  CodeWorkArea& c = Session.Code;
  c.FieldWidth = record.Format[0];
  c.FieldSecond = record.Format[1];
  c.FillColour = record.Format[2];
  c.PadChar = record.Format[3];
  c.Align = record.Format[4];
  c.CaseMode = record.Format[5];
  c.Thousands = record.Format[6];
  c.Kilo = record.Format[7];
  c.MacroValue = kNoMacroValue;
  c.MacroText = text;
  c.CallerValue = 1;
  FormatMacroValue();
  // Recorded fields are filled with what callers and other nodes wrote
  // (names, activities, messages).
  WriteMacroValue(c.MacroText.str(), true);
  Session.Code = saved;
}

// Both kinds keep their colour codes (the formatting's own fill and restore
// codes among them); a control byte in a caller's name or activity text is
// shown, not sent to act on a terminal.
void WriteMacroValue(std::string_view text, bool fromCaller) {
  if (fromCaller) {
    WriteCallerText(text, true);
  } else {
    WriteColoured(text);
  }
}

void SetCallerValue(std::string_view text) {
  Session.Code.MacroText = text;
  Session.Code.CallerValue = 1;
}
