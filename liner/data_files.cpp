#include "liner/data_files.h"

#include <cerrno>
#include <string>

#include "platform/files/file_lock.h"
#include "platform/files/file_record.h"

DataRead ReadDataFile(std::string_view path, std::uint8_t* buf, std::uint32_t size) {
  FileRecord f;
  // Only a file that is not there is created afresh; one that exists but
  // cannot be read (permissions, a lock held too long) is kept and fails.
  // The open's own answer decides: a file another door creates just after
  // the open failed is then found by the creation, not taken for a bad one.
  if (!FileOpen(f, path, 0x40)) return LastFileError == 2 ? DataRead::Missing : DataRead::WrongSize;
  DataRead result = DataRead::WrongSize;
  if (FileSize(f) == size) {
    std::uint32_t at = 0;
    while (at < size) {
      std::uint16_t want = static_cast<std::uint16_t>(size - at > 0xFFFF ? 0xFFFF : size - at);
      std::uint16_t done = 0;
      if (!FileRead(f, buf + at, want, done) || done == 0) break;
      at += done;
    }
    if (at == size) result = DataRead::Read;
  }
  FileClose(f);
  return result;
}

CreateOutcome CreateDataFile(std::string_view path, const std::uint8_t* data, std::uint32_t size) {
  return CreateNewFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
}

bool UpdateDataFile(std::string_view path, std::uint32_t size, DataMerge merge, void* context) {
  DataFileLock lock;
  if (!LockDataFile(lock, path)) return false;
  bool written = false;
  if (FileExists(path)) {
    std::string image(size, '\0');
    auto* bytes = reinterpret_cast<std::uint8_t*>(image.data());
    bool read = ReadDataFile(path, bytes, size) == DataRead::Read;
    merge(bytes, read, context);
    written = ReplaceFileContents(path, image);
  } else {
    LastStoreErrno = ENOENT;
  }
  UnlockDataFile(lock);
  return written;
}
