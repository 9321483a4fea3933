// Text and number helpers. Every result is cut to kMaxText (255) characters,
// so callers can store any answer in a text field without checking.
#include "platform/text/strings.h"

#include <array>
#include <chrono>

#include "platform/text/pstring.h"

namespace {

// Cuts a result to the 255-character limit of a text.
inline std::string Capped(std::string s) {
  if (s.size() > kMaxText) s.resize(kMaxText);
  return s;
}

inline std::string_view CappedView(std::string_view s) { return s.substr(0, kMaxText); }

inline bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
inline bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
inline char ToUpper(char c) { return IsLower(c) ? char(c - 32) : c; }
inline char ToLower(char c) { return IsUpper(c) ? char(c + 32) : c; }

// "@X" with at least two characters after it at position i.
inline bool CodeAt(std::string_view s, std::size_t i) {
  return i + 3 < s.size() && s[i] == '@' && s[i + 1] == 'X';
}

// Value of a hexadecimal digit, -1 for anything else.
inline int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Attribute of a colour code with hex digits at position i, or -1.
inline int CodeAttrAt(std::string_view s, std::size_t i) {
  if (!CodeAt(s, i)) return -1;
  int hi = HexDigit(s[i + 2]), lo = HexDigit(s[i + 3]);
  if (hi < 0 || lo < 0) return -1;
  return hi * 16 + lo;
}

inline std::size_t Fill(int width, std::size_t len) {
  return width > 0 && std::size_t(width) > len ? std::size_t(width) - len : 0;
}

std::string FillThen(std::size_t fill, char ch, std::string_view s) {
  fill = fill < kMaxText ? fill : kMaxText;
  std::string r(fill, ch);
  r.append(CappedView(s));
  return Capped(std::move(r));
}

std::string ThenFill(std::string_view s, std::size_t fill, char ch) {
  std::string r(CappedView(s));
  std::size_t room = kMaxText - r.size();
  r.append(fill < room ? fill : room, ch);
  return r;
}

std::string CentreBy(std::string_view s, std::size_t len, int width, char ch) {
  long w = width, l = long(len);
  long left = w / 2 - l / 2;
  if (left < 0) left = 0;
  long right = w - l - left;
  if (right < 0 || l > w) right = 0;
  std::string r = FillThen(std::size_t(left), ch, s);
  return ThenFill(r, std::size_t(right), ch);
}

}  // namespace

// ---------------------------------------------------------------- case

std::string UpperCase(std::string_view s) {
  std::string r(CappedView(s));
  for (char& c : r) c = ToUpper(c);
  return r;
}

std::string LowerCase(std::string_view s) {
  std::string r(CappedView(s));
  for (char& c : r) c = ToLower(c);
  return r;
}

// Every letter lowered; a letter at the start or after anything but a letter
// or an apostrophe raised ("o'neil mac-donald" -> "O'neil Mac-Donald").
std::string ProperCase(std::string_view s) {
  std::string r(CappedView(s));
  for (std::size_t i = 0; i < r.size(); ++i) {
    r[i] = ToLower(r[i]);
    if (!IsLower(r[i])) continue;
    if (i == 0) {
      r[i] = ToUpper(r[i]);
      continue;
    }
    char before = ToLower(r[i - 1]);
    if (!IsLower(before) && before != '\'') r[i] = ToUpper(r[i]);
  }
  return r;
}

