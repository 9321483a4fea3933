#include "platform/files/file_stamp.h"

#include <sys/stat.h>

#include <ctime>

#include "platform/files/paths.h"

namespace {

// A modification time older than this differs from that of any change to come.
constexpr std::int64_t kSettledNanos = 3'000'000'000;

std::int64_t Nanos(const timespec& t) { return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

bool SameFile(const FileStamp& stamp, const struct stat& st) {
  return std::uint64_t(st.st_dev) == stamp.Device && std::uint64_t(st.st_ino) == stamp.Inode &&
         std::uint64_t(st.st_size) == stamp.Size && Nanos(st.st_mtim) == stamp.ModifiedNanos &&
         Nanos(st.st_ctim) == stamp.ChangedNanos;
}

}  // namespace

FileStamp StampFile(std::string_view name) {
  FileStamp stamp;
  stamp.Name = std::string(name);
  stamp.Host = HostPath(name);
  if (stamp.Host.empty()) return stamp;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  struct stat st {};
  if (stat(stamp.Host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return stamp;
  stamp.Device = std::uint64_t(st.st_dev);
  stamp.Inode = std::uint64_t(st.st_ino);
  stamp.Size = std::uint64_t(st.st_size);
  stamp.ModifiedNanos = Nanos(st.st_mtim);
  stamp.ChangedNanos = Nanos(st.st_ctim);
  // A write in place or a new file renamed over it sets the modification
  // time to the present, which differs from one this old. (The change time
  // alone may be recent: a chmod, or a program that set the modification
  // time back; the comparison still sees it move.)
  stamp.Valid = Nanos(now) - stamp.ModifiedNanos >= kSettledNanos;
  return stamp;
}

bool FileUnchanged(const FileStamp& stamp, std::string_view name) {
  if (!stamp.Valid || stamp.Name != name) return false;
  struct stat st {};
  return stat(stamp.Host.c_str(), &st) == 0 && SameFile(stamp, st);
}
