// Write: the door's one way to show text. It walks the text, collecting runs
// of ordinary characters (written in one piece by WritePlain) and handing
// every code to its interpreter: "@" codes to the macro language's seam,
// ESC to the ANSI interpreter, FF/SYN/EM to the AVATAR interpreter, ACK/VT to
// the control-code hook, CR/LF/BS/TAB to the cursor model. Each interpreter
// works on Session.Code.CodeBuffer (the text from the code on, at most 79
// characters) and answers how many characters it used.
//
// A code cut off by the end of a text is held over (PendingCode): the next
// Write appends its text to the held part and runs the same interpreter
// again. The interpreter decides whether the code is still open; a code that
// ends inside the joined text is finished, and if the interpreter used less
// than the held part, that rest is written again before the new text, so
// nothing of either text is lost.
//
// Escape sequences and "@X" colour codes are held over anywhere. Inside a
// display file, whose long lines the reader hands over in pieces, every code
// is: AVATAR codes cut after their first bytes, RemoteAccess display codes
// (through the hook) and macros too, so that the reader's boundary never
// shows. SettlePendingCode ends a code still open when no more text comes.
#include <array>
#include <cstring>

#include "kernel/output.h"
#include "kernel/output_internal.h"

namespace {

constexpr std::uint8_t ESC = 27, FF = 12, SYN = 22, EM = 25, ACK = 6, VT = 11;
constexpr std::size_t kCodeMax = 79;

// Bytes that end a run of ordinary characters.
constexpr std::array<bool, 256> kStops = [] {
  std::array<bool, 256> t{};
  for (std::uint8_t c : {std::uint8_t('@'), ESC, FF, SYN, EM, ACK, VT, std::uint8_t(13), std::uint8_t(10),
                         std::uint8_t(8), std::uint8_t(9)})
    t[c] = true;
  return t;
}();

// Parameter bytes of a "[" sequence (30h-3Fh), and among them those other
// than the digits, ";" and "?" that the commands here take.
constexpr std::uint8_t kParamByte = 1, kOtherParam = 2;
constexpr std::array<std::uint8_t, 256> kCsiClass = [] {
  std::array<std::uint8_t, 256> t{};
  for (int c = 0x30; c <= 0x3F; ++c) t[c] = kParamByte | kOtherParam;
  for (int c = '0'; c <= '9'; ++c) t[c] = kParamByte;
  t[';'] = t['?'] = kParamByte;
  return t;
}();

// Where the next byte that ends a run lies, from i on (n when there is none).
// Every stop but "@" lies below 20h, so eight bytes at a time are looked at
// for a byte below 20h or an "@" (the lowest byte the sums flag is the first
// such byte; borrows only run upwards); a control byte that stops nothing,
// such as BEL, is stepped over.
std::size_t NextStop(const char* p, std::size_t i, std::size_t n) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  while (i + 8 <= n) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    const std::uint64_t notAt = w ^ (kOnes * '@');
    const std::uint64_t found = (((w - kOnes * 0x20) & ~w) | ((notAt - kOnes) & ~notAt)) & kHigh;
    if (!found) {
      i += 8;
      continue;
    }
    const std::size_t k = i + std::size_t(__builtin_ctzll(found) >> 3);
    if (kStops[std::uint8_t(p[k])]) return k;
    i = k + 1;
  }
#endif
  while (i < n && !kStops[std::uint8_t(p[i])]) ++i;
  return i;
}

enum PendingKind : std::uint8_t { kNone = 0, kEscape = 1, kAtCode = 2, kControl = 3, kAvatar = 4 };

// Only inside a display file may a code wait for the next piece, and only
// while its text is shorter than the code buffer (a full buffer has all the
// characters the code may take).
bool MayHoldOver(std::size_t buffered) { return Session.InDisplayFile && buffered < kCodeMax; }

