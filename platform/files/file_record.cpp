// The file record on this host.
//
// DOS sharing modes become open-file-description locks (F_OFD_SETLK), which
// belong to the open file, not to the process: they are held exactly while
// the record is open and vanish when it is closed or the process dies, and
// two opens of one file in one process see each other as DOS would.
//
// The locks sit on four one-byte "slots" far beyond any real file size, so
// they never touch data ranges:
//   kSlotRead / kSlotWrite   held (shared) by every open with that access
//   kSlotDenyRead / kSlotDenyWrite   held (shared) by every open denying it
// An open first takes its shared locks, then checks with F_OFD_GETLK that no
// other open holds a slot that conflicts with it (the deny slots of its
// access, the access slots of its denials). On a conflict it gives its locks
// back and reports DOS error 5, which the retry rule retries. Taking before
// checking means that of two racing opens at least one sees the other; at
// worst both step back and retry. Shared locks need a descriptor open for
// reading, so the file is opened O_RDWR for write-only access; the record's
// state keeps the access asked for. Compatibility mode (00h) counts as deny
// all. A file that only allows writing is opened O_WRONLY without locks.
//
// Every name goes through HostPath, so "EXITINFO.BBS" finds "exitinfo.bbs".
#include "platform/files/file_record.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files/clock.h"
#include "platform/files/env.h"
#include "platform/files/paths.h"

std::uint16_t LastFileError = 0;
std::uint16_t LastDosError = 0;
int LastFileAttempts = 0;

