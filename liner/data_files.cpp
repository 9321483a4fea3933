#include "liner/data_files.h"

#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "platform/files/file_lock.h"
#include "platform/files/file_record.h"
#include "platform/runtime/put_off_work.h"

namespace {

// The host's reason for a file that is there but could not be read. A
// sharing conflict leaves no errno of its own: it is a refusal of access.
int UnreadableReason(int err) {
  if (LastFileError == 5 && err != EACCES && err != EPERM) return EACCES;
  return err != 0 ? err : EIO;
}

// A read that may stop early takes the file a page at a time.
constexpr std::uint32_t kHeadPiece = 4096;

// With `enough`, the read stops once it answers true for what has been read
// so far; `count` answers how many bytes were read.
DataRead ReadImage(std::string_view path, std::uint8_t* buf, std::uint32_t size, int& err,
                   DataReadEnough enough = nullptr, std::uint32_t* count = nullptr) {
  FileRecord f;
  err = 0;
  errno = 0;
  // Only a file that is not there is created afresh; one that exists but
  // cannot be read (permissions, a lock held too long) is kept and fails.
  // The open's own answer decides: a file another door creates just after
  // the open failed is then found by the creation, not taken for a bad one.
  if (!FileOpen(f, path, 0x40)) {
    if (LastFileError == 2) return DataRead::Missing;
    err = UnreadableReason(errno);
    return DataRead::Unreadable;
  }
  DataRead result = DataRead::WrongSize;
  if (FileSizeAtOpen(f) == size) {
    const std::uint32_t piece = enough ? kHeadPiece : 0xFFFF;
    std::uint32_t at = 0;
    bool stopped = false;
    while (at < size && !stopped) {
      std::uint16_t want = static_cast<std::uint16_t>(size - at > piece ? piece : size - at);
      std::uint16_t done = 0;
      errno = 0;
      if (!FileRead(f, buf + at, want, done) || done == 0) break;
      at += done;
      stopped = enough && enough(buf, at);
    }
    if (count) *count = at;
    if (at == size || stopped) {
      result = DataRead::Read;
    } else {
      // An I/O error, or the file cut short while it was read: what it holds
      // is not known, so nothing may be written in its place.
      err = UnreadableReason(errno);
      result = DataRead::Unreadable;
    }
  }
  FileClose(f);
  return result;
}

// The files whose dead writers' leftovers are gone already. Cleared once a
// run is enough: every store clears them too.
std::set<std::string, std::less<>>& ClearedFiles() {
  static std::set<std::string, std::less<>> cleared;
  return cleared;
}

}  // namespace

void ClearDeadWritersTemps(const std::vector<std::string_view>& paths) {
  std::vector<std::string_view> fresh;
  for (std::string_view path : paths)
    if (ClearedFiles().emplace(path).second) fresh.push_back(path);
  if (fresh.empty()) return;
  DoOrPutOff([paths = std::vector<std::string>(fresh.begin(), fresh.end())] {
    RemoveDeadWritersTemps(std::vector<std::string_view>(paths.begin(), paths.end()));
  });
}

DataRead ReadDataFile(std::string_view path, std::uint8_t* buf, std::uint32_t size) {
  std::uint32_t count = 0;
  return ReadDataFileHead(path, buf, size, nullptr, count);
}

DataRead ReadDataFileHead(std::string_view path, std::uint8_t* buf, std::uint32_t size, DataReadEnough enough,
                          std::uint32_t& count) {
  // The first read of a file is the start's: what a killed store of an
  // earlier run left goes then (or once the first screen is out, while the
  // start puts housekeeping off). Later reads (the live wall's) need no scan
  // of the directory.
  ClearDeadWritersTemps({path});
  int err = 0;
  count = 0;
  return ReadImage(path, buf, size, err, enough, &count);
}

CreateOutcome CreateDataFile(std::string_view path, const std::uint8_t* data, std::uint32_t size) {
  return CreateNewFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
}

bool UpdateDataFile(std::string_view path, std::uint32_t size, DataMerge merge, void* context) {
  DataFileLock lock;
  if (!LockDataFile(lock, path)) return false;
  bool written = false;
  std::string image(size, '\0');
  auto* bytes = reinterpret_cast<std::uint8_t*>(image.data());
  int err = 0;
  DataRead read = ReadImage(path, bytes, size, err);
  switch (read) {
    case DataRead::Missing:  // deleted since start-up: it stays deleted
      LastStoreErrno = ENOENT;
      break;
    case DataRead::Unreadable:
      // The other nodes' work in it cannot be merged: writing now would
      // throw it away.
      LastStoreErrno = err;
      break;
    case DataRead::WrongSize:  // written whole from this run's image, as a store always wrote it
    case DataRead::Read:
      if (merge(bytes, read == DataRead::Read, context))
        written = ReplaceFileContents(path, image);
      else
        LastStoreErrno = 0;
      break;
  }
  UnlockDataFile(lock);
  return written;
}
