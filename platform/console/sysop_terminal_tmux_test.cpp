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
#include "tests/support/tmux_pane.h"
#include "tests/support/whole_files.h"

namespace {

struct ShownCell {
  std::uint32_t glyph = 0;
  int fg = -1, bg = -1;  // colour numbers 0-15, -1 the terminal's default
};

// Reads capture-pane -p -e output: UTF-8 text with SGR sequences.
std::vector<std::vector<ShownCell>> ParseCapture(const std::string& text) {
  std::vector<std::vector<ShownCell>> rows(1);
  int fg = -1, bg = -1;
  for (std::size_t i = 0; i < text.size();) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    if (b == '\n') {
      rows.emplace_back();
      ++i;
      continue;
    }
    if (b == 0x1B && i + 1 < text.size() && text[i + 1] == '[') {
      std::size_t end = text.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", i + 2);
      if (end == std::string::npos) break;
      if (text[end] == 'm') {
        std::vector<int> params;
        std::stringstream ss(text.substr(i + 2, end - i - 2));
        std::string p;
        while (std::getline(ss, p, ';')) params.push_back(p.empty() ? 0 : std::atoi(p.c_str()));
        if (params.empty()) params.push_back(0);
        for (std::size_t k = 0; k < params.size(); ++k) {
          int v = params[k];
          if (v == 0) fg = bg = -1;
          else if (v >= 30 && v <= 37) fg = v - 30;
          else if (v >= 90 && v <= 97) fg = v - 90 + 8;
          else if (v == 39) fg = -1;
          else if (v >= 40 && v <= 47) bg = v - 40;
          else if (v >= 100 && v <= 107) bg = v - 100 + 8;
          else if (v == 49) bg = -1;
          else if ((v == 38 || v == 48) && k + 2 < params.size() && params[k + 1] == 5) {
            (v == 38 ? fg : bg) = params[k + 2];
            k += 2;
          }
        }
      }
      i = end + 1;
      continue;
    }
    int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    std::uint32_t cp = len == 1 ? b : b & (0x7F >> len);
    for (int k = 1; k < len && i + k < text.size(); ++k) cp = (cp << 6) | (text[i + k] & 0x3F);
    rows.back().push_back({cp, fg, bg});
    i += static_cast<std::size_t>(len);
  }
  return rows;
}

int AnsiColour(int pc) {
  const int map[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // black blue green cyan red magenta brown grey
  return map[pc & 7] + (pc & 8);
}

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
