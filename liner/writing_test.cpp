/*
 * Checks the text helpers behind the writing path and the reading of the twit list. The helpers
 * are tried on plain strings, while the twit list tests write real files in the fixture's
 * directory to cover line ends, comments and a missing file.
 */
#include "liner/writing.h"

#include <gtest/gtest.h>

#include <fstream>

#include "liner/liner_test_fixture.h"
#include "liner/twit_list.h"

using liner_test::LinerTest;

namespace {

// Removal is a single pass that does not check for hexadecimal digits. In "@@X0CX" the first "@"
// stays, "@X0C" goes and "X" stays; the "@X" formed by this is not removed again.
TEST(Writing, ColourCodesAreRemovedWithTheirTwoCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {"@X0C", ""},          {"a@X0Cb@X1Fc", "abc"}, {"@x0Cb", "@x0Cb"},  // only a capital X
      {"ab@X1", "ab"},       {"ab@X", "ab"},         {"@@X0CX", "@X"},
      {"@Xzzok", "ok"},      {"no codes", "no codes"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(RemoveColourCodes(in), out) << in;
}

// 255 is the largest limit that the one-byte parameter can hold.
TEST(Writing, TheLimitScreenNamesTheLimitFromTwoOn) {
  const std::string lead = "                    You allready stated your opinions ";
  EXPECT_EQ(LimitMessageLine(1), lead + "for now!");
  EXPECT_EQ(LimitMessageLine(2), lead + "2 times now!");
  EXPECT_EQ(LimitMessageLine(255), lead + "255 times now!");
}

TEST_F(LinerTest, TwitListComparesWholeLinesInUpperCaseAndSkipsComments) {
  std::string path = File("TWIT.LST");
  {
    std::ofstream out(path, std::ios::binary);
    // The line ends are mixed on purpose, and 0x1A ends the list early. The literal is split after
    // it because the "A" of "AFTER" would otherwise be read as part of the hexadecimal escape.
    out << "; JOHN DOE is a comment here\r\nJANE ROE \r\nJOHN DOE\nLF CR\n\rlast\x1a" "AFTER EOF\r\n";
  }
  const std::pair<std::string, bool> cases[] = {
      {"John Doe", true},  {"john doe", true}, {"Jane Roe", false},  // the listed line has a trailing blank
      {"Jane Roe ", true}, {"; JOHN DOE is a comment here", false}, {"LF CR", true},
      {"Last", true},      {"After EOF", false}, {"John", false},
  };
  for (const auto& [name, listed] : cases) EXPECT_EQ(NameInTwitList(path, name), listed) << name;
}

// Looking up a name creates the missing list as a side effect and still answers that the name is
// not listed.
TEST_F(LinerTest, AMissingTwitListIsCreatedEmpty) {
  std::string path = File("TWIT.LST");
  EXPECT_FALSE(NameInTwitList(path, "Anybody"));
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
  // No directory to create it in: nobody is listed.
  EXPECT_FALSE(NameInTwitList(File("gone/TWIT.LST"), "Anybody"));
}

}  // namespace
