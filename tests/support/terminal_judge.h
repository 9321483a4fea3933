// The independent judge of what a terminal shows: a libvterm screen fed the
// bytes a terminal received, read back cell by cell with PC colours. Every
// test that asks what a caller or the sysop sees asks it through this one.
//
// Its colours and its code page 437 glyphs are tables of its own, not the
// door's, so that a wrong table in the door shows as a difference.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace test_support {

// Code page 437 bytes as UTF-8 (bytes below 128 stay as they are: on the
// wire they are control codes), and the glyph a code page 437 byte shows as
// in a screen cell.
std::string Cp437ToUtf8(std::string_view s);
std::uint32_t Cp437Glyph(std::uint8_t ch);

// The eight colours: ANSI colour number (bit 0 red) <-> PC colour number
// (bit 0 blue); the same table serves both ways.
int PcColourOfAnsi(int ansi);
int AnsiColourOfPc(int pc);

class TerminalJudge {
 public:
  explicit TerminalJudge(int rows = 24, int cols = 80);
  ~TerminalJudge();
  TerminalJudge(const TerminalJudge&) = delete;
  TerminalJudge& operator=(const TerminalJudge&) = delete;

  // What a UTF-8 terminal received, as it is.
  void FeedUtf8(std::string_view bytes);
  // What a code page 437 terminal received (fed as UTF-8: libvterm would
  // take the bytes 80h-9Fh for C1 codes otherwise).
  void FeedCp437(std::string_view bytes) { FeedUtf8(Cp437ToUtf8(bytes)); }

  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  // The code point of the cell at (col, row), counted from 1; an empty cell
  // is a blank.
  std::uint32_t Glyph(int col, int row) const;
  // The cell as UTF-8, `count` cells as UTF-8, a whole row.
  std::string Cell(int col, int row) const;
  std::string Text(int col, int row, int count) const;
  std::string Row(int row) const;
  bool ScreenHas(std::string_view utf8) const;
  std::string ScreenDump() const;

  // The cell's colours as PC colour numbers: the foreground 0-15 (bold or a
  // bright colour sets bit 3; the default is 7), the background 0-15 (blink
  // or a bright background sets bit 3; the default is 0), and both as a PC
  // attribute (background x 16 + foreground).
  int Foreground(int col, int row) const;
  int Background(int col, int row) const;
  std::uint8_t Attribute(int col, int row) const { return std::uint8_t(Background(col, row) << 4 | Foreground(col, row)); }
  // Whether the cell's colours were set by number (not the terminal's defaults).
  bool ColoursSet(int col, int row) const;

  void Cursor(int& col, int& row) const;
  // Lines scrolled off the top of the screen.
  int ScrolledLines() const { return scrolled_; }

 private:
  static int PushLine(int cols, const void* cells, void* user);

  int rows_, cols_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  void* callbacks_ = nullptr;
  int scrolled_ = 0;
};

}  // namespace test_support
