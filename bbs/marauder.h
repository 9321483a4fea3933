// The Marauder interface: the BBS's directory, its node-status file
// USERON.MAR and the small per-node text files kept in the Marauder manner.
//
// USERON.MAR holds one 168-byte record per node, node 1 first (node n at
// (n - 1) x 168). The door reads four fields:
//   0    string <= 40   name of the user on the node; empty = nobody online
//   41   string <= 40   the user's group
//   150  32-bit         the user's line rate in bits per second
//   158  bit set        bit 6 (40h): the user does not want to be disturbed
//
// Per-node files are named by the node file name rule ("?" becomes the node
// number; a name without an extension gets "." and the number) and live in
// the current directory: USERDOES (what the user does), SYSDOES (what a node
// does while nobody is online) and the semaphore files of SEMAFILE.LST.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::size_t kMarauderStatusSize = 168;

struct MarauderStatusRecord {
  std::array<std::uint8_t, kMarauderStatusSize> Raw{};

  std::string Name() const;        // offset 0
  std::string Group() const;       // offset 41
  std::uint32_t LineRate() const;  // offset 150
  bool DoNotDisturb() const { return (Raw[158] & 0x40) != 0; }
};

// The Marauder directory with a trailing separator, in the normalised DOS
// form ("D:\BBS\"); the door's own directory when MARAUDER is unset.
extern std::string MarauderDir;
// The text before " - " of the last activity set with one (at most 40).
extern std::string MarauderActivityPrefix;

// Unit initialisation: the Marauder directory from the MARAUDER setting.
void MarauderInit();

// The node's record; false for node 0, a missing file or a node beyond its end.
bool MarauderNodeStatus(std::uint8_t node, MarauderStatusRecord& record);

std::string MarauderNodeFileName(std::string_view base, std::uint8_t node);
bool MarauderNodeFileExists(std::string_view base, std::uint8_t node);
std::string MarauderReadNodeFile(std::string_view base, std::uint8_t node);
void MarauderWriteNodeFile(std::string_view base, std::uint8_t node, std::string_view text);
void MarauderDeleteNodeFile(std::string_view base, std::uint8_t node);

// The session node's USERDOES file, with the Marauder activity prefix.
void MarauderSetActivity(std::string_view text);
std::string MarauderGetActivity();
