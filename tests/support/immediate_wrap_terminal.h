// Test support: a terminal that wraps at once, as BBS terminals (ANSI.SYS and
// its followers) do: a character in column 80 moves the cursor to column 1
// of the next row, scrolling at the bottom. It takes code page 437 bytes and
// the ANSI sequences the door sends (cursor moves and positions, erase, save
// and restore, colours, which it skips) and keeps the characters of 80 x 24
// cells, so a test can hold them against the local screen. Sequences it does
// not know are skipped whole, as a terminal would.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace test_support {

class ImmediateWrapTerminal {
 public:
  static constexpr int kCols = 80, kRows = 24;

  ImmediateWrapTerminal() { std::fill(std::begin(cells_), std::end(cells_), ' '); }

  void Feed(std::string_view bytes) {
    for (char c : bytes) Byte(std::uint8_t(c));
  }
  std::uint8_t At(int col, int row) const { return cells_[(row - 1) * kCols + (col - 1)]; }
  int Col() const { return col_; }
  int Row() const { return row_; }

 private:
  void Byte(std::uint8_t b) {
    switch (state_) {
      case kText: Text(b); return;
      case kEscape:
        if (b == '[') {
          state_ = kCsi;
          seq_.clear();
        } else {
          state_ = kText;  // a two-byte escape: nothing the door sends
        }
        return;
      case kCsi:
        if (b >= 0x40 && b <= 0x7E) {
          state_ = kText;
          Csi(char(b));
        } else {
          seq_.push_back(char(b));
        }
        return;
    }
  }

  void Text(std::uint8_t b) {
    switch (b) {
      case 27: state_ = kEscape; return;
      case 13: col_ = 1; return;
      case 10: LineFeed(); return;
      case 8:
        if (col_ > 1) --col_;
        return;
      case 7: return;
      default:
        cells_[(row_ - 1) * kCols + (col_ - 1)] = b;
        if (++col_ > kCols) {
          col_ = 1;
          LineFeed();
        }
    }
  }

  void LineFeed() {
    if (row_ < kRows) {
      ++row_;
      return;
    }
    std::copy(cells_ + kCols, cells_ + kCols * kRows, cells_);
    std::fill(cells_ + kCols * (kRows - 1), cells_ + kCols * kRows, ' ');
  }

  int Param(std::size_t index, int fallback) const {
    std::size_t start = 0;
    for (std::size_t i = 0; i < index; ++i) {
      start = seq_.find(';', start);
      if (start == std::string::npos) return fallback;
      ++start;
    }
    int v = 0;
    bool any = false;
    for (std::size_t i = start; i < seq_.size() && seq_[i] >= '0' && seq_[i] <= '9'; ++i) {
      v = v * 10 + (seq_[i] - '0');
      any = true;
    }
    return any && v > 0 ? v : fallback;
  }

  void Csi(char command) {
    if (!seq_.empty() && (seq_[0] < '0' || seq_[0] > ';')) return;  // private forms: modes and the like
    int n = Param(0, 1);
    switch (command) {
      case 'A': row_ = std::max(1, row_ - n); break;
      case 'B': row_ = std::min(kRows, row_ + n); break;
      case 'C': col_ = std::min(kCols, col_ + n); break;
      case 'D': col_ = std::max(1, col_ - n); break;
      case 'H':
      case 'f':
        row_ = std::clamp(Param(0, 1), 1, kRows);
        col_ = std::clamp(Param(1, 1), 1, kCols);
        break;
      case 'J':
        if (Param(0, 0) == 2) std::fill(std::begin(cells_), std::end(cells_), ' ');
        break;
      case 'K': std::fill(cells_ + (row_ - 1) * kCols + (col_ - 1), cells_ + row_ * kCols, ' '); break;
      case 'X': {
        int end = std::min(kCols, col_ + n - 1);
        std::fill(cells_ + (row_ - 1) * kCols + (col_ - 1), cells_ + (row_ - 1) * kCols + end, ' ');
        break;
      }
      case 'P': {
        std::uint8_t* line = cells_ + (row_ - 1) * kCols;
        int k = std::min(n, kCols - col_ + 1);
        std::copy(line + col_ - 1 + k, line + kCols, line + col_ - 1);
        std::fill(line + kCols - k, line + kCols, ' ');
        break;
      }
      case '@': {
        std::uint8_t* line = cells_ + (row_ - 1) * kCols;
        int k = std::min(n, kCols - col_ + 1);
        std::copy_backward(line + col_ - 1, line + kCols - k, line + kCols);
        std::fill(line + col_ - 1, line + col_ - 1 + k, ' ');
        break;
      }
      case 's': savedCol_ = col_, savedRow_ = row_; break;
      case 'u': col_ = savedCol_, row_ = savedRow_; break;
      default: break;  // colours and everything else leave the cells
    }
  }

  enum State { kText, kEscape, kCsi };
  State state_ = kText;
  std::string seq_;
  std::uint8_t cells_[kCols * kRows];
  int col_ = 1, row_ = 1, savedCol_ = 1, savedRow_ = 1;
};

}  // namespace test_support
