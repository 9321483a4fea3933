// The macro registry's byte layout, list ids, removal and the size limit.
#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "kernel/macro_registry.h"
#include "kernel/macros.h"

namespace {

std::vector<std::uint16_t> Calls;
void Record(std::uint16_t index) { Calls.push_back(index); }
void Other(std::uint16_t index) { Calls.push_back(static_cast<std::uint16_t>(1000 + index)); }

std::vector<std::uint8_t> TableCopy() {
  return std::vector<std::uint8_t>(MacroTableBytes(), MacroTableBytes() + kMacroTableSize);
}

class MacroRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearMacroRegistry();
    Calls.clear();
  }
  void TearDown() override { ClearMacroRegistry(); }
};

TEST_F(MacroRegistryTest, ListLayoutWithEmptyNameAndFinalComma) {
  std::uint16_t id = RegisterMacros(7, Record, "a,,B,");
  ASSERT_NE(id, 0);
  const std::uint8_t* t = MacroTableBytes();
  // Header: marker, id, handler reference (4 bytes).
  EXPECT_EQ(t[0], 0xFF);
  EXPECT_EQ(t[1] | (t[2] << 8), id);
  // "A" index 7, "" index 8, "B" index 9; nothing for the final comma.
  const std::uint8_t names[] = {1, 'A', 7, 0, 0, 8, 0, 1, 'B', 9, 0};
  EXPECT_EQ(std::memcmp(t + 7, names, sizeof names), 0);
  EXPECT_EQ(MacroTableUsed(), 7 + sizeof names);

  EXPECT_TRUE(CallRegisteredMacro("A"));
  EXPECT_TRUE(CallRegisteredMacro("B"));
  EXPECT_FALSE(CallRegisteredMacro(""));   // the empty name never matches
  EXPECT_FALSE(CallRegisteredMacro("a"));  // stored upper-cased; lower case is no macro
  EXPECT_EQ(Calls, (std::vector<std::uint16_t>{7, 9}));
}

TEST_F(MacroRegistryTest, NamesMatchWithWildcardsAndFirstListWins) {
  RegisterMacros(1, Record, "USER,A?C");
  RegisterMacros(1, Other, "USER,TIME");
  EXPECT_TRUE(CallRegisteredMacro("US?R"));  // "?" in the text
  EXPECT_TRUE(CallRegisteredMacro("ABC"));   // "?" in the registered name
  EXPECT_TRUE(CallRegisteredMacro("TIME"));
  EXPECT_FALSE(CallRegisteredMacro("USERS"));  // lengths must be equal
  EXPECT_EQ(Calls, (std::vector<std::uint16_t>{1, 2, 1002}));
}

TEST_F(MacroRegistryTest, IdsCountUpAndAreNeverReused) {
  std::uint16_t a = RegisterMacros(1, Record, "ONE");
  std::uint16_t b = RegisterMacros(1, Record, "TWO");
  UnregisterMacros(b);
  std::uint16_t c = RegisterMacros(1, Record, "THREE");
  EXPECT_GT(b, a);
  EXPECT_GT(c, b);
  EXPECT_TRUE(MacroListRegistered(a));
  EXPECT_FALSE(MacroListRegistered(b));
}

TEST_F(MacroRegistryTest, RemovingAListMovesTheRestDownAndZeroFillsTheTail) {
  std::uint16_t a = RegisterMacros(1, Record, "FIRST,LIST");
  std::uint16_t b = RegisterMacros(10, Other, "MIDDLE");
  std::uint16_t c = RegisterMacros(20, Record, "LAST");
  std::uint16_t usedBefore = MacroTableUsed();
  std::uint16_t middleSize = 7 + 1 + 6 + 2;

  UnregisterMacros(0);  // nothing
  UnregisterMacros(999);  // no such list: nothing
  EXPECT_EQ(MacroTableUsed(), usedBefore);

  UnregisterMacros(b);
  EXPECT_EQ(MacroTableUsed(), usedBefore - middleSize);
  for (std::uint16_t i = MacroTableUsed(); i < kMacroTableSize; ++i) ASSERT_EQ(MacroTableBytes()[i], 0) << i;
  EXPECT_FALSE(CallRegisteredMacro("MIDDLE"));
  EXPECT_TRUE(CallRegisteredMacro("LAST"));
  EXPECT_TRUE(CallRegisteredMacro("LIST"));
  EXPECT_EQ(Calls, (std::vector<std::uint16_t>{20, 2}));
  EXPECT_TRUE(MacroListRegistered(a));
  EXPECT_TRUE(MacroListRegistered(c));

  UnregisterMacros(a);
  UnregisterMacros(c);
  EXPECT_EQ(MacroTableUsed(), 0);
}

