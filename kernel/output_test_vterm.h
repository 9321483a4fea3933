// Test support: libvterm as an independent judge of what an ANSI caller sees.
// The stream is fed as UTF-8 converted from code page 437 (libvterm would
// take the bytes 80h-9Fh for C1 codes otherwise).
#pragma once

#include <gtest/gtest.h>
#include <vterm.h>

#include <string>
#include <string_view>

#include "platform/console/cp437_glyphs.h"
#include "platform/console/local_screen.h"

class VTermJudge {
 public:
  VTermJudge() {
    vt_ = vterm_new(24, 80);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~VTermJudge() { vterm_free(vt_); }
  VTermJudge(const VTermJudge&) = delete;
  VTermJudge& operator=(const VTermJudge&) = delete;

  void Feed(std::string_view cp437) {
    std::string utf8;
    utf8.reserve(cp437.size() * 2);
    for (char c : cp437) {
      std::uint8_t b = std::uint8_t(c);
      if (b < 0x80) {
        utf8.push_back(c);
      } else {
        char out[4];
        utf8.append(out, EncodeUtf8(Cp437ToUnicode(b), out));
      }
    }
    vterm_input_write(vt_, utf8.data(), utf8.size());
  }

  // What a UTF-8 caller receives, as it is.
  void FeedUtf8(std::string_view utf8) { vterm_input_write(vt_, utf8.data(), utf8.size()); }

  // Every cell of rows 1-24: the character, and its colours (only the
  // background for a blank, whose foreground nobody sees).
  ::testing::AssertionResult MatchesLocalScreen() const {
    for (int row = 0; row < 24; ++row) {
      for (int col = 0; col < 80; ++col) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
        std::uint8_t ch = ScreenCells[row * 160 + col * 2];
        std::uint8_t attr = ScreenCells[row * 160 + col * 2 + 1];
        std::uint32_t want = (ch == 0 || ch == ' ') ? ' ' : Cp437ToUnicode(ch);
        std::uint32_t got = cell.chars[0] == 0 ? ' ' : cell.chars[0];
        if (want != got)
          return ::testing::AssertionFailure() << "char at " << col + 1 << "," << row + 1 << ": local code point "
                                               << want << ", terminal " << got;
        int bg = DecodeColour(cell.bg, false, 0);
        if ((attr >> 4 & 7) != bg)
          return ::testing::AssertionFailure() << "background at " << col + 1 << "," << row + 1 << ": local "
                                               << (attr >> 4 & 7) << ", terminal " << bg;
        if (want == ' ') continue;
        int fg = DecodeColour(cell.fg, cell.attrs.bold, 7);
        if ((attr & 15) != fg)
          return ::testing::AssertionFailure() << "foreground at " << col + 1 << "," << row + 1 << ": local "
                                               << (attr & 15) << ", terminal " << fg;
        if (bool(attr & 0x80) != bool(cell.attrs.blink))
          return ::testing::AssertionFailure() << "blink at " << col + 1 << "," << row + 1;
      }
    }
    return ::testing::AssertionSuccess();
  }

  void Cursor(int& col, int& row) const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    col = pos.col + 1;
    row = pos.row + 1;
  }

 private:
  // ANSI colour index (0-7, or 8-15 for bright) as a PC colour.
  static int DecodeColour(const VTermColor& c, bool bold, int dflt) {
    static const int kPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    int pc = dflt;
    int bright = 0;
    if (VTERM_COLOR_IS_INDEXED(&c)) {
      pc = kPc[c.indexed.idx & 7];
      bright = c.indexed.idx >= 8 ? 8 : 0;
    } else if (dflt == 7 && VTERM_COLOR_IS_DEFAULT_FG(&c)) {
      pc = 7;
    } else if (dflt == 0 && VTERM_COLOR_IS_DEFAULT_BG(&c)) {
      pc = 0;
    }
    if (bold) bright = 8;
    return dflt == 0 ? pc : pc | bright;
  }

  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
};
