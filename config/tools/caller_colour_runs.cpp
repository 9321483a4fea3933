/*
 * Walks a caller's text once, turning "@X" codes into a current attribute and appending every
 * other byte to a run of that colour. CallerPlainText reuses the walk and drops the attributes,
 * while CallerTypedText bypasses it and so keeps the codes. Both leave the text in code page 437;
 * Cp437AsUtf8 is the separate last step.
 */
#include "config/tools/caller_colour_runs.h"

#include "kernel/output.h"
#include "platform/console/cp437_utf8.h"

namespace {

// The output engine's stand-in for a byte that would act on a terminal.
constexpr char kStandIn = '?';

bool UpperHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// Whether an "@X" colour code begins at `at`: the door takes only upper-case
// hexadecimal digits, so "@x0f" or "@X0g" stays text.
bool CodeAt(std::string_view s, std::size_t at) {
  // A code needs four bytes, so "@X1" at the end of a text stays text.
  return s[at] == '@' && at + 3 < s.size() && s[at + 1] == 'X' && UpperHexDigit(s[at + 2]) &&
         UpperHexDigit(s[at + 3]);
}

char Shown(char c) {
  auto b = static_cast<std::uint8_t>(c);
  return b < 32 || b == 127 ? kStandIn : c;
}

}  // namespace

std::vector<ColourRun> CallerColourRuns(std::string_view text, std::uint8_t startAttr) {
  std::vector<ColourRun> runs;
  std::uint8_t attr = startAttr;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (CodeAt(text, i)) {
      attr = ColourOfCode(text.substr(i, 4));
      // Together with the loop's own step this passes all four bytes.
      i += 3;
      continue;
    }
    // A run opens only when a character arrives, so "@X01@X02A" gives one run, in colour 02.
    if (runs.empty() || runs.back().Attr != attr) runs.push_back(ColourRun{attr, {}});
    runs.back().Text += Shown(text[i]);
  }
  return runs;
}

std::string CallerPlainText(std::string_view text) {
  std::string plain;
  for (const ColourRun& r : CallerColourRuns(text, 7)) plain += r.Text;
  return plain;
}

std::string CallerTypedText(std::string_view text) {
  std::string typed;
  for (char c : text) typed += Shown(c);
  return typed;
}

std::string Cp437AsUtf8(std::string_view cp437) {
  std::string out(cp437.size() * kUtf8PerCp437, '\0');
  // The buffer is sized for the longest possible result, then cut to the length actually written.
  out.resize(Cp437ToUtf8(cp437, out.data()));
  return out;
}

std::string_view PcColourHex(std::uint8_t colour) {
  static constexpr std::string_view kPalette[16] = {
      "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
      "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF",
  };
  return kPalette[colour & 15];
}
