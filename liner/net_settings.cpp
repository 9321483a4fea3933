/*
 * Turns the text of the settings file into the global Net, and lets the network on only when
 * nothing in the file is wrong. LoadNetSettings calls ReadNetSettings, which reads the file and
 * works out its directory, then ParseNetSettings, which collects the problems of all lines instead
 * of stopping at the first. A file that cannot be opened gives a default result: network off, no
 * problem to log. TellSysopOnce works apart from this, with a set of keys that lasts until
 * ForgetToldProblems.
 */
#include "liner/net_settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <sstream>

#include "platform/files/paths.h"
#include "platform/runtime/sysop_log.h"

NetSettings Net;

namespace {

std::set<std::string> ToldProblems;

// The result points into the caller's text, which must outlive it. Dropping a trailing carriage
// return lets files with CR LF line ends work.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

// Where char is signed, bytes above 127 are negative; without the cast, accented letters and UTF-8
// would count as control characters.
bool HasControlBytes(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) < 32 || c == 127) return true;
  return false;
}

// "msgbase/wall" with "/door" gives "/door/msgbase/wall". With no directory the value stays
// relative to the current one.
std::string FromProgramDir(std::string_view value, std::string_view dir) {
  if (value.empty() || value.front() == '/' || dir.empty()) return std::string(value);
  std::string out(dir);
  if (out.back() != '/') out += '/';
  return out + std::string(value);
}

// Checks one value; answers what is wrong with it, or nothing.
std::string TakeValue(const std::string& key, std::string_view value, std::string_view dir, NetSettings& s) {
  // Trim has already taken tabs from the ends, so a tab is refused only inside a value.
  if (HasControlBytes(value)) return "the value holds control characters";
  if (key == "address") {
    if (!ParseFtnAddress(value, s.Address)) return "not an FTN address (zone:net/node or zone:net/node.point)";
  } else if (key == "area") {
    if (value.empty() || value.size() > 60 || value.find(' ') != std::string_view::npos)
      return "an area tag is one word of at most 60 characters";
    s.Area = value;
  } else if (key == "jam") {
    if (value.empty()) return "no JAM base path";
    s.Jam = FromProgramDir(value, dir);
  } else if (key == "packets") {
    if (value.empty()) return "no packet directory";
    s.Packets = FromProgramDir(value, dir);
  } else if (key == "post") {
    // May be empty: packets are then written and no command is started.
    s.Post = value;
  } else if (key == "name") {
    if (value.empty()) return "no name";
    s.Name = value;
  } else if (key == "count_remote") {
    std::string v = Lower(value);
    if (v != "yes" && v != "no") return "count_remote is yes or no";
    s.CountRemote = v == "yes";
  } else {
    return "unknown key \"" + key + "\"";
  }
  return "";
}

}  // namespace

NetSettingsRead ParseNetSettings(std::string_view text, std::string_view programDir) {
  NetSettingsRead r;
  r.Present = true;
  std::set<std::string> seen;
  std::istringstream in{std::string(text)};
  std::string raw;
  int number = 0;
  const std::string file(kNetSettingsFileName);
  while (std::getline(in, raw)) {
    ++number;
    std::string_view line = Trim(raw);
    if (line.empty() || line.front() == ';') continue;
    const std::string where = file + " line " + std::to_string(number) + " \"" + std::string(line) + "\": ";
    // Only the first "=" splits the line, so a post command may hold more of them.
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      r.Problems.push_back(where + "not a \"key = value\" line");
      continue;
    }
    std::string key = Lower(Trim(line.substr(0, eq)));
    // The first value stays in force. A key counts as seen even when its value is then refused, so
    // a bad "address" line is not reported a second time as missing.
    if (!seen.insert(key).second) {
      r.Problems.push_back(where + "\"" + key + "\" is given twice");
      continue;
    }
    std::string why = TakeValue(key, Trim(line.substr(eq + 1)), programDir, r.Settings);
    if (!why.empty()) r.Problems.push_back(where + why);
  }
  for (const char* key : {"address", "area", "jam", "packets"})
    if (!seen.count(key)) r.Problems.push_back(file + ": no \"" + key + "\" line");
  // Settings may hold values from the good lines even when this is false, so users of Net must
  // test On first.
  r.Settings.On = r.Problems.empty();
  return r;
}

namespace {

// Read with the system's own calls: most doors run with no network file,
// and a file stream would set up the C++ locale for that look alone.
bool ReadWholeTextFile(const std::string& path, std::string& text) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  close(fd);
  return true;
}

}  // namespace

NetSettingsRead ReadNetSettings(const std::string& path) {
  std::string text;
  if (!ReadWholeTextFile(path, text)) return {};
  std::string dir = path.substr(0, path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/'));
  return ParseNetSettings(text, dir);
}

void LoadNetSettings() {
  NetSettingsRead r = ReadNetSettings(ProgramFilePath(kNetSettingsFileName));
  // Replaces all of Net, so nothing from an earlier load remains.
  Net = r.Settings;
  for (const std::string& p : r.Problems) WriteSysopLog("vorlin: " + p);
  if (!r.Problems.empty()) WriteSysopLog("vorlin: the network is off for this run");
}

void TellSysopOnce(std::string_view problem, std::string_view line) {
  // The key decides, not the text: after "packet" was told with one error, a different error under
  // "packet" stays silent.
  if (!ToldProblems.insert(std::string(problem)).second) return;
  WriteSysopLog(line);
}

void ForgetToldProblems() { ToldProblems.clear(); }
