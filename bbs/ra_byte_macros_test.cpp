/*
 * Checks the ratio text, then the macro table, first by calling its routines directly and then by
 * expanding registered names. Both table tests encode a fixture and copy it over the shared
 * ExitInfoImage, which must happen before a routine runs because the routines read from it.
 */
#include "bbs/ra_test_support.h"
#include "kernel/macros.h"

namespace {

namespace F = ExitInfoField;

TEST(RatioTextTest, TenthsAndNoUploads) {
  struct Case {
    std::int32_t down, up;
    const char* text;
  };
  const Case cases[] = {
      {5, 2, "2.5 : 1"}, {7, 0, "1.0 : 1"}, {0, 0, "1.0 : 1"}, {0, 5, "0.0 : 1"},
      {1, 3, "0.3 : 1"}, {30, 3, "10.0 : 1"}, {2147483647, 1, "2147483647.0 : 1"},  // no overflow
  };
  for (const Case& c : cases) EXPECT_EQ(RatioText(c.down, c.up), c.text) << c.down << "/" << c.up;
}

TEST(ByteStatMacroTest, EachMacroReadsItsField) {
  ExitInfoFixture e;
  e.TodayK = 30;
  e.Downloads = 5;
  e.DownloadsK = 1200;
  e.Uploads = 2;
  e.UploadsK = 300;
  e.DownloadLeft = 170;
  e.MaxFileRatio = 0;
  e.MaxByteRatio = 4;
  e.ByteLimit = 200;
  std::vector<std::uint8_t> img = EncodeExitInfo(e);
  std::copy(img.begin(), img.end(), ExitInfoImage.begin());

  // Listed in table order and all different, so a routine reading another macro's field fails.
  const std::int32_t values[] = {200, 170, 30, 5, 1200, 2, 300};
  for (std::uint16_t i = 1; i <= 7; ++i) {
    Session.Code = CodeWorkArea{};
    // Preset so that a routine which sets no value cannot pass on a leftover.
    Session.Code.MacroValue = kNoMacroValue;
    kByteStatMacros[i - 1].routine();
    EXPECT_EQ(Session.Code.MacroValue, values[i - 1]) << i;
  }
  const char* texts[] = {"2.5 : 1", "4.0 : 1", "None", "4 : 1"};
  for (std::uint16_t i = 8; i <= 11; ++i) {
    Session.Code = CodeWorkArea{};
    kByteStatMacros[i - 1].routine();
    EXPECT_EQ(Session.Code.MacroText.view(), texts[i - 8]) << i;
  }
}

TEST(ByteStatMacroTest, RegisteredNamesExpand) {
  ExitInfoFixture e;
  e.Downloads = 9;
  e.Uploads = 0;
  e.MaxFileRatio = 3;
  std::vector<std::uint8_t> img = EncodeExitInfo(e);
  std::copy(img.begin(), img.end(), ExitInfoImage.begin());
  std::uint16_t id = RegisterMacroTable(kByteStatMacros);
  // Nine downloads still show 1.0, since the user has no uploads.
  EXPECT_EQ(ExpandText("[@FILERATIO@] [@MAXFILERATIO@] [@DLFILES@]"), "[1.0 : 1] [3 : 1] [9]");
  // Takes the table out again so later tests do not find it registered.
  UnregisterMacros(id);
}

}  // namespace