// "@X" colour codes act; any other "@" is shown as itself. The macro language
// replaces this with its full interpreter.
std::uint8_t PlainAtCode() {
  CodeWorkArea& c = Session.Code;
  std::string_view b = c.CodeBuffer.view();
  if (b.size() > 1 && b[1] == 'X') {
    if (b.size() < 4) {  // the digits may come with the next text
      c.PendingCode = kAtCode;
      return std::uint8_t(b.size());
    }
    c.PendingCode = kNone;
    if (c.MacroExecute) SetColour(ColourOfCode(b));
    else c.MacroText = b.substr(0, 4);
    return 4;
  }
  c.PendingCode = kNone;
  c.MacroText = "@";
  if (c.MacroExecute) WritePlain("@");
  return 1;
}

// --- ANSI escape sequences -------------------------------------------------

// Parameter reader of a "[" sequence: each call takes the text up to the next
// ";" as a number from 0 to 255; an empty or zero parameter counts as 1 unless
// it is written with a leading "0".
struct NumberReader {
  std::string_view params;
  std::size_t pos = 0;
  unsigned Next() {
    std::size_t end = params.find(';', pos);
    if (end == std::string_view::npos) end = params.size();
    std::string_view p = params.substr(pos, end - pos);
    pos = end < params.size() ? end + 1 : params.size();
    unsigned v = 0;
    for (char ch : p)
      if (ch >= '0' && ch <= '9') v = std::min(255u, v * 10 + unsigned(ch - '0'));
    if (v == 0 && !(!p.empty() && p[0] == '0')) v = 1;
    return v;
  }
};

// plainParams: the parameters hold only digits, ";" and "?".
void AnsiCommand(char command, std::string_view params, std::string_view intermediates,
                 std::string_view sequence, bool plainParams) {
  // Other parameter bytes, or intermediate bytes: none of the commands below.
  if (!intermediates.empty() || !plainParams) {
    OtherSequence(command, params, intermediates, sequence);
    return;
  }
  NumberReader num{params};
  DoorSession& s = Session;
  switch (command) {
    case 'm':  // SGR: colour
      SetColour(AnsiColourOfParams(params, s.CurrentColour));
      break;
    case 'H':  // CUP: row;column
    case 'f': {
      unsigned row = num.Next(), col = num.Next();
      GotoXY(std::uint8_t(col), std::uint8_t(row));
      break;
    }
    case 'J':  // ED: only 2, the whole screen
      if (num.Next() == 2) ClearScreenKeepColour();
      break;
    case 'K':  // EL
      ClearToEol();
      break;
    case 'A': {  // CUU
      unsigned n = num.Next();
      if (s.MoreMode == 1 && s.PageLineCount >= n) s.PageLineCount = std::uint8_t(s.PageLineCount - n);
      int row = int(s.CursorY) - int(n);
      GotoXY(0, std::uint8_t(row < 1 ? 1 : row));
      break;
    }
    case 'B': {  // CUD
      unsigned n = num.Next();
      if (s.MoreMode == 1) AddPageLines(n);
      unsigned row = std::min<unsigned>(s.CursorY + n, s.ScreenRows);
      GotoXY(0, std::uint8_t(row));
      break;
    }
    case 'C': {  // CUF
      unsigned n = num.Next();
      GotoXY(std::uint8_t(std::min(s.CursorX + n, 80u)), 0);
      break;
    }
    case 'D': {  // CUB
      int col = int(s.CursorX) - int(num.Next());
      GotoXY(std::uint8_t(col < 1 ? 1 : col), 0);
      break;
    }
    case 's':  // save cursor
      SavePosition();
      break;
    case 'u':  // restore cursor
      RestorePosition();
      break;
    default:  // set mode ("h") and everything not understood here
      OtherSequence(command, params, intermediates, sequence);
      break;
  }
}

