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

// Only calls on files count: not the pipes, terminals and sockets a test
// or a door also writes to.
bool OnFile(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode));
}

enum class Verdict { Pass, Fail, HalfWrite };

// Counts a call on a file and answers what becomes of it, with errno set for
// a failure. `canBeFull`: the call can meet a full disk (else it meets EIO).
Verdict Judge(bool onFile, bool isWrite, bool canBeFull) {
  if (!gArmed || !onFile) return Verdict::Pass;
  ++gCount;
  Verdict verdict = Verdict::Pass;
  int err = 0;
  if (gDiskFull && isWrite) {
    err = ENOSPC;
    verdict = Verdict::Fail;
  } else if (gCount == gAt) {
    gReached = true;
    switch (gFault) {
      case Fault::Kill:
        ::kill(getpid(), SIGKILL);
        for (;;) pause();
      case Fault::IoError:
        err = EIO;
        verdict = Verdict::Fail;
        break;
      case Fault::DiskFull:
        err = canBeFull ? ENOSPC : EIO;
        verdict = isWrite ? Verdict::HalfWrite : Verdict::Fail;
        gDiskFull = gDiskFull || isWrite;
        break;
    }
  }
  if (verdict != Verdict::Pass) errno = err;
  return verdict;
}

bool OnFileWhenCounting(int fd) { return gArmed && OnFile(fd); }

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
using fault_test::OnFileWhenCounting;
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
  if (Judge(true, false, (flags & O_CREAT) != 0) != Verdict::Pass) return -1;
  return __real_open(path, flags, mode);
}

ssize_t __wrap_read(int fd, void* buf, size_t count) {
  if (Judge(OnFileWhenCounting(fd), false, false) != Verdict::Pass) return -1;
  return __real_read(fd, buf, count);
}

// A write that meets a full disk writes half of its bytes first.
ssize_t __wrap_write(int fd, const void* buf, size_t count) {
  Verdict v = Judge(OnFileWhenCounting(fd), true, true);
  if (v == Verdict::HalfWrite && count > 1) return __real_write(fd, buf, count / 2);
  if (v != Verdict::Pass) return -1;
  return __real_write(fd, buf, count);
}

ssize_t __wrap_pwrite(int fd, const void* buf, size_t count, off_t offset) {
  Verdict v = Judge(OnFileWhenCounting(fd), true, true);
  if (v == Verdict::HalfWrite && count > 1) return __real_pwrite(fd, buf, count / 2, offset);
  if (v != Verdict::Pass) return -1;
  return __real_pwrite(fd, buf, count, offset);
}

int __wrap_ftruncate(int fd, off_t length) {
  if (Judge(OnFileWhenCounting(fd), false, true) != Verdict::Pass) return -1;
  return __real_ftruncate(fd, length);
}

int __wrap_fsync(int fd) {
  if (Judge(OnFileWhenCounting(fd), false, true) != Verdict::Pass) return -1;
  return __real_fsync(fd);
}

int __wrap_rename(const char* from, const char* to) {
  if (Judge(true, false, true) != Verdict::Pass) return -1;
  return __real_rename(from, to);
}

// A close that fails has still closed the descriptor, as on Linux: its locks
// go with it.
int __wrap_close(int fd) {
  const bool fail = Judge(OnFileWhenCounting(fd), false, true) != Verdict::Pass;
  const int err = errno;
  const int result = __real_close(fd);
  if (!fail) return result;
  errno = err;
  return -1;
}

}  // extern "C"
