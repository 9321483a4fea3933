// Whole-file access for the door's fixed-size data files.
//
// Each data file is a headerless image that is valid exactly when its size is
// right. Reads open the file shared (DOS mode 40h) for the moment of the read.
// Changes made while other nodes may run the door go through UpdateDataFile:
// a lock file beside the data file is held for the whole read-modify-write,
// the current contents are read again under it, and the new image replaces
// the file in one rename, so a process killed at any moment leaves the old or
// the new complete file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_lock.h"
#include "platform/text/record_fields.h"

// Unreadable: the file is there but its open or read failed (no read
// permission, an I/O error, a sharing lock held too long).
enum class DataRead : std::uint8_t { Missing, WrongSize, Unreadable, Read };

// Reads the whole of `path` into `buf` when it is exactly `size` bytes. Meant
// for the door's start: temporary files that dead writers left beside it are
// removed at the first read (or once the first screen is out, while the start
// puts housekeeping off).
DataRead ReadDataFile(std::string_view path, std::uint8_t* buf, std::uint32_t size);

// As ReadDataFile, for a file of which only a first part is in use: the read
// stops once `enough` (when given) answers true for the `count` bytes read so far, and
// the rest of `buf` is left as it was. The whole file must still be `size`
// bytes. `count` answers how many bytes were read.
using DataReadEnough = bool (*)(const std::uint8_t* bytes, std::uint32_t count);
DataRead ReadDataFileHead(std::string_view path, std::uint8_t* buf, std::uint32_t size, DataReadEnough enough,
                          std::uint32_t& count);

// Removes what dead writers left beside each of `paths` at once, with one scan
// of each directory, as their first ReadDataFile would; those reads then
// leave them be.
void ClearDeadWritersTemps(const std::vector<std::string_view>& paths);

// Creates `path` with `size` bytes when it is still missing (first start).
// Several doors starting at once on a directory without the file each either
// create the complete file or find the one another created (Exists: read it).
CreateOutcome CreateDataFile(std::string_view path, const std::uint8_t* data, std::uint32_t size);

// Under the file's lock: reads `path` again, lets `merge` change the image and
// replaces the file with it. `merge` is told whether a valid image of `size`
// bytes was read into `image`, and answers whether the image is to be written:
// a file of another size is written whole from what `merge` puts there, unless
// it declines (it has nothing to put there). A file that does not exist is
// left missing, and one that cannot be read is left as it is: neither is
// written. Answers whether a new file was written; when not, LastStoreErrno
// tells why (ENOENT for a file that is not there, 0 when `merge` declined).
using DataMerge = bool (*)(std::uint8_t* image, bool imageRead, void* context);
bool UpdateDataFile(std::string_view path, std::uint32_t size, DataMerge merge, void* context);