// Consonants raised, vowels A E I O U lowered ("yesterday" -> "YeSTeRDaY").
std::string EliteCase(std::string_view s) {
  std::string r(CappedView(s));
  for (char& c : r) {
    c = ToUpper(c);
    if (c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U') c = ToLower(c);
  }
  return r;
}

// ---------------------------------------------------------------- fill, trim, pad

std::string Replicate(char ch, int n) {
  if (n <= 0) return {};
  return std::string(std::size_t(n) < kMaxText ? std::size_t(n) : kMaxText, ch);
}

std::string Spaces(int n) { return Replicate(' ', n); }

std::string_view Blanks(int n) {
  static constexpr auto kBlanks = [] {
    std::array<char, kMaxText> run{};
    run.fill(' ');
    return run;
  }();
  if (n <= 0) return {};
  return std::string_view(kBlanks.data(), std::size_t(n) < kMaxText ? std::size_t(n) : kMaxText);
}

std::string TrimRight(std::string_view s, char ch) {
  s = CappedView(s);
  while (!s.empty() && s.back() == ch) s.remove_suffix(1);
  return std::string(s);
}

std::string TrimRightBlanks(std::string_view s) { return TrimRight(s, ' '); }

std::string PadLeft(std::string_view s, int width, char ch) {
  return FillThen(Fill(width, s.size()), ch, s);
}
std::string PadLeftBlanks(std::string_view s, int width) { return PadLeft(s, width, ' '); }

std::string PadRight(std::string_view s, int width, char ch) {
  return ThenFill(s, Fill(width, s.size()), ch);
}
std::string PadRightBlanks(std::string_view s, int width) { return PadRight(s, width, ' '); }

std::string Centre(std::string_view s, int width, char ch) {
  return CentreBy(s, s.size(), width, ch);
}

// ---------------------------------------------------------------- colour-code aware

namespace {

// Which "@X" codes take no room. The door's own texts go through Write, where
// "@X" and any two characters is a code; callers' texts go through
// WriteCallerText, which takes only two hexadecimal digits (0-9, A-F) and
// shows anything else as written.
enum class CodeRule : std::uint8_t { AnyTwo, HexDigits };

constexpr int kCutCode = -1;  // an "@X" cut off by the end of the text

// Characters of the colour code at i: 4, 0 when there is none, or kCutCode.
int CodeLengthAt(std::string_view s, std::size_t i, CodeRule rule) {
  if (s[i] != '@' || i + 1 >= s.size() || s[i + 1] != 'X') return 0;
  if (rule == CodeRule::AnyTwo) return i + 3 < s.size() ? 4 : kCutCode;
  auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  return i + 3 < s.size() && hex(s[i + 2]) && hex(s[i + 3]) ? 4 : 0;
}

// Visible characters; a code cut off by the end ends the count. With
// `visibleEnd` the offset just past the last character that counts (and
// past the codes directly after it) is answered too.
std::size_t VisibleBy(std::string_view s, CodeRule rule, std::size_t* visibleEnd = nullptr) {
  std::size_t n = 0, i = 0;
  while (i < s.size()) {
    int code = CodeLengthAt(s, i, rule);
    if (code == kCutCode) break;
    if (code == 0) ++n;
    i += code ? std::size_t(code) : 1;
  }
  if (visibleEnd) *visibleEnd = i;
  return n;
}

std::string CopyVisibleBy(std::string_view s, int start, int count, CodeRule rule) {
  int visible = int(std::min<std::size_t>(VisibleBy(s, rule), 0xFFFF));
  if (start <= 0 || count <= 0 || visible < start) return {};
  int n = count < visible - start + 1 ? count : visible - start + 1;
  std::size_t i = 0;
  for (int passed = 0; passed < start - 1 && i < s.size();) {
    if (CodeLengthAt(s, i, rule) == 4) {
      i += 4;
    } else {
      ++i;
      ++passed;
    }
  }
  std::string r;
  int copied = 0;
  while (i < s.size()) {
    int code = CodeLengthAt(s, i, rule);
    if (code == 4) {
      r.append(s.substr(i, 4));
      i += 4;
      continue;
    }
    // An unfinished code at the very end is not visible: nothing more to copy.
    if (code == kCutCode || copied == n) break;
    r.push_back(s[i++]);
    ++copied;
  }
  return Capped(std::move(r));
}

// Fill, text and fill, measured by `rule`, where only characters of the text
// may form a code: a code cut off at the end of the text is dropped before a
// right fill (it takes no room, and the fill must not complete it), and a
// fill character that would join the text into a code is a blank instead.
std::string FillAroundBy(std::string_view s, std::size_t left, std::size_t right, char ch, CodeRule rule) {
  s = CappedView(s);
  std::size_t end = s.size();
  VisibleBy(s, rule, &end);
  if (right > 0) s = s.substr(0, end);
  std::string r = FillThen(left, ch, s);
  std::size_t lead = std::min(left, r.size());
  if (lead > 0 && VisibleBy(r, rule) != lead + VisibleBy(std::string_view(r).substr(lead), rule)) r[lead - 1] = ' ';
  std::size_t before = r.size();
  r = ThenFill(r, right, ch);
  if (r.size() > before &&
      VisibleBy(r, rule) != VisibleBy(std::string_view(r).substr(0, before), rule) + (r.size() - before))
    r[before] = ' ';
  return r;
}

std::string PadRightBy(std::string_view s, int width, char ch, CodeRule rule) {
  std::size_t fill = Fill(width, VisibleBy(CappedView(s), rule));
  return fill ? FillAroundBy(s, 0, fill, ch, rule) : std::string(CappedView(s));
}

std::string PadLeftBy(std::string_view s, int width, char ch, CodeRule rule) {
  return FillAroundBy(s, Fill(width, VisibleBy(CappedView(s), rule)), 0, ch, rule);
}

}  // namespace

// Characters outside colour codes; an "@X" with fewer than two characters
// after it ends the count.
std::uint16_t VisibleLength(std::string_view s) {
  std::size_t n = VisibleBy(s, CodeRule::AnyTwo);
  return std::uint16_t(n > 0xFFFF ? 0xFFFF : n);
}

// Up to count visible characters from visible position start (1-based).
// Codes before a skipped character go with it; codes after the last copied
// character come along.
std::string CopyVisible(std::string_view s, int start, int count) {
  return CopyVisibleBy(s, start, count, CodeRule::AnyTwo);
}

std::string PadRightVisible(std::string_view s, int width, char ch) {
  return PadRightBy(s, width, ch, CodeRule::AnyTwo);
}

std::string PadLeftVisible(std::string_view s, int width, char ch) {
  return PadLeftBy(s, width, ch, CodeRule::AnyTwo);
}

namespace {

std::string CentreBy(std::string_view s, int width, char ch, CodeRule rule) {
  long w = width, l = long(VisibleBy(CappedView(s), rule));
  long left = w / 2 - l / 2;
  if (left < 0) left = 0;
  long right = w - l - left;
  if (right < 0 || l > w) right = 0;
  return FillAroundBy(s, std::size_t(left), std::size_t(right), ch, rule);
}

}  // namespace

std::string CentreVisible(std::string_view s, int width, char ch) { return CentreBy(s, width, ch, CodeRule::AnyTwo); }

std::string CentreCallerText(std::string_view s, int width, char ch) {
  return CentreBy(s, width, ch, CodeRule::HexDigits);
}

std::uint16_t CallerTextWidth(std::string_view s) {
  std::size_t n = VisibleBy(s, CodeRule::HexDigits);
  return std::uint16_t(n > 0xFFFF ? 0xFFFF : n);
}

std::string CopyCallerText(std::string_view s, int start, int count) {
  return CopyVisibleBy(s, start, count, CodeRule::HexDigits);
}

std::string PadRightCallerText(std::string_view s, int width, char ch) {
  return PadRightBy(s, width, ch, CodeRule::HexDigits);
}

std::string PadLeftCallerText(std::string_view s, int width, char ch) {
  return PadLeftBy(s, width, ch, CodeRule::HexDigits);
}

// Removes every "@X" with the (up to) two characters after it.
std::string StripColourCodes(std::string_view s) {
  std::string r;
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '@' && i + 1 < s.size() && s[i + 1] == 'X') {
      i += 4;
      continue;
    }
    r.push_back(s[i++]);
  }
  return Capped(std::move(r));
}

