// Screen snapshots: the local screen saved to a small "@" code file before an
// interruption and replayed through the output engine afterwards.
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
