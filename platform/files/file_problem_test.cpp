/*
 * Builds a scratch directory of files that are short, of the right size, missing, or behind a
 * read-only directory, and compares the sentences of FileProblem word for word, strerror texts
 * included.
 */
#include "platform/files/file_problem.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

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
  mkdir((dir + "/LOCKED").c_str(), 0755);
  test_support::WriteWholeFile(dir + "/LOCKED/RIGHT.DAT", "123456");
  // Only after RIGHT.DAT is inside: an ordinary user can create nothing in a 0555 directory.
  chmod((dir + "/LOCKED").c_str(), 0555);
  const bool root = geteuid() == 0;  // root writes any directory
  struct Case {
    std::string Name;
    std::uint32_t Size;
    FileMaker Maker;
    std::string Said;
  };
  // The order of the checks shows here: FOLDER.DAT is reported as a directory before its size is
  // compared, and RIGHT.DAT/INNER stops at ENOTDIR before the maker matters. For NO-DIR with Door,
  // stat gives ENOENT, then access on NO-DIR/ fails with ENOENT too, so the reason at the end is
  // the directory's.
  const Case cases[] = {
      {"MISSING.DAT", 6, FileMaker::Others, "not found (No such file or directory)"},
      {"MISSING.DAT", 6, FileMaker::Door, "not found (No such file or directory)"},
      {"SHORT.DAT", 6, FileMaker::Door, "5 bytes, expected 6"},
      {"RIGHT.DAT", 7, FileMaker::Others, "6 bytes, expected 7"},
      {"FOLDER.DAT", 6, FileMaker::Door, "Is a directory"},
      {"RIGHT.DAT/INNER", 6, FileMaker::Others, "Not a directory"},  // a file where a directory should be
      {"RIGHT.DAT", 6, FileMaker::Door, "cannot be used"},           // nothing the file layer can see
      // A file the door never creates nor replaces: its directory does not matter.
      {"LOCKED/MISSING.DAT", 6, FileMaker::Others, "not found (No such file or directory)"},
      {"LOCKED/RIGHT.DAT", 6, FileMaker::Others, "cannot be used"},
      {"NO-DIR/MISSING.DAT", 6, FileMaker::Others, "not found (No such file or directory)"},
      {"NO-DIR/MISSING.DAT", 6, FileMaker::Door,
       "not found, and it cannot be created in " + dir + "/NO-DIR/: No such file or directory"},
  };
  for (const Case& c : cases) {
    const std::string path = dir + "/" + c.Name;
    EXPECT_EQ(FileProblem(path, c.Size, c.Maker), path + ": " + c.Said) << c.Name;
  }
  // For root, access grants writing despite mode 0555, so these two calls would end in "not found
  // (...)" and "cannot be used" instead.
  if (!root) {
    EXPECT_EQ(FileProblem(dir + "/LOCKED/MISSING.DAT", 6, FileMaker::Door),
              dir + "/LOCKED/MISSING.DAT: not found, and it cannot be created in " + dir +
                  "/LOCKED/: Permission denied");
    EXPECT_EQ(FileProblem(dir + "/LOCKED/RIGHT.DAT", 6, FileMaker::Door),
              dir + "/LOCKED/RIGHT.DAT: its directory " + dir + "/LOCKED/ cannot be written: Permission denied");
  }
  // The letter case of the name on disk does not matter.
  EXPECT_EQ(FileProblem(dir + "/short.dat", 6), dir + "/SHORT.DAT: 5 bytes, expected 6");
  // Without write permission on LOCKED an ordinary user could not delete the file in it, and
  // remove_all would throw.
  chmod((dir + "/LOCKED").c_str(), 0755);
  std::filesystem::remove_all(dir);
}

}  // namespace
