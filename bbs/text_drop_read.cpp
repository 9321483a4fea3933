// Reading the three text drop files into one caller record: the lines, the
// field rules shared by all three, and one reader per format.
#include <algorithm>
#include <cstdint>

#include "bbs/ra_unit.h"
#include "bbs/text_drop_files.h"
#include "platform/text/strings.h"

namespace {

std::string Quoted(std::string_view s) {
  std::string q = "\"";
  for (unsigned char c : s.substr(0, 20)) q += (c < 32 || c == 127) ? '?' : static_cast<char>(c);
  return q + (s.size() > 20 ? "...\"" : "\"");
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The fields of one file, numbered from 1 as the formats count them; a line
// the file does not have reads as empty.
struct Lines {
  const std::vector<std::string>& All;
  std::string_view At(std::size_t number) const {
    return number >= 1 && number <= All.size() ? TrimBlanks(All[number - 1]) : std::string_view();
  }
  bool Has(std::size_t number) const { return number <= All.size(); }
};

// A whole decimal number, perhaps negative; anything else is no number.
bool WholeNumber(std::string_view s, std::int64_t& out) {
  bool negative = !s.empty() && s.front() == '-';
  if (negative) s.remove_prefix(1);
  if (s.empty() || s.size() > 12) return false;
  std::int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = negative ? -v : v;
  return true;
}

// The digits a field starts with ("38400 BAUD,N,8,1"); 0 when there are none.
std::uint32_t LeadingNumber(std::string_view s) {
  std::uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    v = std::min<std::uint64_t>(v * 10 + static_cast<std::uint64_t>(c - '0'), 0xFFFFFFFFu);
  }
  return static_cast<std::uint32_t>(v);
}

std::uint16_t SecurityField(std::string_view s) {
  std::int64_t v = 0;
  return WholeNumber(s, v) && v >= 0 && v <= 65535 ? static_cast<std::uint16_t>(v) : 0;
}

// Minutes left: none below 0; 65535 would mean "unlimited", so the top is one less.
std::uint16_t MinutesField(std::string_view s, std::uint16_t otherwise) {
  std::int64_t v = 0;
  if (!WholeNumber(s, v)) return otherwise;
  return static_cast<std::uint16_t>(std::clamp<std::int64_t>(v, 0, 65534));
}

std::uint8_t NodeField(std::string_view s) {
  std::int64_t v = 0;
  return WholeNumber(s, v) && v >= 1 && v <= 255 ? static_cast<std::uint8_t>(v) : 0;
}

bool HasControlBytes(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](unsigned char c) { return c < 32 || c == 127; });
}

// "COM0" is local, "COM1" to "COM127" a serial port; a colon may follow.
bool PortField(std::string_view s, DropLine& line) {
  std::string p = UpperCase(s);
  if (!p.empty() && p.back() == ':') p.pop_back();
  std::int64_t n = 0;
  if (p.size() < 4 || p.compare(0, 3, "COM") != 0 || !WholeNumber(std::string_view(p).substr(3), n) ||
      n < 0 || n > 127)
    return false;
  line.Kind = n == 0 ? DropLineKind::Local : DropLineKind::ComPort;
  line.Number = static_cast<int>(n);
  return true;
}

// The caller's names: a missing one is the other; neither, or a control byte
// in either, refuses the file. Names are kept to 35 characters.
void TakeNames(TextDropRead& read, std::string_view name, std::size_t nameLine, std::string_view handle,
               std::size_t handleLine) {
  if (HasControlBytes(name) || HasControlBytes(handle)) {
    read.Error = "the caller's name on line " + std::to_string(HasControlBytes(name) ? nameLine : handleLine) +
                 " holds control characters";
    return;
  }
  if (name.empty()) name = handle;
  if (handle.empty()) handle = name;
  if (name.empty()) {
    read.Error = "no caller's name on line " + std::to_string(nameLine);
    return;
  }
  read.Caller.RealName = std::string(name.substr(0, 35));
  read.Caller.Handle = std::string(handle.substr(0, 35));
  read.Caller.ShowHandle = RaHandle;
}

std::string StatusLine(std::string_view location, std::uint16_t level, std::string_view birth) {
  return CallerStatusLine(HasControlBytes(location) ? std::string_view() : location, level,
                          HasControlBytes(birth) ? std::string_view() : birth);
}

