// Lock files and atomic replacement for the door's shared data files.
//
// The lock is an exclusive open-file-description lock on "<data name>.LCK"
// beside the data file; the data file itself is replaced by rename, so a lock
// on it would be lost with its inode. Temporary files are named
// "<data name>.<pid>-<n>.TMP"; one left behind by a killed writer is removed
// by the next process that takes the lock, once it is a minute old (a writer
// that does not lock may still be busy with a younger one).
//
// Symbolic links are followed first, so that doors sharing one file through
// links share its lock too. Where no file can be made beside the data file
// (a read-only directory), the data file itself carries the lock and is
// overwritten in place.
#include "platform/files/file_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/clock.h"
#include "platform/files/file_record.h"
#include "platform/files/paths.h"
#include "platform/runtime/descriptor_write.h"

int LastStoreErrno = 0;

namespace {

constexpr int kMaxLinks = 40;  // as the host allows in one path
// When the data file carries the lock it takes one byte far past any data,
// clear of the bytes the file layer's sharing modes lock (file_record.cpp).
constexpr off_t kDataFileLockByte = off_t(0x7FFFFFFE00000000LL);

// The directory cannot take a new file, though files in it may be writable.
bool DirectoryRefuses(int err) { return err == EACCES || err == EROFS || err == EPERM; }

bool Fail(int err) {
  LastStoreErrno = err;
  LastFileError = DosErrorOf(err);
  return false;
}

std::string NamePart(const std::string& path) {
  std::size_t at = path.find_last_of('/');
  return at == std::string::npos ? path : path.substr(at + 1);
}

std::string DirOf(const std::string& path) {
  std::size_t at = path.find_last_of('/');
  return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

// "<name>.<digits>-<digits>.TMP": the digits before the dash are the pid of
// the writer; 0 when the entry is no temporary file of `name`.
pid_t TempWriterOf(std::string_view entry, std::string_view name) {
  if (entry.size() <= name.size() + 5 || entry.compare(0, name.size(), name) != 0 || entry[name.size()] != '.')
    return 0;
  std::string_view mid = entry.substr(name.size() + 1);
  if (mid.size() < 4 || mid.substr(mid.size() - 4) != ".TMP") return 0;
  mid.remove_suffix(4);
  std::size_t dash = mid.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == mid.size() || dash > 9) return 0;
  pid_t pid = 0;
  for (std::size_t i = 0; i < mid.size(); ++i) {
    if (i == dash) continue;
    if (mid[i] < '0' || mid[i] > '9') return 0;
    if (i < dash) pid = pid * 10 + (mid[i] - '0');
  }
  return pid;
}

// What /proc tells of process `pid`: whether it has ended (a zombie its
// parent has not yet waited for) and when it started, in seconds since the
// epoch (-1 when that cannot be told).
struct ProcessFacts {
  bool ended = false;
  long long started = -1;
};

ProcessFacts FactsOf(pid_t pid) {
  ProcessFacts facts;
  char name[32];
  std::snprintf(name, sizeof name, "/proc/%d/stat", int(pid));
  FILE* f = std::fopen(name, "re");
  if (f == nullptr) return facts;
  char line[1024];
  std::size_t n = std::fread(line, 1, sizeof line - 1, f);
  std::fclose(f);
  line[n] = '\0';
  // Fields counted after the command name, which may hold blanks and ')':
  // 3 the state, 22 the start in clock ticks after boot.
  const char* p = std::strrchr(line, ')');
  if (p == nullptr || p[1] != ' ') return facts;
  facts.ended = p[2] == 'Z' || p[2] == 'X';
  unsigned long long ticks = 0;
  int field = 2;
  for (; *p != '\0' && field < 22; ++p)
    if (*p == ' ') ++field;
  if (field != 22 || std::sscanf(p, "%llu", &ticks) != 1) return facts;
  FILE* st = std::fopen("/proc/stat", "re");
  if (st == nullptr) return facts;
  long long boot = -1;
  char key[64];
  while (std::fscanf(st, "%63s", key) == 1) {
    if (std::strcmp(key, "btime") == 0) {
      if (std::fscanf(st, "%lld", &boot) != 1) boot = -1;
      break;
    }
  }
  std::fclose(st);
  long hz = sysconf(_SC_CLK_TCK);
  if (boot >= 0 && hz > 0) facts.started = boot + static_cast<long long>(ticks / static_cast<unsigned long long>(hz));
  return facts;
}

// Whether the temporary file (last changed at `changed`) may still belong to
// a running writer. Its writer is gone when no process has its pid, when that
// process has ended, and when the process that has it now started after the
// file was last written to (the pid was given again). This process has
// written none yet whenever it looks: one with its own pid is a dead
// namesake's. A process the check cannot see through counts as running.
bool WriterMayRun(pid_t pid, std::time_t changed) {
  if (pid == getpid()) return false;
  if (::kill(pid, 0) != 0 && errno == ESRCH) return false;
  ProcessFacts facts = FactsOf(pid);
  if (facts.ended) return false;
  // The boot time is given in whole seconds: only a clear second later counts.
  return facts.started < 0 || facts.started <= static_cast<long long>(changed) + 1;
}

// One pass over `dir` for the temporary files of every file of `names` in it.
void RemoveDeadTempsIn(const std::string& dir, const std::vector<std::string>& names) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return;
  while (dirent* e = readdir(d)) {
    pid_t writer = 0;
    for (std::size_t i = 0; i < names.size() && writer <= 0; ++i) writer = TempWriterOf(e->d_name, names[i]);
    if (writer <= 0) continue;
    std::string full = dir + e->d_name;
    struct stat st;
    if (lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !WriterMayRun(writer, st.st_mtime))
      ::unlink(full.c_str());
  }
  closedir(d);
}

