// A file's state as one stat() sees it, to tell cheaply whether it can have
// changed since it was last read: a store that replaces the file gives it a
// new inode, one that writes it in place a new modification time and size.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct FileStamp {
  bool Valid = false;
  std::string Name;  // the file as it was named
  std::string Host;  // where the file is on this host, resolved once
  std::uint64_t Device = 0, Inode = 0, Size = 0;
  std::int64_t ModifiedNanos = 0, ChangedNanos = 0;
};

// The state of the file `name` now (HostPath resolves it). Taken before the
// read it stands for, so that a change during the read shows later. Not
// valid when the file is missing or was changed in the last seconds: the file
// system's clock moves in steps, and an inode freed by one replacement may be
// given to the next, so a second change so soon could leave every field as
// it was.
FileStamp StampFile(std::string_view name);

// True when the stamp is valid, was taken of `name`, and the file still has
// the same inode, size and times: it holds what it held when the stamp was
// taken. One stat() of the path resolved when the stamp was taken.
bool FileUnchanged(const FileStamp& stamp, std::string_view name);
