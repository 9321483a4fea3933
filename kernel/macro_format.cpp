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
  // Values are shown as callers' texts (WriteMacroValue), so they are
  // measured the same way.
  std::string text = c.MacroText.str();
  if (c.FieldWidth == 0) {
    std::uint16_t visible = CallerTextWidth(text);
    c.FieldWidth = static_cast<std::uint8_t>(visible > 255 ? 255 : visible);
  }
  text = CopyCallerText(text, 1, c.FieldWidth);
  text = ApplyCaseMode(text, c.CaseMode);

  if (CallerTextWidth(text) < c.FieldWidth) {
    const std::string fill = ColourCode(c.FillColour);
    const std::string current = ColourCode(Session.CurrentColour);
    const char pad = static_cast<char>(c.PadChar);
    switch (c.Align) {
      case 1:  // right: the padding in the fill colour, the text in the current one
        text = fill + PadLeftCallerText(current + text, c.FieldWidth, pad);
        break;
      case 2: {  // centre, an odd pad to the right; what follows stays in the fill colour
        const int left = (c.FieldWidth - CallerTextWidth(text)) / 2;
        const std::string centred = PadLeftCallerText(current + text + fill, CallerTextWidth(text) + left, pad);
        text = fill + PadRightCallerText(centred, c.FieldWidth, pad);
        break;
      }
      default:  // left
        text = PadRightCallerText(text + fill, c.FieldWidth, pad) + current;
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
  FormatMacroValue();
  WriteMacroValue(c.MacroText.str());
  Session.Code = saved;
}

// Values are written like callers' texts: their colour codes act (the
// formatting's own fill and restore codes among them), while a control byte
// in a name or an activity text is shown, not sent to act on a terminal.
void WriteMacroValue(std::string_view text) { WriteCallerText(text, true); }
