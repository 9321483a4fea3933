// Shared data files updated by several door processes at once.
//
// A data file is never locked itself: replacing it by rename gives it a new
// inode, and a lock on the old one would protect nothing. Instead a lock file
// beside it ("<name>.LCK") is locked for the whole read-modify-write, and the
// new contents go in with ReplaceFileContents, so a process killed at any
// moment leaves either the old or the new complete file.
#pragma once

#include <string>
#include <string_view>

struct DataFileLock {
  int fd = -1;  // the open lock file, -1 when not held
};

// Takes the exclusive lock for the data file `dataPath` (through HostPath),
// with the retry rule (60 attempts, 3 ticks apart). Removes stray temporary
// files of killed writers. False (LastFileError 5) when the lock stays taken.
bool LockDataFile(DataFileLock& lock, std::string_view dataPath);
void UnlockDataFile(DataFileLock& lock);

// Writes `data` to a temporary file in the same directory, flushes it to the
// disk and renames it over `path`. False with LastFileError set on failure; the
// old file is then untouched.
bool ReplaceFileContents(std::string_view path, std::string_view data);
