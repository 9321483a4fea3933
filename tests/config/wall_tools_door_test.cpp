// The wall tools beside a real door: a caller on the built door stores a
// line, the sysop deletes it with vorlincfg while the door still shows it,
// and the caller's next line does not bring it back: the door takes the wall
// from the file under its lock, as the tool left it.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "tests/config/tool_run.h"
#include "tests/liner/door_e2e.h"

namespace door_e2e {
namespace {

class WallToolsBesideADoor : public DoorE2ETest {
 protected:
  test_support::ToolRun Tool(const std::vector<std::string>& args) {
    const std::string program = Door("vorlincfg");
    if (!std::filesystem::exists(program)) std::filesystem::copy_file(VORLIN_BINARY_DIR "/vorlincfg", program);
    return test_support::RunProgram(program, args);
  }
};

TEST_F(WallToolsBesideADoor, ADeletedLineStaysOffWhenTheDoorThatShowedItStoresAgain) {
  StartAtWall();
  WriteSeparate("first from the door");
  test_support::ToolRun del = Tool({"delete", "1", "--uncount"});
  ASSERT_EQ(del.Exit, 0) << del.Err;
  EXPECT_NE(del.Out.find("first from the door"), std::string::npos) << del.Out;
  WriteSeparate("second from the door");
  Quit();

  auto dat = ReadBytes(Door("VORLIN.DAT"));
  ASSERT_EQ(dat.size(), 1700u);
  EXPECT_EQ(WallText(dat, 20), "second from the door");
  EXPECT_EQ(WallText(dat, 19), "Start Writing!");
  for (int e = 1; e <= 20; ++e) EXPECT_NE(WallText(dat, e), "first from the door") << e;
  auto usr = ReadBytes(Door("VORLIN.USR"));
  EXPECT_EQ(TallyName(usr, 1), "Demo Caller");
  EXPECT_EQ(TallyLines(usr, 1), 1);

  test_support::ToolRun json = Tool({"export", "json"});
  ASSERT_EQ(json.Exit, 0) << json.Err;
  auto doc = nlohmann::json::parse(json.Out);
  EXPECT_EQ(doc["wall"][0]["text"], "second from the door");
  EXPECT_EQ(doc["wall"][0]["author"], "Demo Caller");
  EXPECT_EQ(doc["topTen"][0]["lines"], 1);
}

}  // namespace
}  // namespace door_e2e