// Drops each colour code whose attribute equals that of the code before it
// (the first is compared with 0, so a leading "@X00" goes). Only codes with two
// hexadecimal digits have an attribute; others are copied as plain text.
std::string DropRepeatedColourCodes(std::string_view s) {
  std::string r;
  int previous = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    int attr = CodeAttrAt(s, i);
    if (attr >= 0) {
      if (attr != previous) r.append(s.substr(i, 4));
      previous = attr;
      i += 4;
      continue;
    }
    r.push_back(s[i++]);
  }
  return Capped(std::move(r));
}

std::string ColourCode(std::uint8_t attr) { return "@X" + HexByte(attr); }

// Attribute of the colour code that starts s; 07h when s does not start with one.
std::uint8_t ColourValue(std::string_view s) {
  int attr = CodeAttrAt(s, 0);
  return attr < 0 ? 0x07 : std::uint8_t(attr);
}

// ---------------------------------------------------------------- search and replace

std::uint8_t PosFrom(std::string_view needle, std::string_view s, int start) {
  s = CappedView(s);
  if (start <= 0) start = 1;
  if (needle.empty() || std::size_t(start) > s.size()) return 0;
  std::size_t at = s.find(needle, std::size_t(start - 1));
  return at == std::string_view::npos ? 0 : std::uint8_t(at + 1);
}

