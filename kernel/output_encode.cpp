// The caller's terminal forms: the shortest ANSI and AVATAR cursor moves, the
// ANSI colour change, the colour of an ANSI "m" sequence, and AVATAR
// run-length packing. Built into small stack buffers: nothing here allocates
// except the std::string forms for outside callers.
#include <cstring>

#include "kernel/output.h"
#include "kernel/output_internal.h"
#include "platform/console/ansi_colours.h"

namespace {

constexpr char ESC = 27;

void PutCsi(SeqBuffer& out) {
  out.Put(ESC);
  out.Put('[');
}

}  // namespace

void SeqBuffer::PutNumber(unsigned n) {
  if (n >= 100) Put(char('0' + n / 100));
  if (n >= 10) Put(char('0' + n / 10 % 10));
  Put(char('0' + n % 10));
}

void AnsiCursorMoveInto(SeqBuffer& out, unsigned oldX, unsigned oldY, unsigned newX, unsigned newY) {
  if (oldX == newX && oldY == newY) return;
  if (oldY == newY) {
    if (newX == 1) {
      out.Put('\r');
    } else if (newX > oldX) {
      PutCsi(out);
      out.PutNumber(newX - oldX);
      out.Put('C');
    } else if (oldX - newX == 1) {
      out.Put('\b');
    } else {
      PutCsi(out);
      out.PutNumber(oldX - newX);
      out.Put('D');
    }
  } else if (oldX == newX) {
    if (newY == oldY + 1) {
      out.Put('\n');
    } else if (newY > oldY) {
      PutCsi(out);
      out.PutNumber(newY - oldY);
      out.Put('B');
    } else {
      PutCsi(out);
      out.PutNumber(oldY - newY);
      out.Put('A');
    }
  } else if (newX == 1 && newY == oldY + 1) {
    out.Put('\r');
    out.Put('\n');
  } else {
    PutCsi(out);
    out.PutNumber(newY);
    out.Put(';');
    out.PutNumber(newX);
    out.Put('H');
  }
}

void AvatarCursorMoveInto(SeqBuffer& out, unsigned oldX, unsigned oldY, unsigned newX, unsigned newY) {
  if (oldX == newX && oldY == newY) return;
  if (oldX == newX && newY == oldY + 1) {
    out.Put('\n');
  } else if (oldY == newY && newX == 1) {
    out.Put('\r');
  } else if (oldY == newY && newX + 1 == oldX) {
    out.Put('\b');
  } else if (newX == 1 && newY == oldY + 1) {
    out.Put('\r');
    out.Put('\n');
  } else {
    out.Put(22);
    out.Put(8);
    out.Put(char(newY));
    out.Put(char(newX));
  }
}

// A reset ("0") is used where switching attributes off is needed (bright or
// blink off) or cheaper (back to grey). Blink is switched off by a reset
// whatever the old foreground: ANSI has no other way to clear it here.
void AnsiColourChangeInto(SeqBuffer& out, std::uint8_t oldAttr, std::uint8_t newAttr) {
  if (oldAttr == newAttr) return;
  unsigned ofg = oldAttr & 15, obg = oldAttr >> 4;
  unsigned nfg = newAttr & 15, nbg = newAttr >> 4;
  // Built through a local pointer: a store through the buffer's chars could
  // alias its length, which would then be read and written at every byte.
  char* const start = out.data + out.len;
  char* o = start;
  *o++ = ESC;
  *o++ = '[';
  char* const params = o;
  bool reset = (ofg != 7 && (nfg == 7 || (ofg >= 8 && nfg < 8))) || ((obg & 8) && nbg <= 7);
  if (reset) {
    *o++ = '0';
    ofg = 7;
    obg = 0;
  }
  if (nfg >= 8 && ofg < 8) {
    if (o != params) *o++ = ';';
    *o++ = '1';
    ofg |= 8;
  }
  if (nbg != obg && (nbg & 8) && !(obg & 8)) {
    if (o != params) *o++ = ';';
    *o++ = '5';
    obg |= 8;
  }
  if (nfg != ofg) {
    if (o != params) *o++ = ';';
    *o++ = '3';
    *o++ = char('0' + AnsiColourOfPc(std::uint8_t(nfg)));
  }
  if (nbg != obg) {
    if (o != params) *o++ = ';';
    *o++ = '4';
    *o++ = char('0' + AnsiColourOfPc(std::uint8_t(nbg)));
  }
  if (reset && o == params + 1) o = params;  // "0" alone: ESC [ m says the same
  *o++ = 'm';
  out.len = std::uint8_t(out.len + (o - start));
}