// ---------------------------------------------------------------------------
// The three formats

void ReadDoor32(const Lines& l, TextDropRead& r) {
  TakeNames(r, l.At(6), 6, l.At(7), 7);
  std::int64_t type = -1;
  std::int64_t handle = -1;
  if (!WholeNumber(l.At(1), type) || type < 0 || type > 2) {
    r.LineError = "line type " + Quoted(l.At(1)) + " on line 1 is not 0, 1 or 2";
  } else if (type != 0) {
    r.Line.Kind = DropLineKind::Descriptor;
    if (!WholeNumber(l.At(2), handle) || handle < 0 || handle > 0x7FFFFFFF)
      r.LineError = "line handle " + Quoted(l.At(2)) + " on line 2 is not a descriptor number";
    else
      r.Line.Number = static_cast<int>(handle);
  }
  r.Rate = LeadingNumber(l.At(3));
  r.Caller.SecurityLevel = SecurityField(l.At(8));
  r.Caller.MinutesLeft = MinutesField(l.At(9), kDefaultMinutesLeft);
  r.Caller.Avatar = l.At(10) == "2";
  r.Caller.Node = NodeField(l.At(11));
  r.Caller.StatusInfoLine = StatusLine({}, r.Caller.SecurityLevel, {});
}

void ReadDoorSys(const Lines& l, TextDropRead& r) {
  TakeNames(r, l.At(10), 10, l.Has(36) ? l.At(36) : std::string_view(), 36);
  if (!PortField(l.At(1), r.Line)) r.LineError = "port " + Quoted(l.At(1)) + " on line 1 is not COM0: to COM127:";
  r.Rate = LeadingNumber(l.At(2));
  r.Caller.Node = NodeField(l.At(4));
  r.Caller.SecurityLevel = SecurityField(l.At(15));
  std::int64_t seconds = 0;
  std::uint16_t fromSeconds = WholeNumber(l.At(18), seconds)
                                  ? static_cast<std::uint16_t>(std::clamp<std::int64_t>(seconds / 60, 0, 65534))
                                  : kDefaultMinutesLeft;
  r.Caller.MinutesLeft = MinutesField(l.At(19), fromSeconds);
  r.Caller.StatusInfoLine = StatusLine(l.At(11), r.Caller.SecurityLevel, l.At(32));
}

void ReadDorInfo(const Lines& l, TextDropRead& r) {
  std::string name(l.At(7));
  if (!l.At(8).empty()) name += (name.empty() ? "" : " ") + std::string(l.At(8));
  TakeNames(r, name, 7, {}, 7);
  if (!PortField(l.At(4), r.Line)) r.LineError = "port " + Quoted(l.At(4)) + " on line 4 is not COM0 to COM127";
  r.Rate = LeadingNumber(l.At(5));
  r.Caller.Avatar = l.At(10) == "2";
  r.Caller.SecurityLevel = SecurityField(l.At(11));
  r.Caller.MinutesLeft = MinutesField(l.At(12), kDefaultMinutesLeft);
  r.Caller.StatusInfoLine = StatusLine(l.At(9), r.Caller.SecurityLevel, {});
}

}  // namespace

std::string_view TextDropName(TextDropKind kind) {
  switch (kind) {
    case TextDropKind::Door32Sys: return "DOOR32.SYS";
    case TextDropKind::DoorSys: return "DOOR.SYS";
    case TextDropKind::DorInfo: return "DORINFO.DEF";
  }
  return "";
}

std::vector<std::string> DropFileLines(std::string_view bytes) {
  // Ctrl-Z padding at the very end is DOS's end of file; one inside a line is
  // a byte of that line.
  while (!bytes.empty() && bytes.back() == 0x1A) bytes.remove_suffix(1);
  std::vector<std::string> lines;
  while (!bytes.empty()) {
    std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return lines;
}

TextDropRead ReadTextDropFile(TextDropKind kind, const std::vector<std::string>& lines) {
  TextDropRead read;
  Lines l{lines};
  switch (kind) {
    case TextDropKind::Door32Sys: ReadDoor32(l, read); break;
    case TextDropKind::DoorSys: ReadDoorSys(l, read); break;
    case TextDropKind::DorInfo: ReadDorInfo(l, read); break;
  }
  return read;
}
