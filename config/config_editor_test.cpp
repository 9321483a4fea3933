/*
 * Checks the two conversions of the editor that need neither screen nor file: typed number to
 * byte, and byte to menu text.
 */
#include "config/config_editor.h"

#include <gtest/gtest.h>

namespace {

TEST(ConfigEditorTest, ATypedNumberBecomesTheByteItMeans) {
  // The pairs straddle each limit: 255 and 256 both give 255, -128 and -129 both give 128.
  const struct {
    std::int32_t typed;
    std::uint8_t stored;
  } cases[] = {{0, 0}, {2, 2}, {255, 255}, {256, 255}, {300, 255}, {99999, 255},
               {-1, 255}, {-2, 254}, {-128, 128}, {-129, 128}, {-300, 128}};
  for (const auto& c : cases) EXPECT_EQ(NumberToByte(c.typed), c.stored) << c.typed;
}

TEST(ConfigEditorTest, ValueTextsByKind) {
  // The first three table entries cover the three kinds, so reordering kConfigFields breaks this
  // test.
  const ConfigField& colour = kConfigFields[0];
  const ConfigField& number = kConfigFields[1];
  const ConfigField& flag = kConfigFields[2];
  EXPECT_EQ(ConfigValueText(colour, 0x07), "07");
  EXPECT_EQ(ConfigValueText(colour, 0xAF), "AF");
  EXPECT_EQ(ConfigValueText(number, 0), "0");
  EXPECT_EQ(ConfigValueText(number, 255), "255");
  EXPECT_EQ(ConfigValueText(flag, 0), "No ");
  EXPECT_EQ(ConfigValueText(flag, 1), "Yes");
  EXPECT_EQ(ConfigValueText(flag, 2), "Yes");  // the door reads any non-zero byte as set
}

}  // namespace
