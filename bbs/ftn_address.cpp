/*
 * Turns address text into four numbers and back into text. The parser moves one cursor from left
 * to right through small helpers that step over what they accept, and it assigns the result at the
 * very end, so a failed parse leaves the caller's address as it was. A domain is checked and then
 * dropped, so it does not come back when the address is printed.
 */
#include "bbs/ftn_address.h"

namespace {

// Reads decimal digits at `at` into `value` (at most 65535); false when there
// are none or too many.
bool TakeNumber(std::string_view s, std::size_t& at, std::uint16_t& value) {
  std::uint32_t v = 0;
  std::size_t start = at;
  while (at < s.size() && s[at] >= '0' && s[at] <= '9') {
    v = v * 10 + std::uint32_t(s[at] - '0');
    // Tested after each digit, so v is at most 65535 before the multiplication and 655359 after
    // it, which cannot wrap 32 bits.
    if (v > 0xFFFF) return false;
    ++at;
  }
  value = static_cast<std::uint16_t>(v);
  return at > start;
}

bool TakeChar(std::string_view s, std::size_t& at, char c) {
  if (at >= s.size() || s[at] != c) return false;
  ++at;
  return true;
}

}  // namespace

bool ParseFtnAddress(std::string_view text, FtnAddress& out) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::size_t at = 0;
  FtnAddress a;
  if (!TakeNumber(text, at, a.Zone) || !TakeChar(text, at, ':') || !TakeNumber(text, at, a.Net) ||
      !TakeChar(text, at, '/') || !TakeNumber(text, at, a.Node))
    return false;
  // A dot must be followed by a number, so "21:1/100." fails; without a dot Point stays 0.
  if (TakeChar(text, at, '.') && !TakeNumber(text, at, a.Point)) return false;
  if (at < text.size() && text[at] == '@') {
    // A domain: a name of letters, digits and a few signs, nothing after it.
    for (std::size_t i = at + 1; i < text.size(); ++i) {
      char c = text[i];
      bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                c == '_' || c == '.';
      if (!ok) return false;
    }
    if (at + 1 == text.size()) return false;
    at = text.size();
  }
  // Leftover text fails here: "21:1/100 x" stops at position 8 of 10.
  if (at != text.size() || a.Zone == 0) return false;
  out = a;
  return true;
}

std::string FtnAddressText(const FtnAddress& a) {
  std::string s = std::to_string(a.Zone) + ":" + std::to_string(a.Net) + "/" + std::to_string(a.Node);
  if (a.Point != 0) s += "." + std::to_string(a.Point);
  return s;
}

bool SameFtnAddress(const FtnAddress& a, const FtnAddress& b) {
  return a.Zone == b.Zone && a.Net == b.Net && a.Node == b.Node && a.Point == b.Point;
}
