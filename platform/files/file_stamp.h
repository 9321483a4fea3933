// What one stat() says of a file or a directory, to tell cheaply whether it
// can have changed since it was last read: a store that replaces a file gives
// it a new inode, one that writes it in place a new modification time and
// size; an entry that comes or goes changes its directory's times.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct StatTimes {
  std::uint64_t Device = 0, Inode = 0, Size = 0;
  std::int64_t ModifiedNanos = 0, ChangedNanos = 0;
};

// One stat() of a host path; false when it is missing or not of the kind
// asked for (a directory, or a regular file).
bool ReadStatTimes(const std::string& host, bool directory, StatTimes& times);
bool SameStatTimes(const StatTimes& a, const StatTimes& b);
// Whether the modification time is old enough that any change to come gives
// another one. A second change within the same step of the file system's
// clock (two seconds on FAT) could leave every time as it was, and an inode
// freed by one replacement may be given to the next.
bool StatTimesSettled(const StatTimes& times);

struct FileStamp {
  bool Valid = false;
  std::string Name;  // the file as it was named
  std::string Host;  // where the file is on this host, resolved once
  StatTimes Times;
};

// The state of the file `name` now (HostPath resolves it). Taken before the
// read it stands for, so that a change during the read shows later. Not
// valid when the file is missing or not settled.
FileStamp StampFile(std::string_view name);

// True when the stamp is valid, was taken of `name`, and the file still has
// the same inode, size and times: it holds what it held when the stamp was
// taken. One stat() of the path resolved when the stamp was taken.
bool FileUnchanged(const FileStamp& stamp, std::string_view name);
