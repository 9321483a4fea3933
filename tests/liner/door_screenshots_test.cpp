// README's pictures come from tools/screen_capture: the screens it writes
// must be the door's, as a caller's terminal shows them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/liner/door_e2e.h"

namespace door_e2e {
namespace {

// Runs the capture program against a prepared door, then reads each picture back as plain text and
// looks for phrases the caller should see. The last check shows that the captured line was really
// stored on the wall.
TEST_F(DoorE2ETest, ScreenCaptureWritesTheCallersScreensForThePictures) {
  PrepareDataFiles();
  const std::string out = root_ + "/screens";
  std::filesystem::create_directories(out);
  const std::string command = "'" VORLIN_BINARY_DIR "/screen_capture' '" + Door("vorlin") + "' '" + node_ + "' '" +
                              ra_ + "' '" + out + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  struct Picture {
    const char* File;
    std::vector<std::string> Shows;
  };
  const Picture pictures[] = {
      {"editor.ans", {"write your line on the wall", "\"Hello from the README!\xFA\xFA"}},
      {"wall.ans", {"TOP TEN", "\"Hello from the README!\"", "\xCD\xCD\xCD VORLIN", "lines on the wall"}},
      {"info.ans", {"vorlincfg", "PrESS ENTER"}},
  };
  for (const Picture& p : pictures) {
    const std::string ans = ReadWholeFile(out + "/" + p.File);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(ans.rfind("\x1b[0m\x1b[2J\x1b[1;1H", 0), 0u) << p.File;
    // The text without its colours; each row placed by a cursor move.
    std::string text;
    int rows = 0;
    for (std::size_t i = 0; i < ans.size(); ++i) {
      if (ans[i] != '\x1b') {
        text += ans[i];
        continue;
      }
      // Skips to the letter that ends the sequence. The opening reset, clear and ESC[1;1H thus add
      // just one line break and make rows 1; that move counts towards the 24.
      std::size_t end = ans.find_first_of("mHJ", i);
      if (end == std::string::npos) break;
      if (ans[end] == 'H') {
        // Keeps a phrase from matching across two rows.
        text += '\n';
        ++rows;
      }
      i = end;
    }
    EXPECT_EQ(rows, 24) << p.File;
    for (const std::string& shown : p.Shows)
      EXPECT_NE(text.find(shown), std::string::npos) << p.File << ": " << shown << "\n" << text;
  }
  EXPECT_EQ(WallText(ReadBytes(Door("VORLIN.DAT")), 20), "Hello from the README!");
}

}  // namespace
}  // namespace door_e2e
