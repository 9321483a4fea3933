// Lock files and atomic replacement for the door's shared data files.
//
// The lock is an exclusive open-file-description lock on "<data name>.LCK"
// beside the data file; the data file itself is replaced by rename, so a lock
// on it would be lost with its inode. Temporary files are named
// "<data name>.<pid>-<n>.TMP"; one left behind by a killed writer is removed
// by the next process that takes the lock, once it is a minute old (a writer
// that does not lock may still be busy with a younger one).
#include "platform/files/file_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>

#include "platform/files/clock.h"
#include "platform/files/file_record.h"
#include "platform/files/paths.h"

namespace {

constexpr std::time_t kStaleTempSeconds = 60;

std::string NamePart(const std::string& path) {
  std::size_t at = path.find_last_of('/');
  return at == std::string::npos ? path : path.substr(at + 1);
}

std::string DirOf(const std::string& path) {
  std::size_t at = path.find_last_of('/');
  return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

// "<name>.<digits>-<digits>.TMP"
bool IsTempOf(std::string_view entry, std::string_view name) {
  if (entry.size() <= name.size() + 5 || entry.compare(0, name.size(), name) != 0 || entry[name.size()] != '.')
    return false;
  std::string_view mid = entry.substr(name.size() + 1);
  if (mid.size() < 4 || mid.substr(mid.size() - 4) != ".TMP") return false;
  mid.remove_suffix(4);
  std::size_t dash = mid.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == mid.size()) return false;
  for (std::size_t i = 0; i < mid.size(); ++i)
    if (i != dash && (mid[i] < '0' || mid[i] > '9')) return false;
  return true;
}

void RemoveStaleTemps(const std::string& dataHost) {
  std::string dir = DirOf(dataHost), name = NamePart(dataHost);
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return;
  std::time_t now = std::time(nullptr);
  while (dirent* e = readdir(d)) {
    if (!IsTempOf(e->d_name, name)) continue;
    std::string full = dir + e->d_name;
    struct stat st;
    if (lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime >= kStaleTempSeconds)
      ::unlink(full.c_str());
  }
  closedir(d);
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    data.remove_prefix(std::size_t(n));
  }
  return true;
}

}  // namespace

bool LockDataFile(DataFileLock& lock, std::string_view dataPath) {
  UnlockDataFile(lock);
  std::string dataHost = HostPath(dataPath);
  std::string lockHost = HostPath(std::string(dataPath) + ".LCK");
  LastFileAttempts = 0;
  for (;;) {
    ++LastFileAttempts;
    int fd = ::open(lockHost.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
      LastFileError = DosErrorOf(errno);
      return false;
    }
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    if (fcntl(fd, F_OFD_SETLK, &fl) == 0) {
      lock.fd = fd;
      LastFileError = 0;
      RemoveStaleTemps(dataHost);
      return true;
    }
    int err = errno;
    ::close(fd);
    if (err != EAGAIN && err != EACCES) {
      LastFileError = DosErrorOf(err);
      return false;
    }
    LastFileError = 5;
    if (LastFileAttempts >= FileRetryAttempts()) return false;
    DelayTicks(std::uint16_t(FileRetryTicks()));
  }
}

void UnlockDataFile(DataFileLock& lock) {
  if (lock.fd >= 0) ::close(lock.fd);
  lock.fd = -1;
}

bool ReplaceFileContents(std::string_view path, std::string_view data) {
  static unsigned counter = 0;
  std::string host = HostPath(path);
  if (host.empty() || host.back() == '/') {
    LastFileError = 2;
    return false;
  }
  std::string temp = host + "." + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".TMP";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    LastFileError = errno == ENOENT ? 3 : DosErrorOf(errno);  // only the directory can be missing
    return false;
  }
  // The new file keeps the old one's permissions.
  struct stat old;
  if (stat(host.c_str(), &old) == 0) fchmod(fd, old.st_mode & 07777);
  bool ok = WriteAll(fd, data) && fsync(fd) == 0;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(temp.c_str(), host.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    LastFileError = DosErrorOf(err);
    return false;
  }
  // Make the rename itself durable.
  std::string dir = DirOf(host);
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    ::close(dfd);
  }
  LastFileError = 0;
  return true;
}
