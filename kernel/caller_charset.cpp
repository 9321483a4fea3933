// The caller's character set: the choice, the terminal probe for AUTO, and
// the reading of a UTF-8 caller's keys into code page 437.
#include "kernel/caller_charset.h"

#include <string>

#include "kernel/input.h"
#include "kernel/session.h"
#include "platform/console/cp437_glyphs.h"
#include "platform/console/cp437_utf8.h"
#include "platform/files/clock.h"
#include "platform/files/env.h"
#include "platform/text/strings.h"

namespace {

std::uint8_t gChoice = kCharsetCp437;

// Input: the UTF-8 reader and the one byte decoded and not yet taken.
Utf8Reader gReader;
bool gReady = false;
std::uint8_t gByte = 0;

// One byte from the line through the UTF-8 reader. A character with no code
// page 437 form is dropped, and so is one whose form is a control byte (the
// arrows and symbols 01h-1Fh, the house 7Fh): typed as text, they must not
// act as Ctrl keys.
void Decode(std::uint8_t b) {
  std::uint32_t cp = 0;
  if (!Utf8Take(gReader, b, cp)) return;
  if (cp < 0x80) {
    gByte = std::uint8_t(cp);
    gReady = true;
    return;
  }
  std::uint8_t c = 0;
  if (UnicodeToCp437(cp, c) && c >= 0x20 && c != 0x7F) {
    gByte = c;
    gReady = true;
  }
}

// --- a cursor report that comes after AUTO gave up ---------------------------------
// Its answer would read as keys (ESC [ 12;3 R begins with Escape, which leaves
// the wall). For a while after an unanswered probe, a report is taken out of
// the caller's input; an Escape held back to see whether one begins is given
// back after a tick, so the Escape key and the key sequences still work.

constexpr std::uint16_t kLateReportTicks = 91;  // five seconds
bool gLateReport = false;
std::uint32_t gLateSince = 0;
std::uint8_t gHeld[16];
std::size_t gHeldLen = 0, gHeldPos = 0;
bool gReleasing = false;  // the held bytes are being given back, from gHeldPos on
std::uint32_t gHeldTick = 0;

enum class Shape { kPartial, kReport, kOther };

// ESC [ digits ; digits R
Shape ReportShape(const std::uint8_t* p, std::size_t n) {
  if (n >= 2 && p[1] != '[') return Shape::kOther;
  bool semi = false;
  for (std::size_t i = 2; i < n; ++i) {
    std::uint8_t c = p[i];
    bool afterDigit = p[i - 1] >= '0' && p[i - 1] <= '9';
    if (c >= '0' && c <= '9') continue;
    if (c == ';' && !semi && afterDigit) {
      semi = true;
      continue;
    }
    if (c == 'R' && semi && afterDigit && i + 1 == n) return Shape::kReport;
    return Shape::kOther;
  }
  return n < sizeof gHeld ? Shape::kPartial : Shape::kOther;
}

bool HoldingInput() { return gLateReport || gReleasing || gHeldLen != 0; }

// The next byte of the caller's input, without waiting; false when none.
bool NextLineByte(std::uint8_t& b) {
  if (gReleasing) {
    b = gHeld[gHeldPos++];
    if (gHeldPos == gHeldLen) {
      gReleasing = false;
      gHeldLen = gHeldPos = 0;
    }
    return true;
  }
  if (gLateReport && gHeldLen == 0 && TicksSince(gLateSince) >= kLateReportTicks) gLateReport = false;
  while (Comm.CharAvailable()) {
    std::uint8_t c = Comm.ReceiveChar();
    if (!gLateReport || (gHeldLen == 0 && c != 27)) {
      b = c;
      return true;
    }
    gHeld[gHeldLen++] = c;
    gHeldTick = Ticks();
    Shape shape = ReportShape(gHeld, gHeldLen);
    if (shape == Shape::kReport) {
      gHeldLen = 0;
      gLateReport = false;
    } else if (shape == Shape::kOther) {
      gReleasing = true;
      return NextLineByte(b);
    }
  }
  if (gHeldLen != 0 && TicksSince(gHeldTick) >= 1) {
    gReleasing = true;
    return NextLineByte(b);
  }
  return false;
}

// --- AUTO ----------------------------------------------------------------------

// Reads the terminal's cursor report (ESC [ row ; column R) for at most
// kCharsetProbeTicks; answers its column, or 0 without one. Bytes that are
// not part of the report were typed by the caller and are kept as keys.
unsigned ReadCursorColumn() {
  std::string got;
  std::uint32_t start = Ticks();
  for (;;) {
    while (Comm.CharAvailable()) {
      std::uint8_t b = Comm.ReceiveChar();
      if (b == 27 || !got.empty()) got.push_back(char(b));
      else PushBackKey(b);
      if (got.empty()) continue;
      // ESC [ digits ; digits R, or something else that began with ESC.
      std::size_t semi = got.find(';');
      bool shapeOk = got.size() <= 16 && (got.size() < 2 || got[1] == '[');
      for (std::size_t i = 2; shapeOk && i < got.size(); ++i) {
        char c = got[i];
        bool last = i + 1 == got.size();
        shapeOk = (c >= '0' && c <= '9') || (c == ';' && i == semi) || (last && c == 'R' && semi != std::string::npos);
      }
      if (!shapeOk) {
        for (char c : got) PushBackKey(std::uint8_t(c));
        got.clear();
      } else if (got.back() == 'R') {
        std::string column = got.substr(semi + 1, got.size() - semi - 2);
        return unsigned(StrToInt(column));
      }
    }
    if (TicksSince(start) >= kCharsetProbeTicks || !Comm.CarrierDetect()) break;
    ReleaseTimeSlice();
  }
  for (char c : got) PushBackKey(std::uint8_t(c));
  return 0;
}

// From column 1, "é" in UTF-8 is one character on a UTF-8 terminal and two on
// any other. It is drawn black on black and wiped before the screen is drawn.
// The terminal is asked once per choice and line: a session opened again on
// the same line (the door opens one before it has read its command line)
// keeps the answer.
struct ProbeAnswer {
  bool asked = false;
  std::uint8_t commType = 0, port = 0;
  bool utf8 = false;
};
ProbeAnswer gProbe;

bool TerminalSpeaksUtf8() {
  if (gProbe.asked && gProbe.commType == Session.CommType && gProbe.port == Session.ComPort) return gProbe.utf8;
  Comm.SendString("\r\x1b[0;30;40m\xc3\xa9\x1b[6n");
  Comm.FlushOutput();
  unsigned column = ReadCursorColumn();
  Comm.SendString("\r\x1b[K\x1b[m");
  if (column == 0) {
    gLateReport = true;
    gLateSince = Ticks();
  }
  gProbe = {true, Session.CommType, Session.ComPort, column == 2};
  return gProbe.utf8;
}

}  // namespace

