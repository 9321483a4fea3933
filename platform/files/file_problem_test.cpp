#include "platform/files/file_problem.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/support/whole_files.h"

namespace {

TEST(FileProblem, NamesTheFileAndTheReason) {
  char tmpl[] = "/tmp/vfp-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  test_support::WriteWholeFile(dir + "/SHORT.DAT", "12345");
  test_support::WriteWholeFile(dir + "/RIGHT.DAT", "123456");
  mkdir((dir + "/FOLDER.DAT").c_str(), 0755);
  struct Case {
    std::string Name;
    std::uint32_t Size;
    std::string Said;
  };
  const Case cases[] = {
      {"MISSING.DAT", 6, "No such file or directory"},
      {"SHORT.DAT", 6, "5 bytes, expected 6"},
      {"RIGHT.DAT", 7, "6 bytes, expected 7"},
      {"FOLDER.DAT", 6, "Is a directory"},
      {"RIGHT.DAT/INNER", 6, "Not a directory"},  // a file where a directory should be
      {"RIGHT.DAT", 6, "cannot be used"},         // nothing the file layer can see
  };
  for (const Case& c : cases) {
    const std::string path = dir + "/" + c.Name;
    EXPECT_EQ(FileProblem(path, c.Size), path + ": " + c.Said) << c.Name;
  }
  // The letter case of the name on disk does not matter.
  EXPECT_EQ(FileProblem(dir + "/short.dat", 6), dir + "/SHORT.DAT: 5 bytes, expected 6");
  std::filesystem::remove_all(dir);
}

}  // namespace
