#include "liner/tally.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <memory>
#include <vector>

#include "liner/data_files.h"
#include "liner/liner_test_fixture.h"

using liner_test::LinerTest;
using liner_test::ScreenAttr;
using liner_test::ScreenText;

namespace {

// All slots start free with a count of 0, which the tests rely on.
std::unique_ptr<UserTally[]> EmptyTable() { return std::make_unique<UserTally[]>(kTallySlots); }

TEST(Tally, CountsNamesCaseInsensitivelyKeepingTheFirstSpelling) {
  auto t = EmptyTable();
  EXPECT_TRUE(TallyAdd(t.get(), "bob"));
  EXPECT_TRUE(TallyAdd(t.get(), "BOB"));
  EXPECT_TRUE(TallyAdd(t.get(), " bob"));  // nothing is trimmed: a name of its own
  EXPECT_EQ(TallyUsed(t.get()), 2);
  EXPECT_EQ(t[0].Name, "bob");
  EXPECT_EQ(t[0].Lines, 2);
  EXPECT_EQ(t[1].Name, " bob");
}

TEST(Tally, EqualCountsKeepTheOrderInWhichTheyWereReached) {
  auto t = EmptyTable();
  for (int i = 0; i < 3; ++i) {
    TallyAdd(t.get(), "A");
    SortTally(t.get());
  }
  TallyAdd(t.get(), "C");
  SortTally(t.get());
  for (int i = 0; i < 3; ++i) {
    // B enters with 1 below C, passes it with 2, and with 3 stays below A, which had 3 first.
    TallyAdd(t.get(), "B");
    SortTally(t.get());
  }
  ASSERT_EQ(TallyUsed(t.get()), 3);
  EXPECT_EQ(t[0].Name, "A");
  EXPECT_EQ(t[1].Name, "B");
  EXPECT_EQ(t[2].Name, "C");
  TallyAdd(t.get(), "B");
  SortTally(t.get());
  EXPECT_EQ(t[0].Name, "B");
  EXPECT_EQ(t[0].Lines, 4);
}

TEST(Tally, AFullTableCountsANewAuthorNowhere) {
  auto t = EmptyTable();
  for (int i = 0; i < kTallySlots; ++i) {
    t[i].Name = "user" + std::to_string(i);
    t[i].Lines = 1;
  }
  EXPECT_FALSE(TallyAdd(t.get(), "newcomer"));
  EXPECT_EQ(TallyUsed(t.get()), kTallySlots);
  // The match is in the last slot, so the search has to cover the whole table.
  EXPECT_TRUE(TallyAdd(t.get(), "USER1699"));  // a known author still counts
  EXPECT_EQ(t[1699].Lines, 2);
  EXPECT_FALSE(TallyAdd(t.get(), ""));
}

TEST(Tally, SlotsAreEncodedFieldByFieldWithZeroFiller) {
  auto t = EmptyTable();
  t[0].Name = "Ann";
  t[0].Lines = 0x1234;
  t[1].Name = std::string(40, 'z');  // cut to 35
  t[1].Lines = 7;
  // Filled with a value other than zero, so that the zeros checked below must come from
  // EncodeTally.
  std::vector<std::uint8_t> bytes(kTallyFileSize, 0xEE);
  EncodeTally(t.get(), bytes.data());
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(std::memcmp(&bytes[1], "Ann", 3), 0);
  EXPECT_EQ(bytes[4], 0);
  // The two bytes of 0x1234 differ, so a wrong byte order would show.
  EXPECT_EQ(bytes[36], 0x34);
  EXPECT_EQ(bytes[37], 0x12);
  EXPECT_EQ(bytes[38], 35);
  EXPECT_EQ(bytes[38 + 36], 7);
  EXPECT_EQ(bytes[kTallyFileSize - 1], 0);
  auto back = EmptyTable();
  DecodeTally(bytes.data(), back.get());
  EXPECT_EQ(back[0].Name, "Ann");
  EXPECT_EQ(back[0].Lines, 0x1234);
  EXPECT_EQ(back[1].Name.size(), 35u);
  EXPECT_EQ(TallyUsed(back.get()), 2);
}

TEST(Tally, EliteCaseRaisesEverythingButTheI) {
  EXPECT_EQ(TallyEliteCase("admin"), "ADMiN");
  EXPECT_EQ(TallyEliteCase("Vodiv Orezo"), "VODiV OREZO");
  EXPECT_EQ(TallyEliteCase("I, ivy 42!"), "i, iVY 42!");
}

class TopTenTest : public LinerTest {
 protected:
  void SetUp() override {
    LinerTest::SetUp();
    std::vector<std::uint8_t> zero(kTallyFileSize, 0);
    liner_test::WriteBytes(File("VORLIN.USR"), zero);
    // If this fails, the test body is skipped but TearDown still runs, where ReleaseUsers accepts
    // a null table.
    ASSERT_TRUE(LoadUsers());
  }
  void TearDown() override {
    ReleaseUsers();
    LinerTest::TearDown();
  }
};

// The start reads the file into the table's own memory and decodes each slot
// there: the table must be the one decoding a separate image gives, with
// over-long length bytes and stray filler bytes, for every slot up to the
// first free one and the ten places of the panel. What lies beyond them is
// not in use and reads as free; a file whose every slot is in use is read to
// its last.
TEST_F(TopTenTest, LoadingDecodesEverySlotInUseAsFromASeparateImage) {
  struct Slot {
    int index;
    std::uint8_t length;
    std::string text;
    std::uint16_t lines;
  };
  auto imageOf = [](const std::vector<Slot>& slots, bool full) {
    std::vector<std::uint8_t> image(kTallyFileSize, 0);
    if (full)
      for (int i = 0; i < kTallySlots; ++i) {
        image[i * kTallySlotSize] = 1;
        image[i * kTallySlotSize + 1] = 'f';
      }
    for (const Slot& s : slots) {
      std::uint8_t* rec = image.data() + s.index * kTallySlotSize;
      rec[0] = s.length;
      std::memcpy(rec + 1, s.text.data(), std::min<std::size_t>(s.text.size(), 35));
      rec[36] = static_cast<std::uint8_t>(s.lines);
      rec[37] = static_cast<std::uint8_t>(s.lines >> 8);
    }
    return image;
  };
  const std::vector<Slot> slots = {
      {0, 3, "Ann\x01junk", 0x1234},            // filler after the name is no letter of it
      {1, 200, std::string(35, 'z'), 7},         // a length past the field is cut to 35
      {2, 0, "ghost", 0xFFFF},                   // an empty name with a count: the first free slot
      {5, 4, "Past", 9},                         // a place of the panel after it
      {kTallySlots - 1, 35, std::string(35, 'L'), 0x0102},
  };
  for (bool full : {false, true}) {
    SCOPED_TRACE(full ? "every slot in use" : "a free slot at place 3");
    ReleaseUsers();
    std::vector<std::uint8_t> image = imageOf(full ? std::vector<Slot>{slots[0], slots[1], slots[4]} : slots, full);
    liner_test::WriteBytes(File("VORLIN.USR"), image);
    ASSERT_TRUE(LoadUsers());
    auto expected = EmptyTable();
    DecodeTally(image.data(), expected.get());
    const int inUse = full ? kTallySlots : 10;
    for (int i = 0; i < kTallySlots; ++i) {
      if (i < inUse) {
        ASSERT_EQ(UserTable[i].Name.view(), expected[i].Name.view()) << i;
        ASSERT_EQ(UserTable[i].Lines, expected[i].Lines) << i;
      } else {
        ASSERT_TRUE(UserTable[i].Name.empty()) << i;
        ASSERT_EQ(UserTable[i].Lines, 0) << i;
      }
    }
    EXPECT_EQ(UserTable[0].Name, "Ann");
    EXPECT_EQ(UserTable[1].Name.size(), 35u);
    EXPECT_EQ(TallyUsed(UserTable), full ? kTallySlots : 2);
    if (full) {
      EXPECT_EQ(UserTable[kTallySlots - 1].Lines, 0x0102);
    } else {
      EXPECT_EQ(UserTable[5].Name, "Past");
    }
  }
}

TEST_F(TopTenTest, AFreshTableShowsAnEmptyFirstPlaceAndNineEmptySlots) {
  DrawTopTen();
  // The dots fill columns 57 to 73 and the 0 stands in 78.
  EXPECT_EQ(ScreenText(57, 3, 22), std::string(17, '.') + "    0");
  EXPECT_EQ(ScreenAttr(57, 3), 8);
  EXPECT_EQ(ScreenAttr(78, 3), 15);
  for (int row = 4; row <= 12; ++row) {
    EXPECT_EQ(ScreenText(57, row, 6), "Empty!") << row;
    EXPECT_EQ(ScreenAttr(57, row), 8);
  }
}

TEST_F(TopTenTest, NamesDotsAndCountsStandInTheirColumns) {
  Config.TopTenEliteCase = 0;
  // Set directly and out of order: the panel follows the slots and does not sort.
  UserTable[0] = {"Leader", 120};
  UserTable[1] = {"Exactly twenty chr", 9};      // 18 characters: no dots
  UserTable[2] = {"Twenty characters!!!", 10000}; // 20 characters
  UserTable[3] = {"admin", 1};
  DrawTopTen();
  EXPECT_EQ(ScreenText(57, 3, 22), "Leader..........." "  120");
  EXPECT_EQ(ScreenAttr(57, 3), 11);
  EXPECT_EQ(ScreenAttr(63, 3), 8);
  EXPECT_EQ(ScreenAttr(76, 3), 15);
  EXPECT_EQ(ScreenText(57, 4, 22), "Exactly twenty chr   9");
  EXPECT_EQ(ScreenAttr(57, 4), 3);
  EXPECT_EQ(ScreenAttr(78, 4), 7);
  // A long name runs into the number's columns; the count still ends in 78.
  EXPECT_EQ(ScreenText(57, 5, 22), "Twenty characters10000");
  // The name reached column 76; its last three characters gave way to the count.
  EXPECT_EQ(ScreenText(74, 5, 5), "10000");
  EXPECT_EQ(ScreenText(57, 6, 22), "admin............" "    1");
  EXPECT_EQ(ScreenText(57, 7, 6), "Empty!");
  Config.TopTenEliteCase = 1;
  DrawTopTen();
  EXPECT_EQ(ScreenText(57, 6, 5), "ADMiN");
}

TEST_F(TopTenTest, AuthorNamesAreShownNotObeyed) {
  UserTable[0] = {"@CLS@\x1b[2J", 3};
  DrawTopTen();
  EXPECT_EQ(ScreenText(57, 3, 5), "@CLS@");
  // The escape sequence that clears the screen must not be among the bytes sent.
  EXPECT_EQ(liner_test::Sent.find("\x1b[2J"), std::string::npos);
}

}  // namespace