bool ParseCharsetName(std::string_view text, std::uint8_t& choice) {
  std::string name = UpperCase(text);
  if (name == "CP437" || name == "437") choice = kCharsetCp437;
  else if (name == "UTF8" || name == "UTF-8") choice = kCharsetUtf8;
  else if (name == "AUTO") choice = kCharsetAuto;
  else return false;
  return true;
}

void SetCharsetChoice(std::uint8_t choice) {
  gChoice = choice;
  gProbe = ProbeAnswer{};
}

void ReadCharsetSetting() {
  std::uint8_t choice = 0;
  if (ParseCharsetName(GetEnv("VORLIN_CHARSET"), choice)) SetCharsetChoice(choice);
}

void StartCallerCharset() {
  gReader = Utf8Reader{};
  gReady = false;
  gLateReport = gReleasing = false;
  gHeldLen = gHeldPos = 0;
  Session.Utf8Mode = 0;
  if (Session.LocalMode) return;
  if (gChoice == kCharsetUtf8) Session.Utf8Mode = 1;
  // An AVATAR terminal is a BBS terminal: it is not asked in ANSI.
  if (gChoice == kCharsetAuto && !Session.AvatarMode && Comm.CarrierDetect())
    Session.Utf8Mode = TerminalSpeaksUtf8() ? 1 : 0;
  if (Session.Utf8Mode) Session.AvatarMode = 0;
}

bool CallerByteReady() {
  if (!Session.Utf8Mode && !gReady && !HoldingInput()) return Comm.CharAvailable();
  std::uint8_t b = 0;
  while (!gReady && NextLineByte(b)) {
    if (Session.Utf8Mode) {
      Decode(b);
    } else {
      gByte = b;
      gReady = true;
    }
  }
  return gReady;
}

std::uint8_t TakeCallerByte() {
  if (!Session.Utf8Mode && !gReady && !HoldingInput()) return Comm.ReceiveChar();
  while (!CallerByteReady()) {
    if (!Comm.CarrierDetect()) return 0;
    ReleaseTimeSlice();
  }
  gReady = false;
  return gByte;
}