// An ESC followed by anything but "[" is not a sequence this engine knows:
// the ESC alone is dropped and the character after it is ordinary text.
std::uint8_t InterpretEscape() {
  CodeWorkArea& c = Session.Code;
  std::string_view b = c.CodeBuffer.view();
  c.PendingCode = kNone;
  if (b.size() < 2) {
    c.PendingCode = kEscape;
    return std::uint8_t(b.size());
  }
  if (b[1] != '[') return 1;
  // ESC [, parameter bytes (30h-3Fh), intermediate bytes (20h-2Fh), and the
  // command (40h-7Eh).
  const char* d = b.data();
  const std::size_t n = b.size();
  std::size_t j = 2;
  std::uint8_t kinds = 0;
  while (j < n && kCsiClass[std::uint8_t(d[j])] & kParamByte) kinds |= kCsiClass[std::uint8_t(d[j++])];
  std::size_t paramsEnd = j;
  while (j < n && std::uint8_t(d[j]) >= 0x20 && std::uint8_t(d[j]) <= 0x2F) ++j;
  if (j == n) {
    c.PendingCode = kEscape;
    return std::uint8_t(b.size());
  }
  // Any other byte breaks the sequence off: what came before it is dropped,
  // and the byte is read again as what it is.
  if (d[j] < 0x40 || d[j] > 0x7E) return std::uint8_t(j);
  // The actions reset the code area: work on a copy.
  char seq[kCodeMax];
  std::size_t len = j + 1;
  std::memcpy(seq, d, len);
  AnsiCommand(seq[j], std::string_view(seq + 2, paramsEnd - 2), std::string_view(seq + paramsEnd, j - paramsEnd),
              std::string_view(seq, len), !(kinds & kOtherParam));
  return std::uint8_t(len);
}

// A "[" sequence that is whole in the text and is a colour or a cursor move
// (nearly every code of a screen) acts straight from the text: those actions
// reset the code area before anything else, so loading it first would change
// nothing. Answers the length taken, or 0 for any other code, which goes the
// way of every code, through the code buffer.
std::size_t QuickSequence(std::string_view rest) {
  const char* d = rest.data();
  const std::size_t n = std::min(rest.size(), kCodeMax);
  if (n < 3 || d[1] != '[') return 0;
  std::size_t j = 2;
  std::uint8_t kinds = 0;
  while (j < n && kCsiClass[std::uint8_t(d[j])] & kParamByte) kinds |= kCsiClass[std::uint8_t(d[j++])];
  if (j == n || (kinds & kOtherParam)) return 0;
  switch (d[j]) {
    case 'm':
      ChangeColour(AnsiColourOfParams(std::string_view(d + 2, j - 2), Session.CurrentColour));
      return j + 1;
    case 'H':
    case 'f':
    case 'A':
    case 'B':
    case 'C':
    case 'D':
      break;
    default:
      return 0;
  }
  AnsiCommand(d[j], std::string_view(d + 2, j - 2), std::string_view(), std::string_view(d, j + 1), true);
  return j + 1;
}

// --- AVATAR codes ------------------------------------------------------------

// Bytes each AVATAR code takes: FF alone, EM with its character and count,
// SYN with its command and that command's bytes.
std::size_t AvatarCodeLength(std::string_view b) {
  switch (std::uint8_t(b[0])) {
    case FF: return 1;
    case EM: return 3;
    default: break;
  }
  if (b.size() < 2) return 2;
  switch (std::uint8_t(b[1])) {
    case 1: return 3;
    case 8: return 4;
    default: return 2;
  }
}