void RemoveDeadTemps(const std::string& host) { RemoveDeadTempsIn(DirOf(host), {NamePart(host)}); }

}  // namespace

bool LockDataFile(DataFileLock& lock, std::string_view dataPath) {
  UnlockDataFile(lock);
  std::string dataHost = ResolvedDataPath(dataPath);
  std::string lockHost = dataHost + ".LCK";
  LastFileAttempts = 0;
  for (;;) {
    ++LastFileAttempts;
    int fd = ::open(lockHost.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    bool onData = false;
    if (fd < 0 && DirectoryRefuses(errno)) {
      // No lock file can be made here: the data file carries the lock.
      int err = errno;
      fd = ::open(dataHost.c_str(), O_RDWR | O_CLOEXEC);
      if (fd < 0) errno = err;
      onData = true;
    }
    if (fd < 0) return Fail(errno);
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = onData ? kDataFileLockByte : 0;
    fl.l_len = onData ? 1 : 0;
    if (fcntl(fd, F_OFD_SETLK, &fl) == 0) {
      lock.fd = fd;
      LastFileError = 0;
      LastStoreErrno = 0;
      return true;
    }
    int err = errno;
    ::close(fd);
    if (err != EAGAIN && err != EACCES) return Fail(err);
    LastFileError = 5;
    LastStoreErrno = EAGAIN;
    if (LastFileAttempts >= FileRetryAttempts()) return false;
    DelayTicks(std::uint16_t(FileRetryTicks()));
  }
}

void RemoveDeadWritersTemps(std::string_view dataPath) {
  std::string host = ResolvedDataPath(dataPath);
  if (!host.empty() && host.back() != '/') RemoveDeadTemps(host);
}

void RemoveDeadWritersTemps(const std::vector<std::string_view>& dataPaths) {
  // Grouped by the directory each file really is in (links may lead apart).
  std::vector<std::pair<std::string, std::vector<std::string>>> dirs;
  for (std::string_view path : dataPaths) {
    std::string host = ResolvedDataPath(path);
    if (host.empty() || host.back() == '/') continue;
    std::string dir = DirOf(host);
    auto at = std::find_if(dirs.begin(), dirs.end(), [&](const auto& d) { return d.first == dir; });
    if (at == dirs.end()) at = dirs.insert(dirs.end(), {dir, {}});
    at->second.push_back(NamePart(host));
  }
  for (const auto& [dir, names] : dirs) RemoveDeadTempsIn(dir, names);
}

void UnlockDataFile(DataFileLock& lock) {
  if (lock.fd >= 0) ::close(lock.fd);
  lock.fd = -1;
}

std::string ResolvedDataPath(std::string_view path) {
  std::string host = HostPath(path);
  for (int i = 0; i < kMaxLinks; ++i) {
    struct stat st;
    if (lstat(host.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    char target[PATH_MAX];
    ssize_t n = readlink(host.c_str(), target, sizeof target - 1);
    if (n <= 0) break;
    std::string next(target, std::size_t(n));
    host = next[0] == '/' ? next : DirOf(host) + next;
  }
  return host;
}

namespace {

// Over the old contents of an existing file, in one write; the file keeps its
// inode, so its lock and every link to it stay.
bool OverwriteInPlace(const std::string& host, std::string_view data) {
  int fd = ::open(host.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return Fail(errno);
  bool ok = true;
  std::size_t at = 0;
  while (ok && at < data.size()) {
    ssize_t n = ::pwrite(fd, data.data() + at, data.size() - at, off_t(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      ok = false;
    } else {
      at += std::size_t(n);
    }
  }
  ok = ok && ftruncate(fd, off_t(data.size())) == 0 && fsync(fd) == 0;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) return Fail(err);
  LastFileError = 0;
  LastStoreErrno = 0;
  return true;
}

}  // namespace

bool ReplaceFileContents(std::string_view path, std::string_view data, bool durable) {
  static unsigned counter = 0;
  std::string host = ResolvedDataPath(path);
  if (host.empty() || host.back() == '/') {
    LastFileError = 2;
    LastStoreErrno = ENOENT;
    return false;
  }
  RemoveDeadTemps(host);
  std::string temp;
  int fd = -1;
  // A name still taken is a live namesake's (another process in another pid
  // namespace): the next number is tried.
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    temp = host + "." + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".TMP";
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    int err = errno;
    struct stat st;
    if (DirectoryRefuses(err) && stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode))
      return OverwriteInPlace(host, data);
    Fail(err);
    if (err == ENOENT) LastFileError = 3;  // only the directory can be missing
    return false;
  }
  // The new file keeps the old one's permissions.
  struct stat old;
  if (stat(host.c_str(), &old) == 0) fchmod(fd, old.st_mode & 07777);
  bool ok = WriteToDescriptor(fd, data) && (!durable || fsync(fd) == 0);
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(temp.c_str(), host.c_str()) != 0) {
    ok = false;
    err = errno;
    // A shared directory with the sticky bit (mode 1777) takes new files but
    // lets no one replace another user's: a file writable for us is then
    // overwritten in place, as one in a directory that takes no new files.
    struct stat st;
    if (DirectoryRefuses(err) && stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        access(host.c_str(), W_OK) == 0) {
      ::unlink(temp.c_str());
      return OverwriteInPlace(host, data);
    }
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return Fail(err);
  }
  // Make the rename itself durable.
  std::string dir = DirOf(host);
  int dfd = durable ? ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
  if (dfd >= 0) {
    fsync(dfd);
    ::close(dfd);
  }
  LastFileError = 0;
  LastStoreErrno = 0;
  return true;
}

CreateOutcome CreateNewFile(std::string_view path, std::string_view data) {
  DataFileLock lock;
  if (!LockDataFile(lock, path)) return CreateOutcome::Failed;
  CreateOutcome outcome = CreateOutcome::Exists;
  struct stat st;
  if (stat(ResolvedDataPath(path).c_str(), &st) != 0)
    outcome = ReplaceFileContents(path, data) ? CreateOutcome::Created : CreateOutcome::Failed;
  UnlockDataFile(lock);
  return outcome;
}
