// The terminal key decoder: one routine recognises the key at the front of
// the pending bytes; the feed and idle calls run it until the bytes are used
// up or a key is still incomplete.
#include "platform/console/key_decoder.h"

#include <cstring>

#include "platform/console/cp437_glyphs.h"
#include "platform/console/cp437_utf8.h"

namespace {

constexpr std::uint8_t kEsc = 0x1B;

// Modifier bits, as xterm counts them in its parameter (value - 1).
constexpr int kModShift = 1;
constexpr int kModAlt = 2;
constexpr int kModCtrl = 4;
constexpr int kModMeta = 8;  // taken as Alt

// BIOS scan codes of one key, plain and with each shift key.
struct KeyScans {
  std::uint8_t plain, shift, ctrl, alt;
};

enum TermKey {
  kUp, kDown, kRight, kLeft, kHome, kEnd, kPgUp, kPgDn, kIns, kDel, kCentre, kShiftTab,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kTermKeyCount,
  kNoKey = kTermKeyCount,
};

// Scan codes: plain, Shift, Ctrl, Alt; in TermKey order.
constexpr KeyScans kTermKeyScans[] = {
    {0x48, 0x48, 0x8D, 0x98},  // Up
    {0x50, 0x50, 0x91, 0xA0},  // Down
    {0x4D, 0x4D, 0x74, 0x9D},  // Right
    {0x4B, 0x4B, 0x73, 0x9B},  // Left
    {0x47, 0x47, 0x77, 0x97},  // Home
    {0x4F, 0x4F, 0x75, 0x9F},  // End
    {0x49, 0x49, 0x84, 0x99},  // PgUp
    {0x51, 0x51, 0x76, 0xA1},  // PgDn
    {0x52, 0x52, 0x92, 0xA2},  // Ins
    {0x53, 0x53, 0x93, 0xA3},  // Del
    {0x4C, 0x4C, 0x8F, 0x4C},  // Centre
    {0x0F, 0x0F, 0x94, 0xA5},  // ShiftTab
    {0x3B, 0x54, 0x5E, 0x68},  // F1
    {0x3C, 0x55, 0x5F, 0x69},  // F2
    {0x3D, 0x56, 0x60, 0x6A},  // F3
    {0x3E, 0x57, 0x61, 0x6B},  // F4
    {0x3F, 0x58, 0x62, 0x6C},  // F5
    {0x40, 0x59, 0x63, 0x6D},  // F6
    {0x41, 0x5A, 0x64, 0x6E},  // F7
    {0x42, 0x5B, 0x65, 0x6F},  // F8
    {0x43, 0x5C, 0x66, 0x70},  // F9
    {0x44, 0x5D, 0x67, 0x71},  // F10
    {0x85, 0x87, 0x89, 0x8B},  // F11
    {0x86, 0x88, 0x8A, 0x8C},  // F12
};
static_assert(sizeof(kTermKeyScans) / sizeof(kTermKeyScans[0]) == kTermKeyCount);

// "ESC [ n ~" keys (VT220 style, as xterm and the Linux console send them).
struct TildeKey {
  int number;
  TermKey key;
  int mods;  // rxvt sends its shifted F3-F10 as numbers of their own
};
constexpr TildeKey kTildeKeys[] = {
    {1, kHome, 0},  {2, kIns, 0},   {3, kDel, 0},   {4, kEnd, 0},   {5, kPgUp, 0},
    {6, kPgDn, 0},  {7, kHome, 0},  {8, kEnd, 0},   {11, kF1, 0},   {12, kF2, 0},
    {13, kF3, 0},   {14, kF4, 0},   {15, kF5, 0},   {17, kF6, 0},   {18, kF7, 0},
    {19, kF8, 0},   {20, kF9, 0},   {21, kF10, 0},  {23, kF11, 0},  {24, kF12, 0},
    {25, kF3, kModShift}, {26, kF4, kModShift}, {28, kF5, kModShift}, {29, kF6, kModShift},
    {31, kF7, kModShift}, {32, kF8, kModShift}, {33, kF9, kModShift}, {34, kF10, kModShift},
};

// Scan code of a key pressed together with Alt (Escape + key), by character.
std::uint8_t AltScan(std::uint8_t c) {
  static constexpr const char* kRows[] = {"qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
  static constexpr std::uint8_t kRowStart[] = {0x10, 0x1E, 0x2B};
  if (c >= 'A' && c <= 'Z') c = static_cast<std::uint8_t>(c - 'A' + 'a');
  for (int r = 0; c != 0 && r < 3; ++r) {
    if (const char* at = std::strchr(kRows[r], c)) return static_cast<std::uint8_t>(kRowStart[r] + (at - kRows[r]));
  }
  if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(0x78 + c - '1');
  switch (c) {
    case '0': return 0x81;
    case '-': return 0x82;
    case '=': return 0x83;
    case '*': return 0x37;
    case '+': return 0x4E;
    case 0x7F:
    case 0x08: return 0x0E;  // Alt-Backspace
    case 0x0D: return 0x1C;  // Alt-Enter
    case 0x09: return 0xA5;  // Alt-Tab
    default: return 0;
  }
}

std::uint8_t ScanWithMods(TermKey key, int mods) {
  const KeyScans& s = kTermKeyScans[key];
  if (mods & (kModAlt | kModMeta)) return s.alt;
  if (mods & kModCtrl) return s.ctrl;
  if (mods & kModShift) return s.shift;
  return s.plain;
}

// What the front of the pending bytes is. used 0: not complete yet.
struct Parsed {
  int used = 0;
  bool key = false;
  std::uint8_t ch = 0, scan = 0;
  TermKey term = kNoKey;  // a terminal key: which, and with what modifiers
  int mods = 0;
};

Parsed Key(int used, std::uint8_t ch, std::uint8_t scan) { return {used, true, ch, scan}; }
Parsed Extended(int used, TermKey key, int mods) { return {used, true, 0, ScanWithMods(key, mods), key, mods}; }
Parsed Nothing(int used) { return {used, false, 0, 0}; }

// xterm's modifier parameter: 1 + Shift 1 + Alt 2 + Ctrl 4 + Meta 8.
int ModsFromParam(int p) { return p > 1 ? p - 1 : 0; }

TermKey CursorKeyFinal(std::uint8_t f) {
  switch (f) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'E': return kCentre;
    case 'P': return kF1;
    case 'Q': return kF2;
    case 'R': return kF3;
    case 'S': return kF4;
    default: return kNoKey;
  }
}

// "ESC [" ... : p[0..1] are ESC and '['.
Parsed ParseCsi(const std::uint8_t* p, int n, bool final) {
  if (n == 2) return final ? Key(2, 0, AltScan('[')) : Nothing(0);
  if (p[2] == '[') {  // Linux console F1-F5: ESC [ [ A..E
    if (n == 3) return final ? Nothing(3) : Nothing(0);
    if (p[3] >= 'A' && p[3] <= 'E') return Extended(4, static_cast<TermKey>(kF1 + (p[3] - 'A')), 0);
    return Nothing(4);
  }
  int i = 2;
  int params[2] = {0, 0};
  int count = 0;
  bool plainParams = true;
  for (; i < n && p[i] >= 0x30 && p[i] <= 0x3F; ++i) {
    if (p[i] >= '0' && p[i] <= '9') {
      if (count < 2 && params[count] < 1000) params[count] = params[count] * 10 + (p[i] - '0');
    } else if (p[i] == ';') {
      ++count;
    } else {
      plainParams = false;  // private markers: not a key
    }
  }
  // rxvt puts '$' (Shift) where others put the final byte; keys have no intermediates.
  for (; i < n && p[i] >= 0x20 && p[i] <= 0x2F && p[i] != '$'; ++i) plainParams = false;
  if (i == n) return final ? Nothing(n) : Nothing(0);
  std::uint8_t f = p[i];
  int used = i + 1;
  if (!(f >= 0x40 && f <= 0x7E) && f != '$') return Nothing(i);  // broken off by a control byte
  if (!plainParams || count > 1) return Nothing(used);
  int number = params[0] ? params[0] : 1;
  int mods = ModsFromParam(params[1]);
  switch (f) {
    case 'Z':  // back tab
      return Extended(used, kShiftTab, mods);
    case 'G':  // keypad 5 on the Linux console
      return Extended(used, kCentre, mods);
    case 'a': case 'b': case 'c': case 'd':  // rxvt Shift + arrow
      return Extended(used, static_cast<TermKey>(kUp + (f - 'a')), kModShift);
    case '~': case '^': case '$': case '@': {
      if (f == '^') mods |= kModCtrl;
      if (f == '$') mods |= kModShift;
      if (f == '@') mods |= kModCtrl | kModShift;
      for (const TildeKey& t : kTildeKeys) {
        if (t.number == number) return Extended(used, t.key, mods | t.mods);
      }
      return Nothing(used);
    }
    default: {
      TermKey key = CursorKeyFinal(f);
      if (key == kNoKey) return Nothing(used);
      // "ESC [ 12;40 R" is a position report, not F3.
      if (key >= kF1 && number != 1) return Nothing(used);
      return Extended(used, key, mods);
    }
  }
}

// "ESC O" ...: cursor and keypad keys in application mode, F1-F4.
Parsed ParseSs3(const std::uint8_t* p, int n, bool final) {
  if (n == 2) return final ? Key(2, 0, AltScan('o')) : Nothing(0);
  int i = 2;
  int mod = 0;
  for (; i < n && p[i] >= '0' && p[i] <= '9'; ++i)
    if (mod < 1000) mod = mod * 10 + (p[i] - '0');  // a longer number is no modifier anyway
  if (i == n) return final ? Nothing(n) : Nothing(0);
  std::uint8_t f = p[i];
  int used = i + 1;
  int mods = ModsFromParam(mod);
  if (f >= 'a' && f <= 'd') return Extended(used, static_cast<TermKey>(kUp + (f - 'a')), kModCtrl);  // rxvt Ctrl + arrow
  if (f == 'M') return Key(used, 13, 0x1C);  // keypad Enter
  if (f == 'X') return Key(used, '=', 0);
  if (f >= 'j' && f <= 'y') return Key(used, static_cast<std::uint8_t>("*+,-./0123456789"[f - 'j']), 0);
  TermKey key = CursorKeyFinal(f);
  if (key == kNoKey) return Nothing(used);
  return Extended(used, key, mods);
}

// A UTF-8 character, as the code page 437 byte that looks like it. What the
// reader takes as malformed (overlong forms, surrogates, a character cut off
// by another byte) is dropped, and a byte that cut one off is read again.
Parsed ParseUtf8(const std::uint8_t* p, int n, bool final) {
  Utf8Reader reader;
  std::uint32_t cp = 0;
  for (int k = 0; k < n; ++k) {
    if (k > 0 && (p[k] & 0xC0) != 0x80) return Nothing(k);
    bool complete = Utf8Take(reader, p[k], cp);
    if (reader.need != 0) continue;
    std::uint8_t b;
    if (!complete || !UnicodeToCp437(cp, b)) return Nothing(k + 1);
    return Key(k + 1, b, 0);
  }
  return final ? Nothing(n) : Nothing(0);
}

// The key at the front of p[0..n). final: nothing more will come, so an
// incomplete key is settled now.
Parsed ParseKey(const std::uint8_t* p, int n, bool utf8, bool final) {
  std::uint8_t b = p[0];
  if (b == kEsc) {
    if (n == 1) return final ? Key(1, kEsc, 0x01) : Nothing(0);
    if (p[1] == '[') return ParseCsi(p, n, final);
    if (p[1] == 'O') return ParseSs3(p, n, final);
    if (p[1] == kEsc) {
      // Escape before a cursor or function key sequence is that key with
      // Alt: rxvt sends Alt so, and on a Linux console, where Alt with a
      // function key switches consoles, the sysop can type Escape first.
      if (n == 2) return final ? Key(1, kEsc, 0x01) : Nothing(0);
      if (p[2] == '[' || p[2] == 'O') {
        Parsed inner = p[2] == '[' ? ParseCsi(p + 1, n - 1, final) : ParseSs3(p + 1, n - 1, final);
        if (inner.used == 0) return Nothing(0);
        if (inner.key && inner.term != kNoKey) return Extended(inner.used + 1, inner.term, inner.mods | kModAlt);
      }
      return Key(1, kEsc, 0x01);  // the first of two Escapes
    }
    if (std::uint8_t scan = AltScan(p[1])) return Key(2, 0, scan);
    return Key(1, kEsc, 0x01);  // Escape, then the next byte as itself
  }
  switch (b) {
    case 0x00: return Key(1, 0, 0x03);  // Ctrl-@
    case 0x08:
    case 0x7F: return Key(1, 8, 0x0E);  // Backspace (terminals send DEL)
    case 0x09: return Key(1, 9, 0x0F);
    case 0x0D: return Key(1, 13, 0x1C);
    default: break;
  }
  if (utf8 && b >= 0x80) return ParseUtf8(p, n, final);
  return Key(1, b, 0);
}

// Runs the parser over the pending bytes until they are used up or incomplete.
void Drain(KeyDecoder& d, bool final, KeySink sink, void* context) {
  while (d.count > 0) {
    Parsed r = ParseKey(d.pending, d.count, d.utf8, final);
    if (r.used == 0) return;
    if (r.key) sink(context, r.ch, r.scan);
    d.count = static_cast<std::uint8_t>(d.count - r.used);
    std::memmove(d.pending, d.pending + r.used, d.count);
  }
}

}  // namespace

void KeyDecoderReset(KeyDecoder& d, bool utf8) {
  d = KeyDecoder{};
  d.utf8 = utf8;
}

void KeyDecoderFeed(KeyDecoder& d, const std::uint8_t* bytes, std::size_t n, std::uint32_t now,
                    KeySink sink, void* context) {
  for (std::size_t i = 0; i < n; ++i) {
    std::uint8_t b = bytes[i];
    // Only an escape sequence stays incomplete this long; no key is so long,
    // so drop it, and the rest of it as it comes.
    if (d.count == sizeof d.pending) {
      d.count = 0;
      d.skipping = true;
    }
    if (d.skipping) {
      if (b >= 0x20 && b <= 0x7E) {
        d.skipping = b < 0x40;  // parameters go on, a final byte ends it
        continue;
      }
      d.skipping = false;
    }
    if (d.count == 0) d.since = now;
    d.pending[d.count++] = b;
    Drain(d, false, sink, context);
  }
}

void KeyDecoderIdle(KeyDecoder& d, std::uint32_t now, KeySink sink, void* context) {
  if (d.count == 0 || now - d.since < kLoneEscapeMs) return;
  Drain(d, true, sink, context);
}
