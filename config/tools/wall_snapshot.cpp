/*
 * Reads the door's fixed-size files into records and changes them through one common path. The
 * three readers share ReadWhole, which decodes only bytes that were read in full, and
 * ReadWallSnapshot calls them in turn and stops at the first failure. ChangeDataFile passes a
 * caller's change to UpdateDataFile by way of MergeChange. When a read fails, DataFileProblem asks
 * the host what is wrong and words the error.
 */
#include "config/tools/wall_snapshot.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "config/tools/tool_commands.h"
#include "config/tools/tool_output.h"
#include "liner/data_files.h"
#include "platform/files/file_lock.h"
#include "platform/files/paths.h"

// The tests run from missing to not a regular file, wrong size and no permission, and the first
// that fails gives the reason. If all pass by now, the earlier failure is still reported, as an
// I/O error; the answer is kToolFileError in every case.
int DataFileProblem(std::string_view name, std::uint32_t size, std::string_view doing) {
  const std::string host = HostPath(ProgramFilePath(name));
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return ToolFileError(host, doing, errno);
  if (!S_ISREG(st.st_mode)) return ToolFileError(host, std::string(doing) + ": not a file", 0);
  if (static_cast<std::uint64_t>(st.st_size) != size)
    return ToolFileError(host,
                         std::string(doing) + ": it is " + std::to_string(st.st_size) + " bytes long, not " +
                             std::to_string(size),
                         0);
  if (access(host.c_str(), R_OK) != 0) return ToolFileError(host, doing, errno);
  return ToolFileError(host, doing, EIO);
}

namespace {

// Travels through UpdateDataFile as its context pointer: the caller's change goes in, and Read
// comes back to tell whether there was an image to work on.
struct ChangeRequest {
  DataChange Change;
  void* Context;
  bool Read = false;
};

// A file that is not whole has no image to change: it is left as it is.
bool MergeChange(std::uint8_t* image, bool imageRead, void* context) {
  auto* req = static_cast<ChangeRequest*>(context);
  // Noted even when the change is refused, so ChangeDataFile can tell an unreadable file from a
  // failed write.
  req->Read = imageRead;
  if (imageRead) req->Change(image, req->Context);
  return imageRead;
}

}  // namespace

int ChangeDataFile(std::string_view name, std::uint32_t size, DataChange change, void* context,
                   std::string_view what) {
  const std::string path = ProgramFilePath(name);
  // A file that is not whole is the sysop's to look at, never one to write
  // over: read first to say what is wrong with it (the merge leaves one that
  // turns so under the lock as it is, too).
  std::string check(size, '\0');
  // These bytes serve only as a check and are dropped. The change works on the image read under
  // the lock, because the file may have been replaced since.
  if (ReadDataFile(path, reinterpret_cast<std::uint8_t*>(check.data()), size) != DataRead::Read)
    return DataFileProblem(name, size, "cannot be read; " + std::string(what));
  ChangeRequest req{change, context};
  if (UpdateDataFile(path, size, MergeChange, &req) && req.Read) return kToolDone;
  // No image and no host error means the file was found not whole under the lock, so its state is
  // looked up; otherwise the stored error gives the reason.
  if (!req.Read && LastStoreErrno == 0) return DataFileProblem(name, size, "cannot be read; " + std::string(what));
  return ToolFileError(HostPath(path), what, LastStoreErrno);
}

namespace {

// The decoder gets a pointer into a local buffer, good only during the call. It does not run after
// a failed read, so the caller's records then keep what they held.
template <typename Decode>
int ReadWhole(std::string_view name, std::uint32_t size, Decode decode) {
  std::string bytes(size, '\0');
  auto* raw = reinterpret_cast<std::uint8_t*>(bytes.data());
  if (ReadDataFile(ProgramFilePath(name), raw, size) != DataRead::Read)
    return DataFileProblem(name, size, "cannot be read");
  decode(raw);
  return kToolDone;
}

}  // namespace

int ReadWallFile(LinerEntry* wall) {
  return ReadWhole(kWallFileName, kWallFileSize, [&](const std::uint8_t* b) { DecodeWall(b, wall); });
}

int ReadTallyFile(UserTally* table) {
  return ReadWhole(kTallyFileName, kTallyFileSize, [&](const std::uint8_t* b) { DecodeTally(b, table); });
}

int ReadStatsFile(StatsRecord& counters) {
  return ReadWhole(kStatsFileName, kStatsFileSize, [&](const std::uint8_t* b) { DecodeStats(b, counters); });
}

int ReadWallSnapshot(WallSnapshot& snap) {
  LoadConfigOrDefaults(snap.Settings, ConfigFilePath());
  if (int rc = ReadWallFile(snap.Wall)) return rc;
  if (int rc = ReadTallyFile(snap.Tally.data())) return rc;
  if (int rc = ReadStatsFile(snap.Counters)) return rc;
  // A time stamp that cannot be had is left empty and does not fail the snapshot.
  snap.WallChanged = FileChangedUtc(ProgramFilePath(kWallFileName));
  snap.TallyChanged = FileChangedUtc(ProgramFilePath(kTallyFileName));
  snap.StatsChanged = FileChangedUtc(ProgramFilePath(kStatsFileName));
  return kToolDone;
}
