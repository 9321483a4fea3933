// The mirror in a real terminal: the console probe runs inside tmux, and what
// tmux shows (capture-pane with colours) must be the probe's cell array; keys
// sent through tmux must reach the probe as PC key codes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/console/cp437_glyphs.h"
#include "tests/support/tmux_capture.h"
#include "tests/support/tmux_pane.h"
#include "tests/support/whole_files.h"

namespace {

using test_support::AnsiColour;
using test_support::ParseCapture;
using test_support::ShownCell;

// Compares the tmux screen with the cells; answers the first difference.
std::string CompareScreen(const std::vector<std::vector<ShownCell>>& shown, const std::string& cells) {
  for (int r = 0; r < 25; ++r) {
    if (r >= static_cast<int>(shown.size()) || shown[r].size() < 80) return "row " + std::to_string(r + 1) + " short";
    for (int c = 0; c < 80; ++c) {
      std::uint8_t ch = static_cast<std::uint8_t>(cells[r * 160 + c * 2]);
      std::uint8_t attr = static_cast<std::uint8_t>(cells[r * 160 + c * 2 + 1]);
      const ShownCell& s = shown[r][c];
      std::uint32_t want = ch == 0 ? ' ' : Cp437ToUnicode(ch);
      std::string at = " at row " + std::to_string(r + 1) + " col " + std::to_string(c + 1);
      if (s.glyph != want) return "glyph U+" + std::to_string(s.glyph) + " not U+" + std::to_string(want) + at;
      if (s.fg != AnsiColour(attr & 15)) return "foreground " + std::to_string(s.fg) + at;
      if (s.bg != AnsiColour(attr >> 4)) return "background " + std::to_string(s.bg) + at;
    }
  }
  return "";
}

// The probe's key file and its directory, removed however the test ends.
struct ScratchDir {
  std::string dir;
  ~ScratchDir() {
    for (const char* f : {"/keys", "/keys.cells"}) std::remove((dir + f).c_str());
    rmdir(dir.c_str());
  }
};

TEST(SysopTerminalInTmux, ScreenAndKeysMatch) {
  if (!test_support::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  const std::string probe = VORLIN_BINARY_DIR "/console_probe";
  ASSERT_EQ(access(probe.c_str(), X_OK), 0) << probe << " is not built";

  char dir[] = "/tmp/vorlin-probe-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  ScratchDir scratch{dir};
  const std::string keys = std::string(dir) + "/keys";
  test_support::TmuxPane pane("'" + probe + "' '" + keys + "' 7");
  ASSERT_TRUE(pane.Started());

  ASSERT_TRUE(test_support::WaitUntil([&] { return test_support::ReadWholeFile(keys).rfind("ready\n", 0) == 0; })) << "the probe did not start";
  const std::string cells = test_support::ReadWholeFile(keys + ".cells");
  ASSERT_EQ(cells.size(), 4002u);

  // tmux takes the output in its own time: look again until it shows all.
  std::string capture, difference;
  test_support::WaitUntil([&] {
    capture = pane.Capture(true);
    difference = CompareScreen(ParseCapture(capture), cells);
    return difference.empty();
  });
  EXPECT_EQ(difference, "") << capture;
  // Box drawing, blocks and the square, spelled out independently of the table.
  EXPECT_NE(capture.find("\u2554\u2550\u2550"), std::string::npos);  // ╔══
  EXPECT_NE(capture.find("\u2591\u2592\u2593\u2588\u2584\u2580"), std::string::npos);  // ░▒▓█▄▀
  EXPECT_NE(capture.find("\u25A0"), std::string::npos);  // ■
  EXPECT_NE(capture.find("\u263A\u263B\u2665"), std::string::npos);  // ☺☻♥
  std::string cursor = pane.Display("#{cursor_x},#{cursor_y}");
  EXPECT_EQ(cursor, std::to_string(cells[4000] - 1) + "," + std::to_string(cells[4001] - 1));

  // A lone Escape last: it is known only when nothing follows it.
  pane.SendKeys("F1 PPage M-h Up C-Right S-F1 Escape");
  const std::string want = "ready\nBB 1\nC9 1\nA3 1\nC8 1\nF4 1\nD4 1\n1B 0\n";
  ASSERT_TRUE(test_support::WaitUntil([&] { return test_support::ReadWholeFile(keys).size() >= want.size(); })) << test_support::ReadWholeFile(keys);
  EXPECT_EQ(test_support::ReadWholeFile(keys), want);
}

}  // namespace