namespace {

constexpr std::uint16_t kErrFileNotFound = 2;
constexpr std::uint16_t kErrPathNotFound = 3;
constexpr std::uint16_t kErrAccessDenied = 5;
constexpr std::uint16_t kErrInvalidHandle = 6;
constexpr std::uint16_t kErrInvalidAccess = 12;
constexpr std::uint16_t kErrNoMoreFiles = 18;

constexpr off_t kSlotBase = off_t(0x7FFFFFFF00000000LL);
constexpr off_t kSlotRead = kSlotBase + 0;
constexpr off_t kSlotWrite = kSlotBase + 1;
constexpr off_t kSlotDenyRead = kSlotBase + 2;
constexpr off_t kSlotDenyWrite = kSlotBase + 3;

int gRetryAttempts = kFileRetryAttempts;
int gRetryTicks = kFileRetryTicks;

struct Sharing {
  bool read = false, write = false;          // access of this open
  bool denyRead = false, denyWrite = false;  // what it refuses to others
};

bool SetSlot(int fd, off_t slot, short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = slot;
  fl.l_len = 1;
  return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// True when another open file description holds a lock on the slot.
bool SlotTakenByOthers(int fd, off_t slot) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = slot;
  fl.l_len = 1;
  if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

void ReleaseSlots(int fd) {
  struct flock fl {};
  fl.l_type = F_UNLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kSlotBase;
  fl.l_len = 4;
  fcntl(fd, F_OFD_SETLK, &fl);
}

// Takes the sharing locks of an open; false on a conflict (nothing held then).
bool TakeSharing(int fd, const Sharing& s) {
  bool ok = (!s.read || SetSlot(fd, kSlotRead, F_RDLCK)) && (!s.write || SetSlot(fd, kSlotWrite, F_RDLCK)) &&
            (!s.denyRead || SetSlot(fd, kSlotDenyRead, F_RDLCK)) &&
            (!s.denyWrite || SetSlot(fd, kSlotDenyWrite, F_RDLCK));
  if (ok)
    ok = !(s.read && SlotTakenByOthers(fd, kSlotDenyRead)) && !(s.write && SlotTakenByOthers(fd, kSlotDenyWrite)) &&
         !(s.denyRead && SlotTakenByOthers(fd, kSlotRead)) && !(s.denyWrite && SlotTakenByOthers(fd, kSlotWrite));
  if (!ok) ReleaseSlots(fd);
  return ok;
}

// Read-only: no write permission for us, or (for root, who may write anyway)
// no write bit at all, which is what the DOS read-only attribute means.
bool IsReadOnly(const std::string& host) {
  struct stat st;
  if (stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return (st.st_mode & 0222) == 0 || faccessat(AT_FDCWD, host.c_str(), W_OK, AT_EACCESS) != 0;
}

// DOS error of a failed open: a missing directory is "path not found".
std::uint16_t OpenError(int err, const std::string& host) {
  if (err == ENOENT) {
    std::string dir = DirPart(host);
    if (!dir.empty()) {
      struct stat st;
      if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kErrPathNotFound;
    }
  }
  return DosErrorOf(err);
}

enum class Attempt { Done, Retry, GiveUp };

// One DOS extended open: action "open existing" or "create or empty".
Attempt TryOpen(const std::string& host, int access, const Sharing& share, bool create, int& fd,
                std::uint32_t& openSize) {
  int base = O_CLOEXEC | (create ? O_CREAT : 0);
  bool locks = true;
  fd = ::open(host.c_str(), base | (access == 0 ? O_RDONLY : O_RDWR), 0666);
  if (fd < 0 && access == 1 && errno == EACCES) {
    fd = ::open(host.c_str(), base | O_WRONLY, 0666);
    locks = false;
  }
  if (fd < 0) {
    // The host's own refusals (permissions, a read-only file system, a
    // directory) do not go away in ten seconds: only sharing is retried.
    LastFileError = OpenError(errno, host);
    return Attempt::GiveUp;
  }
  // The size is taken under the sharing lock: what a read right after the
  // open finds (FileSizeAtOpen).
  const bool shared = !locks || TakeSharing(fd, share);
  struct stat st;
  const bool known = fstat(fd, &st) == 0;
  const bool directory = known && S_ISDIR(st.st_mode);
  if (!shared || directory) {
    ::close(fd);
    fd = -1;
    LastFileError = kErrAccessDenied;
    // Only sharing is retried: a directory stays one.
    return directory ? Attempt::GiveUp : Attempt::Retry;
  }
  openSize = !known ? 0 : st.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : std::uint32_t(st.st_size);
  // Emptied only once the sharing check has passed, never under another's lock.
  if (create && ftruncate(fd, 0) != 0) {
    LastFileError = DosErrorOf(errno);
    ::close(fd);
    fd = -1;
    return Attempt::GiveUp;
  }
  LastFileError = 0;
  return Attempt::Done;
}

bool OpenWithRetry(FileRecord& f, std::string_view name, std::uint8_t mode, bool create) {
  if (f.state != 0xFF && f.handle >= 0) ::close(f.handle);
  LastFileAttempts = 0;
  if (!FileInit(f, name)) {
    LastFileError = kErrFileNotFound;
    return false;
  }
  int access = mode & 7;
  int sharing = (mode >> 4) & 7;
  if (access > 2 || sharing > 4) {
    LastFileError = kErrInvalidAccess;
    return false;
  }
  Sharing share;
  share.read = access != 1;
  share.write = access != 0;
  share.denyRead = sharing == 0 || sharing == 1 || sharing == 3;
  share.denyWrite = sharing == 0 || sharing == 1 || sharing == 2;

  // The record keeps at most 79 characters of the name, as DOS did; host
  // paths are often longer, and a cut one would name another file. An open
  // that creates nothing tries the name as spelt first: a file that exists
  // so (most do) needs no look-up of its components; one that does not is
  // then looked for whatever its letter case. A creation looks first, so that
  // it never makes a second file beside one spelt otherwise.
  std::string host = create ? HostPath(name) : HostSpelling(name);
  bool lookedUp = create;
  for (;;) {
    ++LastFileAttempts;
    // A read-only file is never opened for writing: at once, no retries.
    if (access != 0 && IsReadOnly(host)) {
      LastFileError = kErrAccessDenied;
      return false;
    }
    int fd = -1;
    std::uint32_t openSize = 0;
    Attempt a = TryOpen(host, access, share, create, fd, openSize);
    if (a == Attempt::GiveUp && !lookedUp && (LastFileError == kErrFileNotFound || LastFileError == kErrPathNotFound)) {
      lookedUp = true;
      std::string found = HostPath(name);
      if (found != host) {
        host = std::move(found);
        --LastFileAttempts;
        continue;
      }
    }
    if (a == Attempt::Done) {
      f.handle = fd;
      f.state = std::uint8_t(access);
      f.openSize = create ? 0 : openSize;
      return true;
    }
    if (a == Attempt::GiveUp || LastFileAttempts >= gRetryAttempts) return false;
    DelayTicks(std::uint16_t(gRetryTicks));
  }
}

bool IsOpen(const FileRecord& f) { return f.state != 0xFF && f.handle >= 0; }

// DOS wildcards in one name: "*" any run, "?" any one character, letter case
// ignored. "*.*" matches every name, and "NAME.*" also matches "NAME".
bool NameMatches(std::string_view pat, std::string_view name) {
  if (pat == "*.*") return true;
  if (pat.size() >= 2 && pat.substr(pat.size() - 2) == ".*" && name.find('.') == std::string_view::npos &&
      NameMatches(pat.substr(0, pat.size() - 2), name))
    return true;
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; };
  std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pat.size() && (pat[p] == '?' || lower(pat[p]) == lower(name[n]))) {
      ++p;
      ++n;
    } else if (p < pat.size() && pat[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pat.size() && pat[p] == '*') ++p;
  return p == pat.size();
}

// DOS attribute byte of a directory entry.
std::uint8_t AttrOf(const std::string& path, std::string_view name, const struct stat& st) {
  std::uint8_t a = S_ISDIR(st.st_mode) ? 0x10 : 0x20;
  if (!name.empty() && name[0] == '.') a |= 0x02;
  if (S_ISREG(st.st_mode) && IsReadOnly(path)) a |= 0x01;
  return a;
}

// DOS rule: hidden, system and directory entries only when asked for.
bool AttrWanted(std::uint8_t a, std::uint16_t want) {
  if ((a & 0x10) && !(want & 0x10)) return false;
  if ((a & 0x02) && !(want & 0x02)) return false;
  return true;
}

void FillSearch(SearchRecord& rec, std::string_view name, std::uint8_t attr, const struct stat& st) {
  rec.attr = attr;
  std::uint32_t packed = PackedDateTime(st.st_mtime);
  rec.date = std::uint16_t(packed >> 16);
  rec.time = std::uint16_t(packed & 0xFFFF);
  rec.size = st.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : std::uint32_t(st.st_size);
  rec.name = std::string(name);
}

}  // namespace

std::string DosErrorText(std::uint16_t code) {
  static constexpr struct {
    std::uint16_t code;
    const char* text;
  } kTexts[] = {
      {kErrFileNotFound, "file not found"}, {kErrPathNotFound, "path not found"}, {4, "too many open files"},
      {kErrAccessDenied, "access denied"},  {kErrInvalidHandle, "invalid handle"}, {8, "not enough memory"},
      {kErrInvalidAccess, "invalid access"}, {17, "not the same device"},         {31, "general failure"},
      {33, "lock violation"},                {39, "disk full"},                    {80, "file exists"},
      {87, "invalid parameter"},
  };
  for (const auto& t : kTexts)
    if (t.code == code) return t.text;
  return "DOS error " + std::to_string(code);
}

std::uint16_t DosErrorOf(int err) {
  switch (err) {
    case 0: return 0;
    case ENOENT: return kErrFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kErrPathNotFound;
    case EMFILE:
    case ENFILE: return 4;  // too many open files
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return kErrAccessDenied;
    case EBADF: return kErrInvalidHandle;
    case ENOMEM: return 8;        // insufficient memory
    case EXDEV: return 17;        // not the same device
    case EAGAIN: return 33;       // lock violation
    case EEXIST: return 80;       // file exists
    case ENOSPC:
    case EDQUOT: return 39;       // disk full
    case EINVAL: return 87;       // invalid parameter
    default: return 31;           // general failure
  }
}

void SetFileRetryRule(int attempts, int ticks) {
  gRetryAttempts = attempts < 1 ? kFileRetryAttempts : attempts;
  gRetryTicks = ticks < 0 ? kFileRetryTicks : ticks;
}
int FileRetryAttempts() { return gRetryAttempts; }
int FileRetryTicks() { return gRetryTicks; }

bool FileInit(FileRecord& f, std::string_view name) {
  f.handle = -1;
  f.state = 0xFF;
  std::size_t n = std::min<std::size_t>(name.size(), sizeof f.path - 1);
  std::memcpy(f.path, name.data(), n);
  f.path[n] = '\0';
  return f.path[0] != '\0';
}

bool FileOpen(FileRecord& f, std::string_view name, std::uint8_t mode) {
  return OpenWithRetry(f, name, mode, false);
}

bool FileCreate(FileRecord& f, std::string_view name, std::uint8_t mode) {
  return OpenWithRetry(f, name, mode, true);
}

bool FileClose(FileRecord& f) {
  bool ok = true;
  if (IsOpen(f)) {
    ok = ::close(f.handle) == 0;
    LastFileError = ok ? 0 : DosErrorOf(errno);
  } else {
    LastFileError = 0;
  }
  f.handle = -1;
  f.state = 0xFF;
  return ok;
}

namespace {

// Moves the file position and answers the new one (0 on failure, with the
// last file error set), capped to 32 bits.
std::uint32_t SeekTo(FileRecord& f, off_t offset, int whence) {
  if (!IsOpen(f)) {
    LastFileError = kErrInvalidHandle;
    return 0;
  }
  off_t pos = lseek(f.handle, offset, whence);
  if (pos < 0) {
    LastFileError = DosErrorOf(errno);
    return 0;
  }
  LastFileError = 0;
  return pos > 0xFFFFFFFFLL ? 0xFFFFFFFFu : std::uint32_t(pos);
}

}  // namespace

std::uint32_t FilePos(FileRecord& f) { return SeekTo(f, 0, SEEK_CUR); }

std::uint32_t FileSizeAtOpen(const FileRecord& f) { return IsOpen(f) ? f.openSize : 0; }

std::uint32_t FileSize(FileRecord& f) {
  struct stat st;
  if (!IsOpen(f)) {
    LastFileError = kErrInvalidHandle;
    return 0;
  }
  if (fstat(f.handle, &st) != 0) {
    LastFileError = DosErrorOf(errno);
    return 0;
  }
  LastFileError = 0;
  return st.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : std::uint32_t(st.st_size);
}

bool FileSeek(FileRecord& f, std::uint32_t pos) {
  if (!IsOpen(f)) {
    LastFileError = kErrInvalidHandle;
    return false;
  }
  if (lseek(f.handle, off_t(pos), SEEK_SET) < 0) {
    LastFileError = DosErrorOf(errno);
    return false;
  }
  LastFileError = 0;
  return true;
}

std::uint32_t FileSeekEnd(FileRecord& f) { return SeekTo(f, 0, SEEK_END); }

// Reading a record opened for writing only answers false with error 5 (what
// DOS itself reports for such a handle) rather than stopping the program.
bool FileRead(FileRecord& f, void* buf, std::uint16_t count, std::uint16_t& done) {
  done = 0;
  if (count == 0) return true;
  if (!IsOpen(f)) {
    LastFileError = kErrInvalidHandle;
    return false;
  }
  if (f.state == 1) {
    LastFileError = kErrAccessDenied;
    return false;
  }
  auto* p = static_cast<char*>(buf);
  std::size_t got = 0;
  while (got < count) {
    ssize_t n = ::read(f.handle, p + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      LastFileError = DosErrorOf(errno);
      return false;
    }
    if (n == 0) break;
    got += std::size_t(n);
  }
  done = std::uint16_t(got);
  LastFileError = 0;
  return true;
}

// All bytes or false: a disk that fills up is a failure (error 39), not a
// short write reported as success.
bool FileWrite(FileRecord& f, const void* buf, std::uint16_t count) {
  if (count == 0) return true;
  if (!IsOpen(f)) {
    LastFileError = kErrInvalidHandle;
    return false;
  }
  if (f.state == 0) {
    LastFileError = kErrAccessDenied;
    return false;
  }
  auto* p = static_cast<const char*>(buf);
  std::size_t put = 0;
  while (put < count) {
    ssize_t n = ::write(f.handle, p + put, count - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      LastFileError = n == 0 ? 39 : DosErrorOf(errno);
      return false;
    }
    put += std::size_t(n);
  }
  LastFileError = 0;
  return true;
}

// Emptied (which proves nobody else holds it) and deleted; true when it was
// not there at all.
bool FileErase(std::string_view name) {
  if (!FileExists(name)) {
    LastFileError = 0;
    return true;
  }
  FileRecord f;
  if (!FileCreate(f, name, 0x11)) return false;
  FileClose(f);
  DeleteFile(name);
  LastFileError = LastDosError;
  return LastFileError == 0;
}

// The first entry matching the last component of path (wildcards "*" and
// "?", letter case ignored); with several, the smallest name, so the answer
// does not depend on directory order.
bool FindFirst(std::string_view path, std::uint16_t attr, SearchRecord& rec) {
  rec = SearchRecord{};
  std::string host = HostPath(path);
  std::size_t cut = host.find_last_of('/');
  std::string dir = cut == std::string::npos ? std::string() : host.substr(0, cut + 1);
  std::string pattern = cut == std::string::npos ? host : host.substr(cut + 1);
  if (pattern.empty()) {
    LastDosError = kErrFileNotFound;
    return false;
  }
  bool wild = pattern.find_first_of("*?") != std::string::npos;
  if (!wild) {
    struct stat st;
    if (stat(host.c_str(), &st) == 0) {
      std::uint8_t a = AttrOf(host, pattern, st);
      if (AttrWanted(a, attr)) {
        FillSearch(rec, pattern, a, st);
        LastDosError = 0;
        return true;
      }
      LastDosError = kErrFileNotFound;
      return false;
    }
    LastDosError = OpenError(errno, host);
    return false;
  }
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) {
    LastDosError = kErrPathNotFound;
    return false;
  }
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    std::string_view n(e->d_name);
    if (n == "." || n == "..") continue;
    if (NameMatches(pattern, n)) names.emplace_back(n);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) {
    struct stat st;
    std::string full = dir + n;
    if (stat(full.c_str(), &st) != 0) continue;
    std::uint8_t a = AttrOf(full, n, st);
    if (!AttrWanted(a, attr)) continue;
    FillSearch(rec, n, a, st);
    LastDosError = 0;
    return true;
  }
  LastDosError = kErrNoMoreFiles;
  return false;
}

