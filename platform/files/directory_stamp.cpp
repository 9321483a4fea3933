#include "platform/files/directory_stamp.h"

#include <sys/stat.h>

#include <ctime>

#include "platform/files/paths.h"

namespace {

// A modification time older than this differs from that of any change to come.
constexpr std::int64_t kSettledNanos = 3'000'000'000;

std::int64_t Nanos(const timespec& t) { return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

}  // namespace

DirectoryStamp StampDirectory(std::string_view dir) {
  DirectoryStamp stamp;
  stamp.Dir = std::string(dir);
  stamp.Host = dir.empty() ? std::string(".") : HostPath(dir);
  if (stamp.Host.empty()) return stamp;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  struct stat st {};
  if (stat(stamp.Host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return stamp;
  stamp.Device = std::uint64_t(st.st_dev);
  stamp.Inode = std::uint64_t(st.st_ino);
  stamp.ModifiedNanos = Nanos(st.st_mtim);
  stamp.ChangedNanos = Nanos(st.st_ctim);
  // An entry that comes or goes sets both times to the present, which differs
  // from a modification time this old. (The change time alone may be recent:
  // a chmod, or a program that set the modification time back.)
  stamp.Valid = Nanos(now) - stamp.ModifiedNanos >= kSettledNanos;
  return stamp;
}

bool DirectoryUnchanged(const DirectoryStamp& stamp, std::string_view dir) {
  if (!stamp.Valid || stamp.Dir != dir) return false;
  struct stat st {};
  return stat(stamp.Host.c_str(), &st) == 0 && std::uint64_t(st.st_dev) == stamp.Device &&
         std::uint64_t(st.st_ino) == stamp.Inode && Nanos(st.st_mtim) == stamp.ModifiedNanos &&
         Nanos(st.st_ctim) == stamp.ChangedNanos;
}
