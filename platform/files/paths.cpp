// Path texts and the mapping of BBS names onto host file names.
//
// The text helpers treat both "/" and "\" as separators, since names read
// from settings and drop files still carry DOS separators; they add "/".
// Their answers are cut to 255 characters like every text. The host queries
// (CurrentDir, ProgramPath, ProgramDir, HostPath) answer whole host paths:
// a cut path would name another file.
#include "platform/files/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/files/env.h"
#include "platform/text/strings.h"

namespace {

inline bool IsSep(char c) { return c == '/' || c == '\\'; }

std::size_t LastSep(std::string_view s) { return s.find_last_of("/\\"); }

std::string Capped(std::string_view s) { return std::string(s.substr(0, 255)); }

inline char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The entry of `dir` that equals `name` ignoring letter case; the smallest one
// when several do, so the choice does not depend on the directory order.
bool FindIgnoringCase(const std::string& dir, std::string_view name, std::string& found) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return false;
  bool any = false;
  while (dirent* e = readdir(d)) {
    std::string_view entry(e->d_name);
    if (!SameIgnoringCase(entry, name)) continue;
    if (!any || entry < found) found = std::string(entry);
    any = true;
  }
  closedir(d);
  return any;
}

// The walk below answers the path itself when it exists as written, and
// with the last component matched ignoring case when just its directory
// does: every prefix of an existing path exists. Those are the common cases
// (a file the door made itself, or one that is not there), found here with
// one or two looks instead of one a component. Paths with empty components,
// which the walk writes anew, are left to it, and so are missing ones ending
// in "/", "." or "..".
bool ResolvedAtOnce(const std::string& p, std::string& resolved) {
  if (p.find("//") != std::string::npos) return false;
  if (Exists(p)) {
    resolved = p;
    return true;
  }
  if (p.back() == '/') return false;
  const std::size_t slash = p.find_last_of('/');
  const std::string dir = slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
  const std::string last = p.substr(dir.size());
  if (last == "." || last == "..") return false;
  if (!dir.empty() && !Exists(dir)) return false;
  std::string found;
  resolved = dir + (FindIgnoringCase(dir, last, found) ? found : last);
  return true;
}

}  // namespace

std::string AddBackslash(std::string_view s) {
  if (s.empty() || IsSep(s.back())) return Capped(s);
  return Capped(std::string(s) + "/");
}

std::string DirPart(std::string_view s) {
  std::size_t at = LastSep(s);
  return at == std::string_view::npos ? std::string() : Capped(s.substr(0, at + 1));
}

std::string BaseName(std::string_view s) {
  std::size_t at = LastSep(s);
  std::string_view last = at == std::string_view::npos ? s : s.substr(at + 1);
  return Capped(last.substr(0, last.find('.')));
}

std::string DefaultExt(std::string_view name, std::string_view ext) {
  std::size_t at = LastSep(name);
  std::string_view last = at == std::string_view::npos ? name : name.substr(at + 1);
  if (last.find('.') != std::string_view::npos || ext.empty()) return Capped(name);
  return Capped(std::string(name) + "." + std::string(ext));
}

std::string ForceExt(std::string_view name, std::string_view ext) {
  std::size_t at = LastSep(name);
  std::size_t lastStart = at == std::string_view::npos ? 0 : at + 1;
  std::size_t dot = name.find_last_of('.');
  std::string_view stem = (dot != std::string_view::npos && dot >= lastStart) ? name.substr(0, dot) : name;
  return Capped(std::string(stem) + "." + std::string(ext));
}

std::string CurrentDir() {
  char buf[PATH_MAX];
  if (getcwd(buf, sizeof buf) == nullptr) return "/";
  std::string dir(buf);
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

// Read once: the program file does not change while it runs, and every
// program file name (the door's own files, EXITINFO.BBS beside it) asks.
std::string ProgramPath() {
  static const std::string path = [] {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n <= 0 ? std::string() : std::string(buf, std::size_t(n));
  }();
  return path;
}

std::string ProgramDir() {
  std::string p = ProgramPath();
  std::size_t at = p.find_last_of('/');
  return at == std::string::npos ? CurrentDir() : p.substr(0, at + 1);
}

std::string ProgramFilesDir;

std::string ProgramFilePath(std::string_view name) {
  return (ProgramFilesDir.empty() ? ProgramDir() : AddBackslash(ProgramFilesDir)) + std::string(name);
}

// Upper case, "\" separators, and "\DOS\<C to Z>\" turned into "<letter>:\"
// (the form a DOS emulator's drive mount has): "/dos/c/bbs/file" -> "C:\BBS\FILE".
std::string NormalisePath(std::string_view s) {
  std::string u = UpperCase(s);
  for (char& c : u)
    if (c == '/') c = '\\';
  std::string r;
  std::size_t i = 0;
  while (i < u.size()) {
    if (u.compare(i, 5, "\\DOS\\") == 0 && i + 6 < u.size() && u[i + 5] >= 'C' && u[i + 5] <= 'Z' &&
        u[i + 6] == '\\') {
      r.push_back(u[i + 5]);
      r += ":\\";
      i += 7;
      continue;
    }
    r.push_back(u[i++]);
  }
  return Capped(r);
}

// "\" becomes "/"; a drive "X:" becomes the directory named by VORLIN_DRIVE_X
// when that is set, else it is dropped ("C:\BBS\" is "/BBS/").
std::string HostSpelling(std::string_view name) {
  std::string p(name);
  for (char& c : p)
    if (c == '\\') c = '/';
  if (p.size() >= 2 && p[1] == ':' &&
      ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'))) {
    char drive = p[0] >= 'a' ? char(p[0] - 32) : p[0];
    std::string root = GetEnv(std::string("VORLIN_DRIVE_") + drive);
    std::string rest = p.substr(2);
    if (root.empty()) {
      p = rest;
    } else {
      if (!rest.empty() && rest[0] != '/' && root.back() != '/') root += '/';
      if (!rest.empty() && rest[0] == '/' && root.back() == '/') root.pop_back();
      p = root + rest;
    }
  }
  return p;
}

// The host spelling, then each component looked up: the exact name first,
// then a case-insensitive match in its directory. From the first component
// that does not exist on, the spelling is kept.
std::string HostPath(std::string_view name) {
  const std::string p = HostSpelling(name);
  if (p.empty()) return p;
  if (std::string resolved; ResolvedAtOnce(p, resolved)) return resolved;

  std::string out;
  std::size_t i = 0;
  if (p[0] == '/') {
    out = "/";
    i = 1;
  }
  bool lookUp = true;  // false once a component does not exist
  while (i < p.size()) {
    std::size_t end = p.find('/', i);
    if (end == std::string::npos) end = p.size();
    std::string comp = p.substr(i, end - i);
    if (!comp.empty()) {
      std::string candidate = out + comp;
      if (lookUp && comp != "." && comp != ".." && !Exists(candidate)) {
        std::string found;
        if (FindIgnoringCase(out, comp, found))
          candidate = out + found;
        else
          lookUp = false;
      }
      out = candidate;
      if (end < p.size()) out += '/';
    } else if (end < p.size() && (out.empty() || out.back() != '/')) {
      out += '/';
    }
    i = end + 1;
  }
  return out;
}