// Replaces every match of find (left to right, no overlaps, replaced text not
// scanned again); the result is cut to maxLen (at most 255).
std::uint8_t ReplaceAll(std::string& s, int maxLen, std::string_view find, std::string_view repl) {
  if (s.empty() || find.empty()) return 0;
  std::string_view src = CappedView(s);
  std::string r;
  unsigned count = 0;
  std::size_t i = 0;
  while (i < src.size()) {
    if (src.compare(i, find.size(), find) == 0) {
      r.append(repl.substr(0, kMaxText));
      i += find.size();
      ++count;
      if (r.size() > kMaxText) r.resize(kMaxText);
    } else {
      r.push_back(src[i++]);
    }
  }
  std::size_t cap = maxLen <= 0 ? 0 : std::size_t(maxLen) < kMaxText ? std::size_t(maxLen) : kMaxText;
  if (r.size() > cap) r.resize(cap);
  s = std::move(r);
  return std::uint8_t(count > 255 ? 255 : count);
}

bool WildcardEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && a[i] != '?' && b[i] != '?') return false;
  return true;
}

// ---------------------------------------------------------------- numbers

// Number text: blanks, then "-" or "$" (base 16), then digits. Anything else,
// a trailing blank included, makes the answer 0. Wraps in 32 bits.
std::int32_t StrToIntBase(std::string_view s, int base) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  if (i == s.size()) return 0;
  bool negative = false;
  if (s[i] == '-') {
    negative = true;
    ++i;
  } else if (s[i] == '$') {
    base = 16;
    ++i;
  }
  std::uint32_t value = 0;
  for (; i < s.size(); ++i) {
    char c = ToUpper(s[i]);
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base > 10 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return 0;
    value = value * std::uint32_t(base) + std::uint32_t(digit);
  }
  if (negative) value = 0u - value;
  return std::int32_t(value);
}

std::int32_t StrToInt(std::string_view s) { return StrToIntBase(s, 10); }

// Takes the number at the start of s off it: digits, and after one "$" also
// hexadecimal letters; a second "$" ends the number.
std::int32_t CutNumber(std::string& s, int maxLen) {
  std::size_t n = 0;
  bool dollar = false;
  while (n < s.size()) {
    char c = s[n];
    if (c >= '0' && c <= '9') {
    } else if (c == '$' && !dollar) {
      dollar = true;
    } else if (dollar && HexDigit(c) >= 0) {
    } else {
      break;
    }
    ++n;
  }
  std::int32_t value = StrToInt(std::string_view(s).substr(0, n));
  s.erase(0, n);
  std::size_t cap = maxLen <= 0 ? 0 : std::size_t(maxLen) < kMaxText ? std::size_t(maxLen) : kMaxText;
  if (s.size() > cap) s.resize(cap);
  return value;
}

std::string IntToStr(std::int32_t n) { return std::to_string(n); }

