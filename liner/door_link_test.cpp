// The author of a caller's lines follows the door's own setting (handle or
// real name), whichever of the two the BBS shows as the caller's name.
#include "liner/door_link.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "bbs/ra_test_support.h"
#include "config/config_file.h"
#include "liner/twit_list.h"

namespace {

class DoorLinkTest : public RaTest {};

TEST_F(DoorLinkTest, AuthorIsHandleOrNameByTheDoorsSetting) {
  struct Case {
    const char* raHandle;  // nullptr: unset
    std::uint8_t useHandle;
    const char* author;
  };
  const Case cases[] = {
      {nullptr, 0, "Anna Caller"}, {nullptr, 1, "Annie"}, {"1", 0, "Anna Caller"}, {"1", 1, "Annie"},
  };
  WriteBbs();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.raHandle ? c.raHandle : "-") << "/" << int(c.useHandle));
    WriteCaller();
    if (c.raHandle) setenv("RAHANDLE", c.raHandle, 1);
    else unsetenv("RAHANDLE");
    ASSERT_TRUE(RaDropFileRoutines.Start());
    Config.UseHandle = c.useHandle;
    EXPECT_EQ(AuthorName(), c.author);
    RemoveExitProc(RaExitHandler);
  }
  unsetenv("RAHANDLE");
  ResetConfig(Config);
}

}  // namespace
