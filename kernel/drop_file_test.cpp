// The one routine through which drop-file readers fill the caller's fields,
// and the table that starts empty.
#include "kernel/drop_file.h"

#include <gtest/gtest.h>

#include "kernel/session.h"

namespace {

class DropFileCallerTest : public ::testing::Test {
 protected:
  void SetUp() override { Session = DoorSession{}; }
  void TearDown() override { Session = DoorSession{}; }

  static DropFileCaller Anna() {
    DropFileCaller c;
    c.RealName = "Anna Caller";
    c.Handle = "Annie";
    c.SecurityLevel = 100;
    c.UserFlags = 0x80000001;
    c.MinutesLeft = 42;
    c.ConnectSpeed = 38400;
    c.Avatar = true;
    c.StatusInfoLine = " Group: Lakeside";
    return c;
  }
};

TEST_F(DropFileCallerTest, FillsTheCallerFields) {
  Session.ComPort = 3;
  SetDropFileCaller(Anna(), true);
  EXPECT_EQ(Session.RealName.view(), "Anna Caller");
  EXPECT_EQ(Session.Handle.view(), "Annie");
  EXPECT_EQ(Session.UserName.view(), "Anna Caller");
  EXPECT_EQ(Session.SecurityLevel, 100);
  EXPECT_EQ(Session.UserFlags, 0x80000001u);
  EXPECT_EQ(Session.MinutesLeft, 42);
  EXPECT_EQ(Session.ConnectSpeed, 38400);
  EXPECT_EQ(Session.ComPort, 3);  // a remote caller keeps the port
  EXPECT_EQ(Session.AvatarMode, 1);
  EXPECT_EQ(Session.StatusInfoLine.view(), " Group: Lakeside");

  DropFileCaller handle = Anna();
  handle.ShowHandle = true;
  handle.StatusInfoLine = "another";
  SetDropFileCaller(handle, false);
  EXPECT_EQ(Session.UserName.view(), "Annie");
  EXPECT_EQ(Session.StatusInfoLine.view(), " Group: Lakeside");  // kept once set
}

// Names are kept to their fields: 35 characters, 30 in UserName.
TEST_F(DropFileCallerTest, LongNamesAreCutToTheirFields) {
  DropFileCaller c = Anna();
  c.RealName = std::string(200, 'n');
  c.Handle = std::string(36, 'h');
  SetDropFileCaller(c, true);
  EXPECT_EQ(Session.RealName.view(), std::string(35, 'n'));
  EXPECT_EQ(Session.Handle.view(), std::string(35, 'h'));
  EXPECT_EQ(Session.UserName.view(), std::string(30, 'n'));
}

TEST_F(DropFileCallerTest, LocalCallerLosesThePort) {
  Session.ComPort = 3;
  DropFileCaller c = Anna();
  c.ConnectSpeed = 0;
  SetDropFileCaller(c, true);
  EXPECT_EQ(Session.ComPort, 0);
}

// The node from the file counts unless the command line fixed it; no node at
// all is node 1.
TEST_F(DropFileCallerTest, NodeRule) {
  struct Case {
    std::uint8_t before, lock, fromFile, expect;
  };
  const Case cases[] = {
      {1, 0, 7, 7}, {5, 1, 7, 5}, {4, 0, 0, 4}, {0, 0, 0, 1}, {0, 1, 9, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.before) << "/" << int(c.lock) << "/" << int(c.fromFile));
    Session.NodeNumber = c.before;
    Session.NodeLock = c.lock;
    DropFileCaller caller = Anna();
    caller.Node = c.fromFile;
    SetDropFileCaller(caller, true);
    EXPECT_EQ(Session.NodeNumber, c.expect);
  }
}

// The clock restarts only for a new caller record.
TEST_F(DropFileCallerTest, ClockRestartsOnlyWhenAsked) {
  Session.MinuteTicks = 500;
  Session.InactiveSeconds = 90;
  Session.SecondTicks = 7;
  SetDropFileCaller(Anna(), false);
  EXPECT_EQ(Session.MinuteTicks, 500u);
  EXPECT_EQ(Session.InactiveSeconds, 90);
  SetDropFileCaller(Anna(), true);
  EXPECT_EQ(Session.MinuteTicks, 0u);
  EXPECT_EQ(Session.InactiveSeconds, 0);
  EXPECT_EQ(Session.SecondTicks, 0);
}

TEST(DropFileTableTest, BeforeAChoiceNothingIsReadOrPublished) {
  InstallDropFileRoutines(NoDropFileRoutines);
  EXPECT_FALSE(DropFile.Start());
  EXPECT_FALSE(DropFile.StartError().empty());
  EXPECT_EQ(DropFile.ReturnToText(), "the BBS");
}

}  // namespace