std::size_t AvatarPackInto(char* out, std::string_view s) {
  std::size_t n = s.size(), o = 0, i = 0;
  while (i < n) {
    std::size_t j = i + 1;
    while (j < n && s[j] == s[i] && j - i < 255) ++j;
    std::size_t run = j - i;
    bool atEnd = (j == n);
    if (run >= 5 || (run == 4 && !atEnd)) {
      out[o++] = 25;
      out[o++] = s[i];
      out[o++] = char(run);
    } else {
      std::memcpy(out + o, s.data() + i, run);
      o += run;
    }
    i = j;
  }
  return o;
}

std::string AnsiCursorMove(std::uint8_t oldX, std::uint8_t oldY, std::uint8_t newX, std::uint8_t newY) {
  SeqBuffer b;
  AnsiCursorMoveInto(b, oldX, oldY, newX, newY);
  return std::string(b.View());
}

std::string AvatarCursorMove(std::uint8_t oldX, std::uint8_t oldY, std::uint8_t newX, std::uint8_t newY) {
  SeqBuffer b;
  AvatarCursorMoveInto(b, oldX, oldY, newX, newY);
  return std::string(b.View());
}

std::string AnsiColourChange(std::uint8_t oldAttr, std::uint8_t newAttr) {
  SeqBuffer b;
  AnsiColourChangeInto(b, oldAttr, newAttr);
  return std::string(b.View());
}

std::string AvatarPack(std::string_view s) {
  if (s.size() > kMaxText) s = s.substr(0, kMaxText);
  char buf[kMaxText];
  return std::string(buf, AvatarPackInto(buf, s));
}

// Parameters are looked at one character at a time, as the door's screen
// files expect: "1" bright, "5" blink, "3"/"4" with a digit the colours,
// "0" back to grey on black.
std::uint8_t AnsiColourOfParams(std::string_view params, std::uint8_t current) {
  if (params.empty()) return 7;
  unsigned fg = current & 15, bg = current >> 4;
  const char* p = params.data();
  const std::size_t n = params.size();
  for (std::size_t i = 0; i < n; ++i) {
    switch (p[i]) {
      case '0': fg = 7; bg = 0; break;
      case '1': fg |= 8; break;
      case '5': bg |= 8; break;
      case '3':
        if (i + 1 < n && p[i + 1] >= '0' && p[i + 1] <= '7') fg = (fg & 8) | PcColourOfAnsi(unsigned(p[++i] - '0'));
        else if (i + 1 < n && p[i + 1] >= '8' && p[i + 1] <= '9') ++i;
        break;
      case '4':
        if (i + 1 < n && p[i + 1] >= '0' && p[i + 1] <= '7') bg = (bg & 8) | PcColourOfAnsi(unsigned(p[++i] - '0'));
        else if (i + 1 < n && p[i + 1] >= '8' && p[i + 1] <= '9') ++i;
        break;
      default: break;
    }
  }
  return std::uint8_t(bg * 16 + fg);
}

std::uint8_t ParseAnsiColour(std::string_view seq, std::uint8_t current) {
  if (seq.size() == 3) return 7;
  std::size_t start = seq.find('[');
  if (start == std::string_view::npos) return current;
  std::string_view params = seq.substr(start + 1);
  params = params.substr(0, params.find('m'));
  return params.empty() ? current : AnsiColourOfParams(params, current);
}
