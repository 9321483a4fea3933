// The sysop key table: its replace rule, its 40 entries and the ten keys the
// console registers at every session start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/sysop_console.h"
#include "platform/console/key_codes.h"

namespace {

// Two separate empty routines: the tests never run them, only compare their addresses to see whose
// registration an entry holds.
void First() {}
void Second() {}

class KeyTableTest : public ::testing::Test {
 protected:
  // The table and the hooks are globals shared by the whole test program, so both are reset before
  // and after each test.
  void SetUp() override {
    SysopKeys = SysopKeyTable{};
    Hooks = EventHooks{};
  }
  void TearDown() override {
    SysopKeys = SysopKeyTable{};
    Hooks = EventHooks{};
  }
};

TEST_F(KeyTableTest, AKnownCodeChangesOnlyWhenReplacing) {
  RegisterSysopKey(0xBB, First, "one", false);
  // FindSysopKey finds the code and replace is false, so the call returns before it touches the
  // text or the routine.
  RegisterSysopKey(0xBB, Second, "two", false);
  ASSERT_EQ(SysopKeys.Count, 1);
  EXPECT_EQ(SysopKeys.Entries[0].Description.view(), "one");
  EXPECT_EQ(SysopKeys.Entries[0].Handler, &First);

  RegisterSysopKey(0xBB, Second, "two", true);
  ASSERT_EQ(SysopKeys.Count, 1);
  EXPECT_EQ(SysopKeys.Entries[0].Description.view(), "two");
  EXPECT_EQ(SysopKeys.Entries[0].Handler, &Second);
}

TEST_F(KeyTableTest, FortyEntriesThenTheLastIsGivenToTheNewKey) {
  // The codes 0x80 to 0xA7 are all different, so code 0x80 + i lands in Entries[i].
  for (int i = 0; i < 40; ++i) RegisterSysopKey(static_cast<std::uint8_t>(0x80 + i), First, "key " + std::to_string(i), false);
  ASSERT_EQ(SysopKeys.Count, 40);
  // 0xF0 is a new code, but Count cannot grow past 40, so entry 40, which held 0xA7, is
  // overwritten.
  RegisterSysopKey(0xF0, Second, "forty-first", false);
  EXPECT_EQ(SysopKeys.Count, 40);
  EXPECT_EQ(SysopKeys.Entries[39].Code, 0xF0);
  EXPECT_EQ(SysopKeys.Entries[39].Description.view(), "forty-first");
  EXPECT_EQ(FindSysopKey(0x80 + 39), 0);  // the key it replaced is gone
  // Entry numbers start at 1, which leaves 0 free for "not found": Entries[38] is answered as 39.
  EXPECT_EQ(FindSysopKey(0x80 + 38), 39);
  EXPECT_EQ(SysopKeys.Entries[38].Description.view(), "key 38");

  // Descriptions keep at most 20 characters.
  RegisterSysopKey(0x80, First, "a description of more than twenty", true);
  EXPECT_EQ(SysopKeys.Entries[0].Description.view(), "a description of mor");
}

TEST_F(KeyTableTest, SessionStartRegistersTheTenKeysOnceAndInstallsTheHooks) {
  SysopConsoleStart();
  // Compared index by index below, so the order of registration counts, not the order of the
  // codes.
  const std::vector<std::pair<std::uint8_t, std::string>> expected = {
      {kKeyPgUp, "Increase Time"},   {kKeyPgDn, "Decrease Time"}, {kKeyAltH, "Show this Helpscreen"},
      {kKeyF1, "Change StatusBar"},  {kKeyF2, "Simple Chat"},     {kKeyF3, "Shell to Dos"},
      {kKeyF8, "Show a file"},       {kKeyF9, "Leave Door"},      {kKeyF10, "Kick User!"},
      {kKeyAltF10, "Hangup Modem"},
  };
  ASSERT_EQ(SysopKeys.Count, expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(SysopKeys.Entries[i].Code, expected[i].first) << i;
    EXPECT_EQ(SysopKeys.Entries[i].Description.view(), expected[i].second) << i;
    EXPECT_NE(SysopKeys.Entries[i].Handler, nullptr) << i;
  }
  EXPECT_EQ(Hooks.StatusHook, &DrawStatusLine);
  EXPECT_EQ(Hooks.ExitHook, &ClearStatusLine);
  EXPECT_EQ(Hooks.LocalKeyHook, &HandleLocalKey);

  // A key another unit replaced stays as it is at the second start.
  RegisterSysopKey(0xBB, First, "Mine", true);
  SysopConsoleStart();
  EXPECT_EQ(SysopKeys.Count, expected.size());
  EXPECT_EQ(SysopKeys.Entries[3].Description.view(), "Mine");
  EXPECT_EQ(SysopKeys.Entries[3].Handler, &First);
}

TEST_F(KeyTableTest, TheEventsSettingFillsTheThreeEventHooks) {
  // Only non-null is checked: these are placeholder routines that OpenSession, not run here,
  // replaces with the kernel's own.
  EnableKernelEvents();
  EXPECT_NE(Hooks.WakeUpHook, nullptr);
  EXPECT_NE(Hooks.MinuteHook, nullptr);
  EXPECT_NE(Hooks.CarrierLostHook, nullptr);
}

}  // namespace
