// The door's four files at every length from 0 to their size + 1: only the
// exact size is read, and a file of any other length is refused and left as
// it is (no first-start file is written over it).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "liner/liner_test_fixture.h"
#include "liner/stats.h"
#include "liner/tally.h"
#include "liner/wall.h"

namespace {

using liner_test::LinerTest;
using liner_test::WriteBytes;

struct DataFileCase {
  const char* name;
  std::uint32_t size;
  std::function<bool(const std::string& path)> load;  // answers whether the file was read
  std::function<void()> release;
};

long FileLength(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
}

TEST_F(LinerTest, DataFilesAreReadOnlyAtTheirExactSize) {
  const DataFileCase cases[] = {
      {"VORLIN.CFG", kConfigFileSize, [](const std::string& path) { LinerConfig c; return LoadConfig(c, path); }, [] {}},
      {"VORLIN.DAT", kWallFileSize, [](const std::string&) { return LoadWall(); }, [] {}},
      {"VORLIN.USR", kTallyFileSize, [](const std::string&) { return LoadUsers(); }, [] { ReleaseUsers(); }},
      {"VORLIN.STT", kStatsFileSize, [](const std::string&) { return LoadStats(); }, [] {}},
  };
  for (const DataFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = File(c.name);
    // A valid image (all ones) and a byte more; each shorter length is the
    // same file cut there.
    WriteBytes(path, std::vector<std::uint8_t>(c.size + 1, 1));
    for (long length = long(c.size) + 1; length >= 0; --length) {
      ASSERT_EQ(::truncate(path.c_str(), length), 0);
      const bool read = c.load(path);
      ASSERT_EQ(read, length == long(c.size)) << "length " << length;
      if (read) c.release();
      ASSERT_EQ(FileLength(path), length) << "the file was changed at length " << length;
    }
  }
}

}  // namespace
