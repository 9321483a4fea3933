// Column 80 on two kinds of terminal. A BBS terminal moves to the next row as
// soon as column 80 is written; an xterm-like one keeps its cursor in column
// 80 until the next printable character and then wraps. The cursor model
// follows the BBS terminals (column 1 of the next row), so after a character
// lands in column 80 the caller's cursor stands in one of two places:
//
//   WrapPending 1 (a row below the bottom): at (1, y), or at (80, y - 1)
//     waiting to wrap.
//   WrapPending 2 (the bottom row, the local screen has scrolled): scrolled
//     and at (1, y), or not yet scrolled and at (80, y) waiting to wrap.
//
// A printable character brings both kinds to the same place, so plain text
// after the wrap costs nothing. Anything else that acts at the cursor first
// puts it where the model says, in a form both kinds read alike: an absolute
// move for the first state; for the second a blank, which makes the waiting
// terminal wrap and scroll and leaves both in column 2 of the bottom row,
// from where a relative move is safe.
#include "kernel/output.h"
#include "kernel/output_internal.h"

namespace {

void AbsoluteMoveInto(SeqBuffer& b, unsigned x, unsigned y) {
  if (Session.AvatarMode) {
    b.Put(22);
    b.Put(8);
    b.Put(char(y));
    b.Put(char(x));
    return;
  }
  b.Put(27);
  b.Put('[');
  b.PutNumber(y);
  b.Put(';');
  b.PutNumber(x);
  b.Put('H');
}

void RelativeMoveInto(SeqBuffer& b, unsigned oldX, unsigned oldY, unsigned newX, unsigned newY) {
  if (Session.AvatarMode) AvatarCursorMoveInto(b, oldX, oldY, newX, newY);
  else AnsiCursorMoveInto(b, oldX, oldY, newX, newY);
}

}  // namespace

void SendSettlingMove(unsigned x, unsigned y) {
  SeqBuffer b;
  if (Session.WrapPending == kWrapBottom) {
    b.Put(' ');
    RelativeMoveInto(b, 2, Session.ScreenRows, x, y);
  } else {
    AbsoluteMoveInto(b, x, y);
  }
  Session.WrapPending = kWrapNone;
  SendRemoteString(b.View());
}

void SettleWrap() {
  if (Session.WrapPending != kWrapNone && RemoteOutputOn()) SendSettlingMove(Session.CursorX, Session.CursorY);
}