// A code cut off by the end of the text is held over inside a display file;
// elsewhere its missing bytes read as zero.
std::uint8_t InterpretAvatar() {
  std::string_view b = Session.Code.CodeBuffer.view();
  if (b.size() < AvatarCodeLength(b) && MayHoldOver(b.size())) {
    Session.Code.PendingCode = kAvatar;
    return std::uint8_t(b.size());
  }
  Session.Code.PendingCode = kNone;
  auto at = [&](std::size_t i) -> std::uint8_t { return i < b.size() ? std::uint8_t(b[i]) : 0; };
  DoorSession& s = Session;
  switch (at(0)) {
    case FF:  // clear screen
      ClearScreen();
      return 1;
    case EM: {  // repeat: ch, count
      std::uint8_t ch = at(1), n = at(2);
      if (n) {
        char run[255];
        std::memset(run, ch, n);
        WritePlain(std::string_view(run, n));
      }
      return 3;
    }
    default:
      break;
  }
  std::uint8_t a = at(2), c = at(3);
  switch (at(1)) {
    case 1: SetColour(a & 0x7F); return 3;                            // ^V^A attr
    case 2: SetColour(s.CurrentColour ^ 0x80); return 2;              // ^V^B blink
    case 3: GotoXY(0, std::uint8_t(s.CursorY - 1)); return 2;         // ^V^C up
    case 4: GotoXY(0, std::uint8_t(s.CursorY + 1)); return 2;         // ^V^D down
    case 5: GotoXY(std::uint8_t(s.CursorX - 1), 0); return 2;         // ^V^E left
    case 6: GotoXY(std::uint8_t(s.CursorX + 1), 0); return 2;         // ^V^F right
    case 7: ClearToEol(); return 2;                                   // ^V^G clear to end of line
    case 8: GotoXY(c, a); return 4;                                   // ^V^H row, column
    default: return 2;
  }
}

// --- control-code hook (ACK, VT) ------------------------------------------

// The hook asks for the rest of a code cut off by the end of the text by
// setting PendingCode to 3 without handling it; it is held over where that is
// allowed, and otherwise the control byte is an ordinary character.
std::uint8_t InterpretControl() {
  CodeWorkArea& c = Session.Code;
  char code = c.CodeBuffer.empty() ? char(ACK) : c.CodeBuffer[0];
  const std::size_t buffered = c.CodeBuffer.size();
  c.PendingCode = kNone;
  const std::size_t used = Hooks.ControlCodeHook ? Hooks.ControlCodeHook() : 0;
  if (used > 0) return std::uint8_t(used < buffered ? used : (buffered ? buffered : 1));
  if (c.PendingCode == kControl && MayHoldOver(buffered)) return std::uint8_t(buffered);
  c.PendingCode = kNone;
  WritePlain(std::string_view(&code, 1));
  return 1;
}

// ---------------------------------------------------------------------------

void LoadCodeBuffer(std::string_view from) {
  ResetCodeArea();
  Session.Code.CodeBuffer = from.substr(0, kCodeMax);
  Session.Code.MacroExecute = 1;
}

// Runs the interpreter of `kind` on the loaded buffer; answers the count used,
// at least 1 and at most the buffer.
std::size_t RunCode(std::uint8_t kind) {
  std::size_t loaded = Session.Code.CodeBuffer.size();
  std::size_t used = 0;
  switch (kind) {
    case kEscape: used = InterpretEscape(); break;
    case kAtCode: used = AtCodeInterpreter(); break;
    case kControl: used = InterpretControl(); break;
    default: used = InterpretAvatar(); break;  // kAvatar
  }
  if (used < 1) used = 1;
  if (used > loaded) used = loaded;
  return used;
}

bool StartsCode(std::uint8_t kind, char first) {
  std::uint8_t f = std::uint8_t(first);
  switch (kind) {
    case kEscape: return f == ESC;
    case kAtCode: return f == '@';
    case kControl: return f == ACK || f == VT;
    case kAvatar: return f == FF || f == SYN || f == EM;
    default: return false;
  }
}

// One character that ends a run; answers how many characters it took.
std::size_t HandleStop(std::string_view rest) {
  DoorSession& s = Session;
  switch (std::uint8_t(rest[0])) {
    case '@':
      LoadCodeBuffer(rest);
      return RunCode(kAtCode);
    case ESC:
      if (std::size_t used = QuickSequence(rest)) return used;
      LoadCodeBuffer(rest);
      return RunCode(kEscape);
    case FF:
    case SYN:
    case EM:
      LoadCodeBuffer(rest);
      return RunCode(kAvatar);
    case ACK:
    case VT:
      LoadCodeBuffer(rest);
      return RunCode(kControl);
    case 13:
      GotoXY(1, 0);
      return 1;
    case 10:
      AddPageLines(1);
      GotoXY(0, std::uint8_t(s.CursorY + 1));
      return 1;
    case 8:
      if (s.CursorX > 1) GotoXY(std::uint8_t(s.CursorX - 1), 0);
      else if (s.CursorY > 1) GotoXY(80, std::uint8_t(s.CursorY - 1));
      else GotoXY(1, 0);
      return 1;
    case 9:
      GotoXY(std::uint8_t(std::min(((s.CursorX - 1) & 0xF8) + 9, 80)), 0);
      return 1;
    default:
      return 1;
  }
}

