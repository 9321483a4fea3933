// The JAM area crashmail wrote for the tests (tools/make_jam_fixture.sh):
// its files copied into a test's directory, whole or changed.
#pragma once

#include <string>
#include <vector>

#include "tests/support/whole_files.h"

namespace jam_fixture {

inline std::string Source(const std::string& name) {
  return std::string(VORLIN_SOURCE_DIR) + "/tests/bbs/jam_fixture/" + name;
}

// Copies wall.jhr/.jdt/.jdx to `base` + extension; answers the base.
inline std::string CopyTo(const std::string& base) {
  for (const char* ext : {".jhr", ".jdt", ".jdx"})
    test_support::WriteBytes(base + ext, test_support::ReadBytes(Source(std::string("wall") + ext)));
  return base;
}

}  // namespace jam_fixture
