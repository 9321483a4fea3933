// Screen snapshots: the local screen saved to a small "@" code file before an
// interruption and replayed through the output engine afterwards. Level n is
// the file SnapshotDir + node + "_" + the first six characters of the
// program's base name, upper-cased as DOS had it, + ".G" + n (1_VORLIN.G1).
// The format and what it takes to bring a screen back exactly are described
// in snapshots.cpp.
#pragma once

#include <cstdint>
#include <string_view>

void SaveScreen();
void RestoreScreen();
void DiscardScreen();
bool WriteSnapshotFile(std::string_view path, const std::uint8_t* cells, std::uint8_t cursorColumn,
                       std::uint8_t cursorRow, bool clearFirst);
// Deletes every outstanding snapshot file, newest first (exit work).
void DeleteAllSnapshots();
// Deletes the level files of this node and program that a run killed before
// its exit work left behind (at the start of a session, no level open).
void RemoveStaleSnapshots();
