#include "tests/liner/system_call_faults.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>

extern "C" {
int __real_open(const char* path, int flags, ...);
ssize_t __real_read(int fd, void* buf, size_t count);
ssize_t __real_write(int fd, const void* buf, size_t count);
ssize_t __real_pwrite(int fd, const void* buf, size_t count, off_t offset);
int __real_ftruncate(int fd, off_t length);
int __real_fsync(int fd);
int __real_rename(const char* from, const char* to);
int __real_close(int fd);
}

namespace fault_test {
namespace {

bool gArmed = false;
Fault gFault = Fault::IoError;
int gAt = 0;
int gCount = 0;
bool gReached = false;
bool gDiskFull = false;  // after a DiskFull write: the disk has no room left

bool OnFile(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode));
}

enum class Verdict { Pass, Fail, HalfWrite };

// Counts a call on a file and answers what becomes of it; `err` is the
// errno of a failure.
Verdict Judge(bool isWrite, bool canBeFull, int& err) {
  if (!gArmed) return Verdict::Pass;
  ++gCount;
  if (gDiskFull && isWrite) {
    err = ENOSPC;
    return Verdict::Fail;
  }
  if (gCount != gAt) return Verdict::Pass;
  gReached = true;
  switch (gFault) {
    case Fault::Kill:
      ::kill(getpid(), SIGKILL);
      for (;;) pause();
    case Fault::IoError:
      err = EIO;
      return Verdict::Fail;
    case Fault::DiskFull:
      err = canBeFull ? ENOSPC : EIO;
      if (isWrite) {
        gDiskFull = true;
        return Verdict::HalfWrite;
      }
      return Verdict::Fail;
  }
  return Verdict::Pass;
}

}  // namespace

void ArmFault(Fault fault, int at) {
  gArmed = true;
  gFault = fault;
  gAt = at;
  gCount = 0;
  gReached = false;
  gDiskFull = false;
}

void DisarmFaults() {
  gArmed = false;
  gDiskFull = false;
}

int CountedCalls() { return gCount; }
bool FaultReached() { return gReached; }

const char* FaultName(Fault fault) {
  switch (fault) {
    case Fault::IoError: return "EIO";
    case Fault::DiskFull: return "ENOSPC";
    case Fault::Kill: return "kill";
  }
  return "?";
}

}  // namespace fault_test

using fault_test::Judge;
using fault_test::Verdict;

extern "C" {

int __wrap_open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  int err = 0;
  if (Judge(false, (flags & O_CREAT) != 0, err) == Verdict::Fail) {
    errno = err;
    return -1;
  }
  return __real_open(path, flags, mode);
}

ssize_t __wrap_read(int fd, void* buf, size_t count) {
  int err = 0;
  if (fault_test::OnFile(fd) && Judge(false, false, err) != Verdict::Pass) {
    errno = err;
    return -1;
  }
  return __real_read(fd, buf, count);
}

ssize_t __wrap_write(int fd, const void* buf, size_t count) {
  int err = 0;
  Verdict v = fault_test::OnFile(fd) ? Judge(true, true, err) : Verdict::Pass;
  if (v == Verdict::HalfWrite && count > 1) return __real_write(fd, buf, count / 2);
  if (v != Verdict::Pass) {
    errno = err;
    return -1;
  }
  return __real_write(fd, buf, count);
}

ssize_t __wrap_pwrite(int fd, const void* buf, size_t count, off_t offset) {
  int err = 0;
  Verdict v = fault_test::OnFile(fd) ? Judge(true, true, err) : Verdict::Pass;
  if (v == Verdict::HalfWrite && count > 1) return __real_pwrite(fd, buf, count / 2, offset);
  if (v != Verdict::Pass) {
    errno = err;
    return -1;
  }
  return __real_pwrite(fd, buf, count, offset);
}

int __wrap_ftruncate(int fd, off_t length) {
  int err = 0;
  if (fault_test::OnFile(fd) && Judge(false, true, err) != Verdict::Pass) {
    errno = err;
    return -1;
  }
  return __real_ftruncate(fd, length);
}

int __wrap_fsync(int fd) {
  int err = 0;
  if (fault_test::OnFile(fd) && Judge(false, true, err) != Verdict::Pass) {
    errno = err;
    return -1;
  }
  return __real_fsync(fd);
}

int __wrap_rename(const char* from, const char* to) {
  int err = 0;
  if (Judge(false, true, err) != Verdict::Pass) {
    errno = err;
    return -1;
  }
  return __real_rename(from, to);
}

// A close that fails has still closed the descriptor, as on Linux: its locks
// go with it.
int __wrap_close(int fd) {
  int err = 0;
  bool fail = fault_test::OnFile(fd) && Judge(false, true, err) != Verdict::Pass;
  int result = __real_close(fd);
  if (!fail) return result;
  errno = err;
  return -1;
}

}  // extern "C"