void WriteText(std::string_view s);

// Continues a held-over code with the text s. Answers true when the walk goes
// on with what is left of s (the code's part is taken off it), false when s
// has been dealt with here. An empty s leaves the code open unless `ending`
// says that no more text comes: the interpreter then decides on what it has.
bool ContinuePending(std::string_view& s, bool ending = false) {
  CodeWorkArea& c = Session.Code;
  std::uint8_t kind = c.PendingCode;
  std::string_view held = c.CodeBuffer.view();
  if (held.empty() || !StartsCode(kind, held[0])) {
    c.PendingCode = kNone;  // the area was reset since: nothing is held any more
    return true;
  }
  if (s.empty() && !ending) return false;  // nothing to add: the code stays open
  char joined[kCodeMax];
  std::size_t heldLen = held.size();
  std::size_t added = std::min(kCodeMax - heldLen, s.size());
  std::memcpy(joined, held.data(), heldLen);
  if (added) std::memcpy(joined + heldLen, s.data(), added);  // s may be an empty view with no data
  std::size_t total = heldLen + added;
  c.CodeBuffer = std::string_view(joined, total);
  std::size_t used = RunCode(kind);
  if (used < total) Session.Code.PendingCode = kNone;
  if (used < heldLen) {
    WriteText(std::string_view(joined + used, heldLen - used));
    WriteText(s);
    return false;
  }
  s.remove_prefix(used - heldLen);
  return true;
}

void WriteText(std::string_view s) {
  if (Session.Code.PendingCode && !ContinuePending(s)) return;
  // The page is checked before each character: an empty text, or the end of
  // the text after a code, brings no More prompt.
  if (s.empty() || Session.MoreMode == 2 || !CheckPage()) return;
  const char* p = s.data();
  std::size_t n = s.size(), i = 0, run = 0;
  while (i < n) {
    i = NextStop(p, i, n);
    if (i == n) break;
    if (i > run) {
      Session.Code.PendingCode = kNone;
      WritePlain(std::string_view(p + run, i - run));
      if (Session.MoreMode == 2) return;
    }
    i += HandleStop(std::string_view(p + i, n - i));
    run = i;
    if (Session.MoreMode == 2 || (i < n && !PageGoesOn())) return;
  }
  if (n > run) {
    Session.Code.PendingCode = kNone;
    WritePlain(std::string_view(p + run, n - run));
  }
}

}  // namespace

std::uint8_t (*AtCodeInterpreter)() = PlainAtCode;

void Write(std::string_view s) {
  std::uint8_t saved = Comm.ExchangeSetting(1);
  WriteText(s);
  Comm.ExchangeSetting(saved);
  Call(Hooks.StatusHook);
}

void SettlePendingCode() {
  if (!Session.Code.PendingCode) return;
  // With the display-file flag down no interpreter holds a code again (an
  // "@X" cut short, or an escape sequence, may still ask: it is dropped).
  const std::uint8_t inFile = Session.InDisplayFile;
  Session.InDisplayFile = 0;
  std::uint8_t saved = Comm.ExchangeSetting(1);
  std::string_view none;
  ContinuePending(none, true);
  Session.Code.PendingCode = kNone;
  Comm.ExchangeSetting(saved);
  Session.InDisplayFile = inFile;
}

void WriteLn(std::string_view s) {
  if (!s.empty()) Write(s);
  NewLine();
}