// "." before every third digit from the right: -1234 -> "-1.234".
std::string IntToStrGrouped(std::int32_t n) {
  std::string digits = std::to_string(n);
  std::size_t first = digits[0] == '-' ? 1 : 0;
  std::string r = digits.substr(0, first);
  std::size_t count = digits.size() - first;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0 && (count - i) % 3 == 0) r.push_back('.');
    r.push_back(digits[first + i]);
  }
  return r;
}

std::string HexByte(std::uint8_t b) {
  static const char kDigits[] = "0123456789ABCDEF";
  return {kDigits[b >> 4], kDigits[b & 15]};
}

std::int32_t MaxInt32(std::int32_t a, std::int32_t b) { return a > b ? a : b; }
std::int32_t MinInt32(std::int32_t a, std::int32_t b) { return a < b ? a : b; }

// ---------------------------------------------------------------- tokens

namespace {

std::string gTokenText;

inline bool IsDelimiter(char c) { return c == ',' || c == '=' || c == ' ' || c == '\t'; }

void SkipDelimiters() {
  std::size_t i = 0;
  while (i < gTokenText.size() && IsDelimiter(gTokenText[i])) ++i;
  gTokenText.erase(0, i);
}

}  // namespace

void SetTokenText(std::string_view s) { gTokenText.assign(CappedView(s)); }

// True when only delimiters remain, or the rest is a ";" comment.
bool AtTokenEnd() {
  SkipDelimiters();
  return gTokenText.empty() || gTokenText[0] == ';';
}

// A token runs to the next delimiter, which stays in the token text. A token
// starting with "'" is quoted: it runs to the next single "'", "''" standing
// for one "'", and the quotes are not part of it.
std::string NextToken() {
  SkipDelimiters();
  std::string token;
  std::size_t i = 0;
  const std::string& t = gTokenText;
  if (i < t.size() && t[i] == '\'') {
    ++i;
    while (i < t.size()) {
      if (t[i] == '\'') {
        if (i + 1 < t.size() && t[i + 1] == '\'') {
          token.push_back('\'');
          i += 2;
          continue;
        }
        ++i;  // the closing quote
        break;
      }
      token.push_back(t[i++]);
    }
  } else {
    while (i < t.size() && !IsDelimiter(t[i])) token.push_back(t[i++]);
  }
  gTokenText.erase(0, i);
  return token;
}

std::string NextTokenUpper() { return UpperCase(NextToken()); }

// ---------------------------------------------------------------- checks and chance

// Reflected CRC-32 (polynomial EDB88320h), register starting at FFFFFFFFh and
// no final inversion: "" -> FFFFFFFFh, "abc" -> CADBBE3Dh.
std::uint32_t Crc32(std::string_view s) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t reg = 0xFFFFFFFFu;
  for (unsigned char c : s) reg = (reg >> 8) ^ table[(reg ^ c) & 0xFF];
  return reg;
}

// The PC read its interval timer here; this host takes 16 bits from a
// generator seeded by the clock and adds them to the running total.
std::uint16_t RandomWord() {
  static std::uint16_t total = 0;
  static std::uint64_t state = 0;
  if (state == 0) {
    state = std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
            std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count()) ^
            0x9E3779B97F4A7C15ull;
    if (state == 0) state = 1;
  }
  state ^= state << 13;  // xorshift64
  state ^= state >> 7;
  state ^= state << 17;
  total = std::uint16_t(total + std::uint16_t(state >> 24));
  return total;
}

bool BitIsSet(const std::uint8_t* bits, unsigned index) {
  return bits != nullptr && ((bits[index / 8] >> (index % 8)) & 1) != 0;
}

// ---------------------------------------------------------------- application texts

std::string ApplicationVersion;
std::string ApplicationTitle;
std::string ApplicationNotice;

std::string VersionText() { return Capped(ApplicationVersion.substr(0, 21)); }
std::string TitleText() { return Capped(ApplicationTitle.substr(0, 51) + VersionText()); }
std::string NoticeText() { return Capped(TitleText() + ApplicationNotice.substr(0, 81)); }
