/*
 * Feeds received bytes to a libvterm screen and reads the result back as text, PC colours and
 * cursor position. Code page 437 input is first turned into UTF-8, so both kinds of input take one
 * path through the emulator. Positions count from 1 here and from 0 in libvterm, so each reader
 * converts them. Lines leaving the top are counted through a callback that libvterm makes while it
 * handles input.
 */
#include "tests/support/terminal_judge.h"

#include <vterm.h>

namespace test_support {

namespace {

// Unicode of code page 437's upper half (128 to 255).
constexpr std::uint16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The glyphs of the control bytes 01h-1Fh, as a screen shows them.
constexpr std::uint16_t kCp437Low[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

// Black, blue, green, cyan, red, magenta, brown, grey in PC order, as ANSI
// numbers; swapping the red and blue bits is its own inverse.
constexpr int kPcAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Encodes one code point in one to four bytes, six bits to each continuation byte. The shade
// 2592h, for example, becomes E2 96 92.
void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// A colour as a PC colour number, `dflt` for the terminal's default.
int PcColour(const VTermColor& c, bool isDefault, int dflt) {
  // Colours given as direct RGB have no palette number, so they too answer the default.
  if (isDefault || !VTERM_COLOR_IS_INDEXED(&c)) return dflt;
  // The low three bits pick the hue and are reordered; brightness is put back as bit 3. Bright
  // red, index 9, gives hue 1, which maps to 4, and so PC colour 12.
  return PcColourOfAnsi(c.indexed.idx & 7) | (c.indexed.idx >= 8 ? 8 : 0);
}

}  // namespace

std::string Cp437ToUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size() * 2);
  for (unsigned char c : s) AppendUtf8(out, c < 0x80 ? c : kCp437High[c - 0x80]);  // control bytes stay as they are
  return out;
}

std::uint32_t Cp437Glyph(std::uint8_t ch) {
  // The masks keep the indices visibly inside the tables (the sanitizing
  // build's bounds check cannot follow the range tests through inlining).
  if (ch >= 0x80) return kCp437High[ch & 0x7F];
  // Here control bytes become the pictures a screen cell shows, unlike Cp437ToUtf8, which leaves
  // them as controls for the terminal to act on.
  if (ch < 0x20) return kCp437Low[ch & 0x1F];
  return ch == 0x7F ? 0x2302 : ch;
}

// The mask drops the bright bit, so a caller that needs it must add it back, as PcColour does.
int PcColourOfAnsi(int ansi) { return kPcAnsi[ansi & 7]; }
int AnsiColourOfPc(int pc) { return kPcAnsi[pc & 7]; }

// libvterm calls this for a line pushed off the top; `user` is the judge registered in the
// constructor. Only the count matters, so the cells are ignored.
int TerminalJudge::PushLine(int, const void*, void* user) {
  ++static_cast<TerminalJudge*>(user)->scrolled_;
  return 1;
}

TerminalJudge::TerminalJudge(int rows, int cols) : rows_(rows), cols_(cols) {
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  // libvterm keeps the pointer rather than a copy, so the table must live as long as the terminal
  // does.
  auto* cb = new VTermScreenCallbacks{};
  // PushLine takes its cells as plain void pointers because the header does not include vterm.h;
  // the cast fits it to the callback's type.
  cb->sb_pushline = reinterpret_cast<int (*)(int, const VTermScreenCell*, void*)>(&TerminalJudge::PushLine);
  callbacks_ = cb;
  vterm_screen_set_callbacks(screen_, cb, this);
  // The screen must be reset before its first use; the 1 asks for a hard reset.
  vterm_screen_reset(screen_, 1);
}

TerminalJudge::~TerminalJudge() {
  // This frees the screen along with the terminal, so screen_ needs no release of its own. The
  // callback table goes afterwards, since libvterm points to it until then.
  vterm_free(vt_);
  delete static_cast<VTermScreenCallbacks*>(callbacks_);
}

void TerminalJudge::FeedUtf8(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

std::uint32_t TerminalJudge::Glyph(int col, int row) const {
  VTermScreenCell cell{};
  if (!vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell)) return ' ';
  // Only the base character is answered; combining marks in the same cell appear in Cell.
  return cell.chars[0] == 0 ? ' ' : cell.chars[0];
}

std::string TerminalJudge::Cell(int col, int row) const {
  VTermScreenCell cell{};
  std::string out;
  // A position off the screen gives an empty string, while an empty cell on it gives a blank, so
  // rows keep their column positions.
  if (!vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell)) return out;
  if (cell.chars[0] == 0) return " ";
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i) AppendUtf8(out, cell.chars[i]);
  return out;
}

std::string TerminalJudge::Text(int col, int row, int count) const {
  std::string out;
  // The text stops at the right edge instead of running on into the next row: 10 cells from column
  // 78 of 80 give 3.
  for (int i = 0; i < count && col + i <= cols_; ++i) out += Cell(col + i, row);
  return out;
}

std::string TerminalJudge::Row(int row) const { return Text(1, row, cols_); }

bool TerminalJudge::ScreenHas(std::string_view utf8) const {
  // Rows are searched one at a time, so text that wraps onto the next row is not found.
  for (int row = 1; row <= rows_; ++row)
    if (Row(row).find(utf8) != std::string::npos) return true;
  return false;
}

std::string TerminalJudge::ScreenDump() const {
  std::string out;
  for (int row = 1; row <= rows_; ++row) out += Row(row) + "\n";
  return out;
}

int TerminalJudge::Foreground(int col, int row) const {
  VTermScreenCell cell{};
  if (!vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell)) return -1;
  // Bold and bright meet in bit 3: bold red and bright red both answer 12. Off the screen the
  // answer is -1, which no colour uses.
  return PcColour(cell.fg, VTERM_COLOR_IS_DEFAULT_FG(&cell.fg), 7) | (cell.attrs.bold ? 8 : 0);
}

int TerminalJudge::Background(int col, int row) const {
  VTermScreenCell cell{};
  if (!vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell)) return -1;
  // Blink takes the place bold has in the foreground, as bit 7 of a PC attribute does: blinking on
  // blue answers 9.
  return PcColour(cell.bg, VTERM_COLOR_IS_DEFAULT_BG(&cell.bg), 0) | (cell.attrs.blink ? 8 : 0);
}

bool TerminalJudge::ColoursSet(int col, int row) const {
  VTermScreenCell cell{};
  if (!vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell)) return false;
  // Both colours must be palette numbers; a cell with only its foreground set answers false.
  return VTERM_COLOR_IS_INDEXED(&cell.fg) && VTERM_COLOR_IS_INDEXED(&cell.bg);
}

void TerminalJudge::Cursor(int& col, int& row) const {
  VTermPos pos{};
  // The cursor belongs to libvterm's state layer, not to the screen that holds the cells.
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  col = pos.col + 1;
  row = pos.row + 1;
}

}  // namespace test_support
