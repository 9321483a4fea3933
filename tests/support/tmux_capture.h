// What a tmux pane shows, read back from capture-pane -p -e -N: rows of
// cells with their glyph (a Unicode code point) and their colours, and the PC
// attribute a cell must show as.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/console/cp437_glyphs.h"
#include "tests/support/terminal_judge.h"

namespace test_support {

struct ShownCell {
  std::uint32_t glyph = 0;
  int fg = -1, bg = -1;  // colour numbers 0-15, -1 the terminal's default
};

// Reads capture-pane -p -e output: UTF-8 text with SGR sequences.
inline std::vector<std::vector<ShownCell>> ParseCapture(const std::string& text) {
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

// The ANSI colour number (0-15) a PC colour number shows as.
inline int AnsiColour(int pc) { return AnsiColourOfPc(pc) + (pc & 8); }

using ShownScreen = std::vector<std::vector<ShownCell>>;

// The cell at (col, row), 1-based; a cell beyond what tmux sent is empty.
inline ShownCell ShownAt(const ShownScreen& s, int col, int row) {
  if (row < 1 || row > int(s.size()) || col < 1 || col > int(s[row - 1].size())) return {};
  return s[row - 1][col - 1];
}

// The cell shows the PC attribute's colours.
inline bool ShowsAttr(const ShownCell& c, std::uint8_t attr) {
  return c.fg == AnsiColour(attr & 15) && c.bg == AnsiColour(attr >> 4);
}

// count cells from (col, row) as UTF-8.
inline std::string ShownText(const ShownScreen& s, int col, int row, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    std::uint32_t cp = ShownAt(s, col + i, row).glyph;
    char buf[4];
    out.append(buf, EncodeUtf8(cp == 0 ? ' ' : cp, buf));
  }
  return out;
}

}  // namespace test_support
