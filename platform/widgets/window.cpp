/*
 * Opens and closes framed windows by saving the rectangle of screen they will cover and copying it
 * back later. OpenWindow settles the edges, saves the cells, draws the frame at once or growing,
 * then the shadow; CloseWindow restores. Both copies work out the same rectangle from the edges in
 * the record, so those must not change while the window is open.
 */
#include "platform/widgets/window.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/console/frame_pieces.h"
#include "platform/widgets/screen_helpers.h"

namespace {

constexpr std::uint8_t kShadowAttr = 0x08;

int CellOffset(int col, int row) { return (row - 1) * kScreenCols * 2 + (col - 1) * 2; }

// The saved area: the window, two columns of right shadow and a row of bottom shadow.
int SavedRight(const TextWindow& w) { return std::min(w.Right + 2, kScreenCols); }
int SavedBottom(const TextWindow& w) { return std::min(w.Bottom + 1, kScreenRowsTotal); }

void CopySaved(TextWindow& w, bool restore) {
  // Rows are packed without gaps: a window from (3, 3) to (32, 16) saves columns 3 to 34, 64 bytes
  // a row, for 15 rows, with or without a shadow.
  int width = (SavedRight(w) - w.Left + 1) * 2;
  std::uint8_t* saved = w.Saved;
  for (int row = w.Top; row <= SavedBottom(w); ++row, saved += width) {
    std::uint8_t* screen = ScreenCells + CellOffset(w.Left, row);
    if (restore)
      std::memcpy(screen, saved, static_cast<std::size_t>(width));
    else
      std::memcpy(saved, screen, static_cast<std::size_t>(width));
  }
}

// Cells keep their characters and become dark grey on black.
void DrawShadow(const TextWindow& w) {
  int last = w.Bottom == kScreenRowsTotal ? kScreenRowsTotal : w.Bottom + 1;
  // Unless the window ends on the last row, this loop goes one row below it and so darkens the
  // corner too; the limit on col keeps the shadow from wrapping into the next row.
  for (int row = w.Top + 1; row <= last; ++row)
    for (int col = w.Right + 1; col <= w.Right + 2 && col <= kScreenCols; ++col)
      ScreenCells[CellOffset(col, row) + 1] = kShadowAttr;
  if (w.Bottom == kScreenRowsTotal) return;
  for (int col = w.Left + 1; col <= w.Right; ++col) ScreenCells[CellOffset(col, w.Bottom + 1) + 1] = kShadowAttr;
}

// Edges move towards the window's own: up to two columns, one row a step.
void GrowWindow(const TextWindow& w) {
  int l = (w.Left + w.Right) / 2, r = l;
  int t = (w.Top + w.Bottom) / 2, b = t;
  for (;;) {
    int nl = std::max<int>(l - 2, w.Left), nr = std::min<int>(r + 2, w.Right);
    int nt = std::max<int>(t - 1, w.Top), nb = std::min<int>(b + 1, w.Bottom);
    // The last frame drawn already has the window's own edges. Even at three rows the centre row
    // differs from the top, so at least one frame is drawn.
    if (nl == l && nr == r && nt == t && nb == b) return;
    l = nl, r = nr, t = nt, b = nb;
    DrawFrame(std::uint8_t(l), std::uint8_t(t), std::uint8_t(r), std::uint8_t(b), w.Style, w.Attr);
    WaitRetrace();
  }
}

}  // namespace

void DrawFrame(std::uint8_t l, std::uint8_t t, std::uint8_t r, std::uint8_t b, std::uint8_t style,
               std::uint8_t attr) {
  const std::uint8_t* p = kFramePieces[style < kFrameStyleCount ? style : 0];
  int inner = r > l ? r - l - 1 : 0;
  auto row = [&](int y, std::uint8_t first, std::uint8_t fill, std::uint8_t last) {
    std::string text(1, char(first));
    text.append(std::size_t(inner), char(fill));
    if (r > l) text += char(last);
    LocalWriteAt(l, std::uint8_t(y), text, attr);
  };
  row(t, p[kFrameTopLeft], p[kFrameTop], p[kFrameTopRight]);
  for (int y = t + 1; y < b; ++y) row(y, p[kFrameLeft], p[kFrameInside], p[kFrameRight]);
  if (b > t) row(b, p[kFrameBottomLeft], p[kFrameBottom], p[kFrameBottomRight]);
}

void OpenWindow(TextWindow& w, std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom,
                std::uint8_t attr, std::uint8_t style, bool shadow, bool grow) {
  // The record has room for one saved area; reopening without closing would lose the earlier one.
  if (w.Open) CloseWindow(w);
  // On the screen, in order, and three rows at least.
  left = std::uint8_t(std::clamp<int>(left, 1, kScreenCols));
  right = std::uint8_t(std::clamp<int>(right, left, kScreenCols));
  // Top stops two rows above the last so that the range for bottom is never reversed, which
  // std::clamp does not allow: top 25 becomes 23, bottom 25.
  top = std::uint8_t(std::clamp<int>(top, 1, kScreenRowsTotal - 2));
  bottom = std::uint8_t(std::clamp<int>(bottom, top + 2, kScreenRowsTotal));
  w.Left = left;
  w.Top = top;
  w.Right = right;
  w.Bottom = bottom;
  w.Attr = attr;
  w.Style = style;
  w.Shadow = shadow;
  w.Grow = grow;
  // Must come before drawing, or the window would save itself.
  CopySaved(w, false);
  w.Open = true;
  if (grow)
    GrowWindow(w);
  else
    DrawFrame(left, top, right, bottom, style, attr);
  if (shadow) DrawShadow(w);
}

void CloseWindow(TextWindow& w) {
  if (!w.Open) return;
  CopySaved(w, true);
  w.Open = false;
}
