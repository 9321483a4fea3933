/*
 * Tests the file step by step (stat, directory or not, opening for reading, size and, for
 * FileMaker::Door, write access to its directory) and words the first failure. Nothing on disk is
 * changed. There is no success result: a file that passes every test still yields "cannot be
 * used".
 */
#include "platform/files/file_problem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files/paths.h"

namespace {

std::string Reason(int error) { return std::strerror(error); }

}  // namespace

std::string FileProblem(std::string_view name, std::uint32_t expectedSize, FileMaker maker) {
  const std::string path = HostPath(name);
  const std::string head = path + ": ";
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    int missing = errno;
    if (missing != ENOENT) return head + Reason(missing);
    const std::string notFound = head + "not found (" + Reason(ENOENT) + ")";
    if (maker == FileMaker::Others) return notFound;
    std::string dir = DirPart(path);
    // A bare name has no directory part, and access on an empty path fails with ENOENT.
    if (dir.empty()) dir = "./";
    if (::access(dir.c_str(), W_OK | X_OK) != 0)
      return head + "not found, and it cannot be created in " + dir + ": " + Reason(errno);
    return notFound;
  }
  if (S_ISDIR(st.st_mode)) return head + Reason(EISDIR);
  // Opened only to learn whether reading is permitted; no byte is read.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return head + Reason(errno);
  ::close(fd);
  if (expectedSize != 0 && static_cast<std::uint64_t>(st.st_size) != expectedSize)
    return head + std::to_string(st.st_size) + " bytes, expected " + std::to_string(expectedSize);
  if (maker == FileMaker::Others) return head + "cannot be used";
  std::string dir = DirPart(path);
  if (dir.empty()) dir = "./";
  // Replacing by rename needs write and search permission on the directory, whatever the file's
  // own mode.
  if (::access(dir.c_str(), W_OK | X_OK) != 0) return head + "its directory " + dir + " cannot be written: " + Reason(errno);
  return head + "cannot be used";
}
