#include "platform/console/cp437_glyphs.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

// The C library's own IBM437 table is the judge for 80h-FFh.
TEST(Cp437Glyphs, UpperHalfAgreesWithTheSystemCodePageTable) {
  iconv_t cd = iconv_open("UTF-32LE", "IBM437");
  if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no IBM437 converter";
  for (int b = 0x80; b <= 0xFF; ++b) {
    char in = static_cast<char>(b);
    unsigned char out[4] = {};
    char* ip = &in;
    char* op = reinterpret_cast<char*>(out);
    std::size_t il = 1, ol = 4;
    ASSERT_NE(iconv(cd, &ip, &il, &op, &ol), static_cast<std::size_t>(-1));
    // Joins the little-endian bytes: E9 00 00 00 gives 0xE9. The top byte is widened to unsigned
    // first, so its shift cannot reach the sign bit of an int.
    std::uint32_t cp = out[0] | out[1] << 8 | out[2] << 16 | static_cast<std::uint32_t>(out[3]) << 24;
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(b)), cp) << "byte " << b;
  }
  iconv_close(cd);
}

TEST(Cp437Glyphs, ControlBytesShowThePcGlyphsAndMapBack) {
  EXPECT_EQ(Cp437ToUnicode(0x00), 0x20u);
  EXPECT_EQ(Cp437ToUnicode(0x01), 0x263Au);  // ☺
  EXPECT_EQ(Cp437ToUnicode(0x0D), 0x266Au);  // ♪
  EXPECT_EQ(Cp437ToUnicode(0x1B), 0x2190u);  // ←
  EXPECT_EQ(Cp437ToUnicode(0x7F), 0x2302u);  // ⌂
  // Starts at 1 because byte 0 shows as U+0020, the same as the space at 20h, so it has no code
  // point of its own to map back from.
  for (int b = 1; b < 256; ++b) {
    std::uint8_t back = 0;
    ASSERT_TRUE(UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(b)), back)) << b;
    EXPECT_EQ(back, b);
    EXPECT_GE(Cp437ToAscii(static_cast<std::uint8_t>(b)), 0x20);
    EXPECT_LT(Cp437ToAscii(static_cast<std::uint8_t>(b)), 0x7F);
  }
  EXPECT_EQ(Cp437ToAscii(0xC9), '+');
  EXPECT_EQ(Cp437ToAscii(0xCD), '=');
  EXPECT_EQ(Cp437ToAscii(0xB3), '|');
  EXPECT_EQ(Cp437ToAscii(0x82), 'e');
  char buf[4];
  EXPECT_EQ(std::string(buf, EncodeUtf8(0x25A0, buf)), "\u25A0");
  EXPECT_EQ(std::string(buf, EncodeUtf8(0xE9, buf)), "\u00E9");
  EXPECT_EQ(std::string(buf, EncodeUtf8('A', buf)), "A");
}

}  // namespace
