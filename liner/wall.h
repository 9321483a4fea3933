// The wall: the twenty most recent lines with their authors, and its file.
//
// VORLIN.DAT is exactly 1700 bytes: 20 LinerEntry records of 85 bytes, entry
// 1 (the oldest) first, no header.
//   offset  0, 36 bytes  Author  length byte + at most 35 characters
//   offset 36, 49 bytes  Text    length byte + at most 48 characters ("@X" codes allowed)
// Bytes after a text's length are not significant; new files have them zero.
// The wall shows entry 1 on top, so the newest line is at the bottom.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/text/pstring.h"

struct LinerEntry {
  PStr<35> Author;
  PStr<48> Text;
};

inline constexpr int kWallEntries = 20;
inline constexpr std::uint32_t kLinerEntrySize = 85;
inline constexpr std::uint32_t kWallFileSize = kWallEntries * kLinerEntrySize;  // 1700
inline constexpr std::string_view kWallFileName = "VORLIN.DAT";

// Entries 1 to 20 are LinerWall[0] to LinerWall[19].
extern LinerEntry LinerWall[kWallEntries];

void DecodeWall(const std::uint8_t* bytes, LinerEntry* wall);
void EncodeWall(const LinerEntry* wall, std::uint8_t* bytes);
// The wall of a first start: "Tamrik" everywhere, two default lines at the bottom.
void DefaultWall(LinerEntry* wall);
// Drops entry 1, moves the others up one place and puts the line into entry 20.
void PushLine(LinerEntry* wall, std::string_view text, std::string_view author);

// Reads VORLIN.DAT (creating it on a first start); false when the file has
// the wrong size or cannot be created.
bool LoadWall();
// Adds the line to the wall and writes the file (merged with what other nodes
// stored meanwhile). An existing file only: a deleted file stays deleted.
// Answers whether the line is in the file; when not (no file, no lock, a full
// disk) the wall in memory still shows it, and the caller must be told.
bool StoreLine(std::string_view text, std::string_view author);
// The same read-merge-replace for any change: under the file's lock the
// file's wall becomes the wall in memory, then `change` works on it. Answers
// whether the file was written; `change` is not called when there is no file
// or no lock.
using WallChange = void (*)(LinerEntry* wall, void* context);
bool ChangeWall(WallChange change, void* context);

// Draws entries `first` to 20, entry i on row i - first + 2 (first = 2 frees
// row 21 for the inline editor).
void DrawWall(int first);
void DrawAuthors();
// Draws entry 1 to 20 again on its row, in the view on screen (texts or
// authors): the live wall's update of one row.
void DrawWallEntry(int entry);
void ToggleAuthors();