TEST_F(MacroRegistryTest, ARegistrationThatDoesNotFitIsRefusedWhole) {
  std::string names;
  for (int i = 0; i < 25; ++i) names += "NAMEOFSEVEN" + std::to_string(i % 10) + ",";  // 25 x 15 bytes
  int lists = 0;
  while (RegisterMacros(1, Record, names) != 0) ++lists;
  EXPECT_GE(lists, 1);
  std::uint16_t used = MacroTableUsed();
  EXPECT_LE(used, kMacroTableSize);
  std::vector<std::uint8_t> before = TableCopy();

  EXPECT_EQ(RegisterMacros(1, Record, names), 0);
  EXPECT_EQ(MacroTableUsed(), used);
  EXPECT_EQ(TableCopy(), before);

  // A small list still fits when there is room for it.
  std::uint16_t room = kMacroTableSize - used;
  if (room >= 7 + 3 + 1) {
    EXPECT_NE(RegisterMacros(1, Record, std::string(room - 10, 'Z')), 0);
  }
}

std::vector<std::string> Answered;
constexpr MacroEntry kTable[] = {
    {"FIRST", [] { Answered.push_back("first"); }},
    {"", [] { Answered.push_back("empty"); }},
    {"LAST", [] { Answered.push_back("last"); }},
};
constexpr MacroEntry kInserted[] = {
    {"NEW", [] { Answered.push_back("new"); }},
    {"FIRST", [] { Answered.push_back("first"); }},
    {"", [] { Answered.push_back("empty"); }},
    {"MIDDLE", [] { Answered.push_back("middle"); }},
    {"LAST", [] { Answered.push_back("last"); }},
};
constexpr MacroEntry kEndsEmpty[] = {{"ONE", nullptr}, {"", nullptr}};
constexpr MacroEntry kComma[] = {{"A,B", nullptr}};

// A table's names each call their own routine wherever a name is inserted;
// its names are stored as a list text of the same names would store them.
TEST_F(MacroRegistryTest, TablesKeepEachNameWithItsRoutine) {
  for (std::span<const MacroEntry> table : {std::span<const MacroEntry>(kTable), std::span<const MacroEntry>(kInserted)}) {
    ClearMacroRegistry();
    Answered.clear();
    ASSERT_NE(RegisterMacroTable(table), 0);
    EXPECT_TRUE(CallRegisteredMacro("LAST"));
    EXPECT_TRUE(CallRegisteredMacro("FIRST"));
    EXPECT_FALSE(CallRegisteredMacro(""));  // the empty name never matches
    EXPECT_EQ(Answered, (std::vector<std::string>{"last", "first"}));
  }

  ClearMacroRegistry();
  RegisterMacroTable(kEndsEmpty);
  const std::uint8_t names[] = {3, 'O', 'N', 'E', 0, 0, 0, 1, 0};  // "ONE" index 0, "" index 1
  ASSERT_EQ(MacroTableUsed(), 7 + sizeof names);
  EXPECT_EQ(std::memcmp(MacroTableBytes() + 7, names, sizeof names), 0);
  EXPECT_TRUE(CallRegisteredMacro("ONE"));  // a name without a routine matches and calls nothing

  EXPECT_EQ(RegisterMacroTable(kComma), 0);
  EXPECT_EQ(MacroTableUsed(), 7 + sizeof names);
}

TEST_F(MacroRegistryTest, KernelListsTakeTheirPlaceOnceAndStay) {
  RegisterKernelMacros();
  std::uint16_t used = MacroTableUsed();
  EXPECT_EQ(used, 326);  // three lists: 120 + 93 + 113 bytes
  RegisterKernelMacros();  // a second session start
  EXPECT_EQ(MacroTableUsed(), used);
}

}  // namespace
