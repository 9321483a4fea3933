#include "platform/console/cp437_utf8.h"

#include <cstring>

#include "platform/console/cp437_glyphs.h"

namespace {

struct Utf8Form {
  char bytes[kUtf8PerCp437];
  std::uint8_t len;
};

struct Utf8Table {
  Utf8Form form[256];
  Utf8Table() {
    for (int b = 0; b < 256; ++b) {
      char buf[4];
      std::size_t n = EncodeUtf8(Cp437ToUnicode(static_cast<std::uint8_t>(b)), buf);
      std::memcpy(form[b].bytes, buf, n);
      form[b].len = static_cast<std::uint8_t>(n);
    }
  }
};

// Built at the first conversion, not at the program's start: a door for a
// code page 437 caller with no sysop terminal never converts.
const Utf8Table& Table() {
  static const Utf8Table table;
  return table;
}

}  // namespace

std::size_t Cp437ToUtf8(std::string_view cp437, char* out) {
  const Utf8Table& table = Table();
  std::size_t o = 0;
  for (char c : cp437) {
    const Utf8Form& f = table.form[static_cast<std::uint8_t>(c)];
    if (f.len == 1) {
      out[o++] = f.bytes[0];
    } else {
      std::memcpy(out + o, f.bytes, kUtf8PerCp437);
      o += f.len;
    }
  }
  return o;
}

bool Utf8Take(Utf8Reader& r, std::uint8_t b, std::uint32_t& cp) {
  if (b >= 0x80 && b <= 0xBF) {
    if (r.need == 0) return false;  // a continuation byte with nothing to continue
    r.cp = (r.cp << 6) | (b & 0x3F);
    if (--r.need != 0) return false;
    // Judged only once complete: E0 80 AF gathers 2Fh, which is below the minimum of 800h for
    // three bytes, and is dropped as overlong.
    if (r.cp < r.min || (r.cp >= 0xD800 && r.cp <= 0xDFFF) || r.cp > 0x10FFFF) return false;
    cp = r.cp;
    return true;
  }
  // Anything else ends a character still open: it was cut off.
  r.need = 0;
  if (b < 0x80) {
    cp = b;
    return true;
  }
  if (b >= 0xC2 && b <= 0xDF) {
    r = {b & 0x1Fu, 0x80, 1};
  } else if (b >= 0xE0 && b <= 0xEF) {
    r = {b & 0x0Fu, 0x800, 2};
  } else if (b >= 0xF0 && b <= 0xF4) {
    r = {b & 0x07u, 0x10000, 3};
  }
  return false;  // C0h, C1h and F5h-FFh never begin a character
}
