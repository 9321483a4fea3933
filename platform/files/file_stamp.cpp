#include "platform/files/file_stamp.h"

#include <sys/stat.h>

#include <ctime>

#include "platform/files/paths.h"

namespace {

// A modification time older than this differs from that of any change to come.
constexpr std::int64_t kSettledNanos = 3'000'000'000;

std::int64_t Nanos(const timespec& t) { return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

}  // namespace

bool ReadStatTimes(const std::string& host, bool directory, StatTimes& times) {
  struct stat st {};
  if (stat(host.c_str(), &st) != 0 || (directory ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode))) return false;
  times.Device = std::uint64_t(st.st_dev);
  times.Inode = std::uint64_t(st.st_ino);
  times.Size = std::uint64_t(st.st_size);
  times.ModifiedNanos = Nanos(st.st_mtim);
  times.ChangedNanos = Nanos(st.st_ctim);
  return true;
}

bool SameStatTimes(const StatTimes& a, const StatTimes& b) {
  return a.Device == b.Device && a.Inode == b.Inode && a.Size == b.Size && a.ModifiedNanos == b.ModifiedNanos &&
         a.ChangedNanos == b.ChangedNanos;
}

bool StatTimesSettled(const StatTimes& times) {
  // A write, a new file renamed over the old one, or an entry that comes or
  // goes sets the modification time to the present. (The change time alone
  // may be recent: a chmod, or a program that set the modification time
  // back; the comparison still sees it move.)
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return Nanos(now) - times.ModifiedNanos >= kSettledNanos;
}

FileStamp StampFile(std::string_view name) {
  FileStamp stamp;
  stamp.Name = std::string(name);
  stamp.Host = HostPath(name);
  stamp.Valid = !stamp.Host.empty() && ReadStatTimes(stamp.Host, false, stamp.Times) && StatTimesSettled(stamp.Times);
  return stamp;
}

bool FileUnchanged(const FileStamp& stamp, std::string_view name) {
  if (!stamp.Valid || stamp.Name != name) return false;
  StatTimes now;
  return ReadStatTimes(stamp.Host, false, now) && SameStatTimes(now, stamp.Times);
}
