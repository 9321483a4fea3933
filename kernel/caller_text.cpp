// Text that came from a caller is shown, never obeyed: only its "@X" colour
// codes may act, and every other byte is written as a printable character.
// A byte that would act on a terminal (below 32, and 127; in AVATAR mode that
// covers 12, 22 and 25 too) is shown by a stand-in, one column wide, so the
// text keeps the width it was measured with. A colour code that is not
// allowed is dropped, as the liner expects; "@X" without two hexadecimal
// digits is not a colour code and is shown as written.
#include "kernel/output.h"
#include "kernel/output_internal.h"

namespace {

bool HexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

}  // namespace

void WriteCallerText(std::string_view s, bool allowColours) {
  char buf[256];
  std::size_t len = 0;
  auto flush = [&] {
    if (len) WritePlain(std::string_view(buf, len));
    len = 0;
  };
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '@' && i + 3 < s.size() && s[i + 1] == 'X' && HexDigit(s[i + 2]) && HexDigit(s[i + 3])) {
      if (allowColours) {
        flush();
        SetColour(ColourOfCode(s.substr(i, 4)));
      }
      i += 3;
      continue;
    }
    std::uint8_t b = std::uint8_t(c);
    buf[len++] = (b < 32 || b == 127) ? kControlStandIn : c;
    if (len == sizeof buf) flush();
  }
  flush();
}
