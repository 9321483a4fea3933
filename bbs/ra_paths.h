// Directory texts of the RemoteAccess unit.
#pragma once

#include <string>
#include <string_view>

// `dir` with a trailing separator when it is non-empty and has none ("\" read
// from a BBS file counts as one), cut to `max` characters.
inline std::string RaWithSeparator(std::string_view dir, std::size_t max = 64) {
  std::string s(dir.substr(0, max));
  if (!s.empty() && s.back() != '/' && s.back() != '\\') s += '/';
  if (s.size() > max) s.resize(max);
  return s;
}
