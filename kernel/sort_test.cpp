// The array sort with both comparison routines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/sort.h"

namespace {

// An element as the sysop key table has it: a byte, then a length-prefixed
// text of up to 7 characters as the key.
struct Entry {
  std::uint8_t tag;
  std::uint8_t key[8];
};

// The text must fit the 7 bytes after the length byte, as it is copied whole. The rest of the key
// is zero, and StringGreater stops at the length without reading it.
Entry MakeEntry(std::uint8_t tag, const std::string& text) {
  Entry e{tag, {}};
  e.key[0] = static_cast<std::uint8_t>(text.size());
  std::memcpy(e.key + 1, text.data(), text.size());
  return e;
}

std::string KeyOf(const Entry& e) { return std::string(reinterpret_cast<const char*>(e.key + 1), e.key[0]); }

class SortTest : public ::testing::Test {
 protected:
  // The comparison in force outlives a test, so FirstByteGreater would carry over to the next one
  // and order length-prefixed keys by their length alone.
  void TearDown() override { SetSortCompare(StringGreater); }
};

TEST_F(SortTest, StringOrderIsTheDefault) {
  std::vector<Entry> v = {MakeEntry(1, "pear"), MakeEntry(2, "apple"), MakeEntry(3, "app"), MakeEntry(4, "Zoo"),
                          MakeEntry(5, ""),     MakeEntry(6, "apple!"), MakeEntry(7, "b")};
  // Entry is made of bytes only, so it takes 9 bytes without padding and its key starts at offset
  // 1.
  SortArray(v.data(), v.size(), sizeof(Entry), 1);
  std::vector<std::string> keys;
  for (const Entry& e : v) keys.push_back(KeyOf(e));
  EXPECT_EQ(keys, (std::vector<std::string>{"", "Zoo", "app", "apple", "apple!", "b", "pear"}));
  EXPECT_EQ(v[1].tag, 4);  // whole elements move with their keys
}

TEST_F(SortTest, StringGreater) {
  auto s = [](const std::string& t) { return MakeEntry(0, t); };
  struct Case { std::string a, b; bool greater; };
  // The last pair is 233 against 122: read as signed bytes, 0xE9 would be negative and the answer
  // false.
  for (const Case& c : std::vector<Case>{{"b", "a", true}, {"a", "b", false}, {"ab", "a", true},
                                         {"a", "ab", false}, {"a", "a", false}, {"\xE9", "z", true}}) {
    SCOPED_TRACE(c.a + " > " + c.b);
    Entry a = s(c.a), b = s(c.b);
    EXPECT_EQ(StringGreater(a.key, b.key), c.greater);
  }
}

TEST_F(SortTest, FirstByteOrderKeepsEqualBytesApart) {
  SetSortCompare(FirstByteGreater);
  // Two-byte elements: key byte, then the original position.
  std::uint8_t v[] = {5, 0, 200, 1, 5, 2, 1, 3, 200, 4, 0, 5, 5, 6};
  // The gap of 3 brings {1, 3} and {0, 5} forward and leaves the 5s in the order 0, 2, 6; the gap
  // of 1 never exchanges equal keys, so that order stays.
  SortArray(v, 7, 2, 0);
  const std::uint8_t sorted[] = {0, 5, 1, 3, 5, 0, 5, 2, 5, 6, 200, 1, 200, 4};
  EXPECT_EQ(std::vector<std::uint8_t>(v, v + 14), std::vector<std::uint8_t>(sorted, sorted + 14));
}

TEST_F(SortTest, NothingToSort) {
  std::uint8_t one[] = {9, 1};
  SortArray(one, 1, 2, 0);
  SortArray(one, 0, 2, 0);
  // The count is tested before the base is used, so a null base is fine with no elements.
  SortArray(nullptr, 0, 2, 0);
  EXPECT_EQ(one[0], 9);
  EXPECT_EQ(one[1], 1);
}

TEST_F(SortTest, ManyElementsEndInOrder) {
  SetSortCompare(FirstByteGreater);
  std::vector<std::uint8_t> v;
  // 73 is odd, so the first 256 values are all different and the last 44 repeat the first 44: the
  // sort meets equal keys too.
  for (int i = 0; i < 300; ++i) v.push_back(static_cast<std::uint8_t>((i * 73 + 11) % 256));
  SortArray(v.data(), v.size(), 1, 0);
  EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
}

}  // namespace
