// A directory's state as one stat() sees it, to tell cheaply whether it can
// have gained an entry since a look through it found nothing: adding,
// removing or renaming an entry changes the directory's modification time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files/file_stamp.h"

struct DirectoryStamp {
  bool Valid = false;
  std::string Dir;   // the directory as it was named
  std::string Host;  // where it is on this host
  StatTimes Times;
};

// The state of dir ("" is the current directory) now. Taken before the look
// it stands for, so that an entry added during the look changes it. Not valid
// when the directory was modified in the last seconds: a second change within
// the same step of the file system's clock (two seconds on FAT) would leave
// its times as they are.
DirectoryStamp StampDirectory(std::string_view dir);

// True when the stamp is valid, was taken of dir, and the directory is still
// the same one with the same times: no entry has come or gone since.
bool DirectoryUnchanged(const DirectoryStamp& stamp, std::string_view dir);
