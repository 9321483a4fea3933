/*
 * Turns one TextDropFixture into the lines of three text drop-file formats and then into a file on
 * disk. The builders return lines without line ends; JoinDropLines puts the ending after each one,
 * the last included, and WriteTextFile stores that text byte for byte. Nothing is kept between
 * calls, so a caller can change a line before joining.
 */
#include "tools/drop_fixture.h"

#include <fstream>

namespace {

std::string Num(long v) { return std::to_string(v); }

}  // namespace

std::vector<std::string> Door32SysLines(const TextDropFixture& f) {
  return {
      Num(f.LineType), Num(f.LineHandle), Num(f.Rate), "Demo BBS 1.0", "7", f.Name, f.Handle,
      Num(f.Level),    Num(f.MinutesLeft), Num(f.Emulation), Num(f.Node),
  };
}

std::vector<std::string> DoorSysLines(const TextDropFixture& f, int lineCount) {
  std::vector<std::string> l(static_cast<std::size_t>(lineCount < 36 ? 31 : 52));
  // Takes the format's 1-based line number, so at(1) is l[0]; n must lie between 1 and l.size(),
  // as the index is not checked.
  auto at = [&](std::size_t n) -> std::string& { return l[n - 1]; };
  at(1) = f.Port + ":";
  at(2) = Num(f.Rate);
  at(3) = "8";
  at(4) = Num(f.Node);
  at(5) = "Y";
  at(6) = "Y";
  at(7) = "Y";
  at(8) = "Y";
  at(9) = "Demo Town";
  at(10) = f.Name;
  at(11) = f.Location;
  at(12) = "555-0100";
  at(13) = "555-0101";
  at(14) = "SECRET";
  at(15) = Num(f.Level);
  at(16) = "12";
  at(17) = "12/24/26";
  at(18) = Num(f.MinutesLeft * 60L);
  at(19) = Num(f.MinutesLeft);
  at(20) = f.Emulation == 0 ? "NG" : "GR";
  at(21) = "24";
  at(22) = "N";
  at(23) = "";
  at(24) = "";
  at(25) = "";
  at(26) = "7";
  at(27) = "Z";
  at(28) = "0";
  at(29) = "0";
  at(30) = "0";
  at(31) = "999999";
  if (l.size() > 31) {
    at(32) = f.BirthDate;
    at(33) = "C:\\BBS\\MSGS\\";
    at(34) = "C:\\BBS\\FILES\\";
    at(35) = "The Sysop";
    at(36) = f.Handle;
    for (std::size_t n = 37; n <= 52; ++n) at(n) = "0";
  }
  return l;
}

std::vector<std::string> DorInfoLines(const TextDropFixture& f) {
  std::size_t blank = f.Name.find(' ');
  std::string first = f.Name.substr(0, blank);
  // Without a blank the whole name is the first name. The npos test is needed because npos + 1
  // wraps to 0, which would repeat the whole name as the last name.
  std::string last = blank == std::string::npos ? "" : f.Name.substr(blank + 1);
  return {
      "Demo BBS", "THE", "SYSOP", f.Port, Num(f.Rate) + " BAUD,N,8,1", "0", first, last, f.Location,
      Num(f.Emulation), Num(f.Level), Num(f.MinutesLeft), "-1",
  };
}

std::string JoinDropLines(const std::vector<std::string>& lines, std::string_view lineEnd) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += lineEnd;
  }
  return text;
}

bool WriteTextFile(const std::string& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Flushing before the test brings out errors still held in the buffer; a failed open also ends
  // up here as false.
  return static_cast<bool>(out.flush());
}
