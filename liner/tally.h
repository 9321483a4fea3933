// The user tally: how many lines each author has stored, and the top-ten
// panel drawn from it.
//
// VORLIN.USR is exactly 64600 bytes: 1700 UserTally slots of 38 bytes, no header.
//   offset  0, 36 bytes  Name   length byte + at most 35 characters; empty = free slot
//   offset 36,  2 bytes  Lines  unsigned 16 bits, little-endian
// The used slots are slots 1 to n without a gap, ordered by Lines, largest
// first; of two equal counts the one that reached it first stays above.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/pstring.h"

struct UserTally {
  PStr<35> Name;
  std::uint16_t Lines = 0;
};

inline constexpr int kTallySlots = 1700;
inline constexpr std::uint32_t kTallySlotSize = 38;
inline constexpr std::uint32_t kTallyFileSize = kTallySlots * kTallySlotSize;  // 64600
inline constexpr std::string_view kTallyFileName = "VORLIN.USR";

// The table, taken from the heap by LoadUsers and given back by ReleaseUsers
// (nullptr outside that time). Slot 1 is UserTable[0].
extern UserTally* UserTable;

void DecodeTally(const std::uint8_t* bytes, UserTally* table);
void EncodeTally(const UserTally* table, std::uint8_t* bytes);
// Number of used slots: those before the first free one.
int TallyUsed(const UserTally* table);
// Adds one line for `name` (names compared in upper case, nothing trimmed):
// to the first slot of that name, else to a new slot at the end. False, with
// the table unchanged, when the name is new and all slots are in use (or the
// name is empty, which would read as a free slot).
bool TallyAdd(UserTally* table, std::string_view name, std::uint16_t lines = 1);
// Bubble passes that move larger counts up; equal counts keep their order.
void SortTally(UserTally* table);
// Upper case for a to z, then every capital I back to a small i.
std::string TallyEliteCase(std::string_view name);

// Takes the table and reads VORLIN.USR (creating it on a first start; a
// failed creation ends the program with exit code 10).
bool LoadUsers();
// Counts a stored line for the author and writes the file (merged with the
// other nodes' counts).
void CountLine(std::string_view name);
// Several authors' lines at once, in one update of the file (lines that came
// from other boards). Works on the file alone when the table is not loaded.
struct TallyCount {
  std::string Name;
  std::uint16_t Lines = 0;
};
bool CountLines(const std::vector<TallyCount>& counts);
void ReleaseUsers();
void DrawTopTen();
// Place 1 to 10 drawn again from the table (the live wall's update of one row).
void DrawTopTenPlace(int place);
// The columns (1 to 80) of its row that a place showing `slot` covers; what
// an earlier drawing covered beyond them is the live wall's to blank.
std::bitset<81> TopTenPlaceColumns(int place, const UserTally& slot);
