/*
 * Keeps one stat() of a directory to compare with a later one; a stamp that is not valid always
 * answers "changed".
 */
#include "platform/files/directory_stamp.h"

#include "platform/files/paths.h"

DirectoryStamp StampDirectory(std::string_view dir) {
  DirectoryStamp stamp;
  stamp.Dir = std::string(dir);
  stamp.Host = dir.empty() ? std::string(".") : HostPath(dir);
  stamp.Valid = !stamp.Host.empty() && ReadStatTimes(stamp.Host, true, stamp.Times) && StatTimesSettled(stamp.Times);
  return stamp;
}

bool DirectoryUnchanged(const DirectoryStamp& stamp, std::string_view dir) {
  if (!stamp.Valid || stamp.Dir != dir) return false;
  StatTimes now;
  // Looks at the stored host path, so the name is not mapped again.
  return ReadStatTimes(stamp.Host, true, now) && SameStatTimes(now, stamp.Times);
}
