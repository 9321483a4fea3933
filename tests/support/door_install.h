// A copy of the built door in a directory of its own, as a sysop installs
// it: the program file and the default artwork beside it.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

// Needs VORLIN_BINARY_DIR and VORLIN_SOURCE_DIR (set for tests and benchmarks).
inline void InstallDoor(const std::string& dir) {
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(std::string(VORLIN_BINARY_DIR) + "/vorlin", dir + "/vorlin");
  std::filesystem::permissions(dir + "/vorlin", std::filesystem::perms::owner_all);
  for (const char* art : {"VORLIN.ANS", "VOEDIT.ANS"})
    std::filesystem::copy_file(std::string(VORLIN_SOURCE_DIR) + "/art/" + art, dir + "/" + art);
}

}  // namespace test_support
