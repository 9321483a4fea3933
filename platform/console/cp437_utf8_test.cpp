/*
 * Checks both directions of the UTF-8 conversion. The encoder is compared with the C library's
 * converter, or with the glyph table where the two differ by design, first one character at a time
 * and then on all 256 joined. The decoder is fed good and broken sequences through one reader per
 * case, and the code points that come out are compared in order.
 */
#include "platform/console/cp437_utf8.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "platform/console/cp437_glyphs.h"

namespace {

std::string ToUtf8(std::string_view cp437) {
  // Sized for the longest possible result, then cut to the length actually written.
  std::string out(cp437.size() * kUtf8PerCp437, '\0');
  out.resize(Cp437ToUtf8(cp437, out.data()));
  return out;
}

// The C library's IBM437 converter judges 20h-7Eh and 80h-FFh; the control
// range and 7Fh show the PC glyphs of the mirror's table.
TEST(Cp437ToUtf8, EveryCharacterAsItsGlyph) {
  iconv_t cd = iconv_open("UTF-8", "IBM437");
  if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no IBM437 converter";
  std::string all;
  std::string expected;
  for (int b = 0; b < 256; ++b) {
    char in = static_cast<char>(b);
    std::string want;
    // For these bytes the converter would give control codes rather than the PC's symbols, so the
    // expected text comes from the glyph table.
    if (b < 0x20 || b == 0x7F) {
      char buf[4];
      want.assign(buf, EncodeUtf8(Cp437ToUnicode(static_cast<std::uint8_t>(b)), buf));
    } else {
      char out[8] = {};
      char* ip = &in;
      char* op = out;
      std::size_t il = 1, ol = sizeof out;
      ASSERT_NE(iconv(cd, &ip, &il, &op, &ol), static_cast<std::size_t>(-1)) << b;
      // iconv has moved op past the last byte it wrote, so out to op is exactly the converted
      // character.
      want.assign(out, op);
    }
    EXPECT_EQ(ToUtf8(std::string_view(&in, 1)), want) << "byte " << b;
    all += in;
    expected += want;
  }
  iconv_close(cd);
  // The joined run mixes forms of one, two and three bytes, so a wrong advance after any of them
  // would shift the rest.
  EXPECT_EQ(ToUtf8(all), expected);
  // The explicit length keeps the final NUL, which shows as a blank.
  EXPECT_EQ(ToUtf8(std::string_view("\x01\x7f\x00", 3)), "\u263A\u2302 ");
  EXPECT_EQ(ToUtf8("\xc9\xcd\xbb \x82\x9c"), "\u2554\u2550\u2557 \u00E9\u00A3");
}

// Every character the reader completes, in order.
std::vector<std::uint32_t> Read(std::string_view bytes) {
  Utf8Reader r;
  std::vector<std::uint32_t> got;
  for (char c : bytes) {
    std::uint32_t cp = 0;
    if (Utf8Take(r, static_cast<std::uint8_t>(c), cp)) got.push_back(cp);
  }
  return got;
}

TEST(Utf8Reader, WellFormedAndMalformed) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::uint32_t> cps;
  };
  // Some literals are split before a letter because a hex escape would otherwise take the "a" or
  // "b" as another digit. The trailing letter also shows that the reader recovers after bad input.
  // In "\xe2\xc3\xa9" the second lead drops the first and starts afresh, giving E9h; F4 90 80 80
  // gathers 110000h, just past the limit.
  const Case cases[] = {
      {"ascii", "aZ\x1b", {'a', 'Z', 27}},
      {"two, three and four bytes", "\xc3\xa9\xe2\x95\x94\xf0\x9f\x98\x80", {0xE9, 0x2554, 0x1F600}},
      {"limits", "\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf\xf4\x8f\xbf\xbf", {0x80, 0x7FF, 0x800, 0xFFFF, 0x10FFFF}},
      {"stray continuation bytes", "\x80\xbf" "a", {'a'}},
      {"cut off by ascii", "\xc3" "a\xe2\x95" "b", {'a', 'b'}},
      {"cut off by a lead", "\xe2\xc3\xa9", {0xE9}},
      {"overlong two bytes", "\xc0\xaf\xc1\xbf" "a", {'a'}},
      {"overlong three bytes", "\xe0\x80\xaf\xe0\x9f\xbf" "a", {'a'}},
      {"overlong four bytes", "\xf0\x80\x80\xaf\xf0\x8f\xbf\xbf" "a", {'a'}},
      {"surrogates", "\xed\xa0\x80\xed\xbf\xbf" "a", {'a'}},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80\xf5\x80\x80\x80" "a", {'a'}},
      {"bytes that never begin a character", "\xfe\xff" "a", {'a'}},
      {"a lead at the end waits", "a\xc3", {'a'}},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.bytes), c.cps) << c.name;
}

}  // namespace
