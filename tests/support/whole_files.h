// Whole-file reads and writes for tests, with the C library (not the file
// layer under test).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace test_support {

// The file's bytes; empty when it cannot be read.
inline std::string ReadWholeFile(const std::string& path) {
  std::string s;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
  }
  return s;
}

inline void WriteWholeFile(const std::string& path, const std::string& data) {
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
  }
}

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  const std::string s = ReadWholeFile(path);
  return {s.begin(), s.end()};
}

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  WriteWholeFile(path, std::string(bytes.begin(), bytes.end()));
}

}  // namespace test_support
