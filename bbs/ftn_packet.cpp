/*
 * Builds the bytes of a packet by appending fields to one string in wire order, so the order of
 * the statements is the layout and moving one shifts everything after it. Sender, text, area and
 * origin name pass through a filter for control bytes before they are added. The header date, the
 * message date and the TZUTC line all come from the same time, broken down in the process's time
 * zone.
 */
#include "bbs/ftn_packet.h"

#include <cstdio>

namespace {

constexpr std::uint8_t kProductCodeLow = 0xFE;  // "no product code assigned"
constexpr std::uint8_t kRevisionMajor = 1;
constexpr std::uint8_t kRevisionMinor = 10;
constexpr std::size_t kMaxFrom = 35;
constexpr std::size_t kOriginLineMax = 79;

// Low byte first whatever the host's byte order: 2027 (0x07EB) goes out as EB 07.
void Word(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

// The cast keeps bytes 128-255, which would be negative and fail the test where char is signed.
std::string Printable(std::string_view s) {
  std::string out;
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 32 && c != 127) out += c;
  return out;
}

// A caller's text that a tosser or a reader would take for one of the lines
// around it.
bool LooksLikeControlLine(std::string_view s) {
  return s.starts_with("---") || s.starts_with(" * Origin:") || s.starts_with("SEEN-BY:") || s.starts_with("AREA:");
}

std::tm LocalTime(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

}  // namespace

std::string TzUtcText(std::time_t when) {
  std::tm tm = LocalTime(when);
  long offset = tm.tm_gmtoff / 60;
  // The sign is split off first so that it does not show up in both parts: -210 gives 210, then 3
  // and 30, printed as "-0330". The modulo keeps the hours to two digits.
  const int minutes = static_cast<int>((offset < 0 ? -offset : offset) % (100 * 60));
  char buf[16];
  std::snprintf(buf, sizeof buf, "%s%02d%02d", offset < 0 ? "-" : "", minutes / 60, minutes % 60);
  return buf;
}

std::string BuildPostPacket(const FtnPost& post) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const FtnAddress& a = post.Address;
  const std::tm tm = LocalTime(post.When);
  std::string p;
  p.reserve(512);
  for (std::uint16_t v : {a.Node, a.Node, std::uint16_t(tm.tm_year + 1900), std::uint16_t(tm.tm_mon),
                          std::uint16_t(tm.tm_mday), std::uint16_t(tm.tm_hour), std::uint16_t(tm.tm_min),
                          std::uint16_t(tm.tm_sec), std::uint16_t(0), std::uint16_t(2), a.Net, a.Net})
    Word(p, v);
  p += static_cast<char>(kProductCodeLow);
  p += static_cast<char>(kRevisionMajor);
  p.append(8, '\0');  // no packet password: the local tosser runs without security
  Word(p, a.Zone);
  Word(p, a.Zone);
  Word(p, 0);
  Word(p, 0x0100);
  p += '\0';
  p += static_cast<char>(kRevisionMinor);
  Word(p, 0x0001);
  for (std::uint16_t v : {a.Zone, a.Zone, a.Point, a.Point}) Word(p, v);
  p.append(4, '\0');

  for (std::uint16_t v : {std::uint16_t(2), a.Node, a.Node, a.Net, a.Net, std::uint16_t(0), std::uint16_t(0)})
    Word(p, v);
  char date[24];
  std::snprintf(date, sizeof date, "%02d %s %02d  %02d:%02d:%02d", tm.tm_mday, kMonths[tm.tm_mon % 12],
                tm.tm_year % 100, tm.tm_hour, tm.tm_min, tm.tm_sec);
  // The date is 19 characters, as in "01 Jan 27  00:00:00"; with its NUL it fills the 20-byte
  // field.
  p.append(date, 19);
  p += '\0';
  p += "All";
  p += '\0';
  p += Printable(post.From).substr(0, kMaxFrom);
  p += '\0';
  p += "Wall";
  p += '\0';

  const std::string address = FtnAddressText(a);
  char serial[16];
  std::snprintf(serial, sizeof serial, "%08x", post.Serial);
  std::string text = Printable(post.Text);
  // Tested after the control bytes are gone, since removing them can form such a line: "-", ^A,
  // "--" becomes "---".
  if (LooksLikeControlLine(text)) text = " " + text;
  const std::string originTail = " (" + address + ")";
  std::string name = Printable(post.OriginName);
  // For 21:1/100 this is 79 - 11 - 11 = 57 characters. The longest possible tail is 26, so the
  // subtraction cannot go below 42.
  const std::size_t room = kOriginLineMax - std::string(" * Origin: ").size() - originTail.size();
  if (name.size() > room) name.resize(room);
  p += "AREA:" + Printable(post.Area) + "\r";
  p += "\x01MSGID: " + address + " " + serial + "\r";
  p += std::string("\x01PID: ") + kFtnProgramId + "\r";
  p += "\x01TZUTC: " + TzUtcText(post.When) + "\r";
  // The literal is split because C is a hex digit and would be read as part of the \x01 escape.
  p += "\x01" "CHRS: CP437 2\r";
  p += text + "\r";
  p += std::string("--- ") + kFtnProgramId + "\r";
  p += " * Origin: " + name + originTail + "\r";
  // This NUL ends the text; the zero word after it stands where another message would begin.
  p += '\0';
  Word(p, 0);
  return p;
}
