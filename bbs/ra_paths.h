// Directory texts of the RemoteAccess unit.
#pragma once

#include <string>
#include <string_view>

// `dir` with a trailing separator when it is non-empty and has none ("\" read
// from a BBS file counts as one), within `max` characters. Host paths are
// often longer than DOS's 64: a cut path would name another directory, so
// the default limit is that of any text.
inline std::string RaWithSeparator(std::string_view dir, std::size_t max = 255) {
  std::string s(dir.substr(0, max));
  if (!s.empty() && s.back() != '/' && s.back() != '\\') s += '/';
  if (s.size() > max) s.resize(max);
  return s;
}