bool FileIsReadOnly(std::string_view name) { return IsReadOnly(HostPath(name)); }

bool FindFile(std::string_view name, std::string& host) {
  // A name that exists as spelt (most do) is asked about once; another is
  // then looked for whatever its letter case.
  host = HostSpelling(name);
  struct stat st;
  int err = host.empty() ? ENOENT : stat(host.c_str(), &st) == 0 ? 0 : errno;
  if (err != 0) {
    std::string found = HostPath(name);
    if (found != host) {
      host = std::move(found);
      err = stat(host.c_str(), &st) == 0 ? 0 : errno;
    }
  }
  if (err != 0) {
    LastDosError = OpenError(err, host);
    return false;
  }
  LastDosError = S_ISDIR(st.st_mode) ? kErrFileNotFound : 0;
  return LastDosError == 0;
}

// Every attribute but directory and volume is asked for, so a name without
// wildcards needs only a look at the file itself, as FindFirst makes it.
bool FileExists(std::string_view name) {
  const std::string_view last = name.substr(name.find_last_of("/\\") + 1);
  if (last.empty() || last.find_first_of("*?") != std::string_view::npos) {
    SearchRecord rec;
    return FindFirst(name, 0x27, rec);
  }
  std::string host;
  return FindFile(name, host);
}

// DOS first set the attributes to "archive" so a read-only file goes too; on
// this host the directory's permission alone decides.
void DeleteFile(std::string_view name) {
  std::string host = HostPath(name);
  if (host.empty()) {
    LastDosError = kErrFileNotFound;
    return;
  }
  struct stat st;
  if (lstat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    LastDosError = kErrAccessDenied;
    return;
  }
  LastDosError = ::unlink(host.c_str()) == 0 ? 0 : OpenError(errno, host);
}
