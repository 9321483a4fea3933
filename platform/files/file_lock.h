// Shared data files updated by several door processes at once.
//
// A data file is never locked itself: replacing it by rename gives it a new
// inode, and a lock on the old one would protect nothing. Instead a lock file
// beside it ("<name>.LCK") is locked for the whole read-modify-write, and the
// new contents go in with ReplaceFileContents, so a process killed at any
// moment leaves either the old or the new complete file.
//
// A data file that is a symbolic link (one wall shared by several door
// directories) is worked on where the link leads: the lock file and the
// temporary file stand beside the real file, and the link stays a link.
// Where that directory cannot take new files but the data file is writable,
// the lock is taken on the data file itself and the new contents are written
// over the old in place, in one write of the same size.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct DataFileLock {
  int fd = -1;  // the open lock file (or the data file itself), -1 when not held
};

// The host's errno of the last failure of LockDataFile, ReplaceFileContents or
// CreateNewFile (0 after a success), for the sysop's report.
extern int LastStoreErrno;

// Where `path` (through HostPath) really is: symbolic links followed, also
// one that leads to a file not there yet.
std::string ResolvedDataPath(std::string_view path);

// Takes the exclusive lock for the data file `dataPath` (through HostPath),
// with the retry rule (60 attempts, 3 ticks apart). False (LastFileError 5)
// when the lock stays taken.
bool LockDataFile(DataFileLock& lock, std::string_view dataPath);
void UnlockDataFile(DataFileLock& lock);

// Removes the temporary files ("<name>.<pid>-<n>.TMP") that writers of
// `dataPath` left when they were killed: those whose pid no running process
// has, or has only since after the file was last written. Safe without the
// lock: a file whose writer is gone is renamed by nobody.
void RemoveDeadWritersTemps(std::string_view dataPath);
// The same for several data files, with one scan of each directory they are in.
void RemoveDeadWritersTemps(const std::vector<std::string_view>& dataPaths);

// Writes `data` to a temporary file in the same directory, flushes it to the
// disk and renames it over `path`. False with LastFileError set on failure; the
// old file is then untouched (a full disk, a file-size limit) and no temporary
// file stays. In a directory that takes no new files, and in a sticky one
// (mode 1777) where another user's file cannot be renamed over, an existing
// file that may be written is overwritten in place instead. Temporary files of dead writers of `path` go
// first. Not `durable`: the rename alone makes it atomic for other processes,
// without waiting for the disk (a status file that only matters while the
// machine runs).
bool ReplaceFileContents(std::string_view path, std::string_view data, bool durable = true);

// Creates `path` with `data` under its lock when it is still missing, complete
// or not at all: any number of first starts at once each either create the
// file or find the one another made (Exists).
enum class CreateOutcome : std::uint8_t { Created, Exists, Failed };
CreateOutcome CreateNewFile(std::string_view path, std::string_view data);
