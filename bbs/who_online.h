// Who's online: nodes 1 to 6 of USERON.MAR with each caller's name, group,
// line rate and activity, or for a node without a caller the wait text and
// what the node does meanwhile (SYSDOES, or a SEMAFILE.LST rule). Opened by
// the WHO macro through WhoHook; refreshes about once a second and sends an
// online message to the node of a digit key.
//
// SEMAFILE.LST (in the Marauder directory) holds one rule a line: a semaphore
// file base name ("?" is the node number), then the name, activity, group
// and rate texts shown while that file exists for a waiting node. Tokens are
// separated by blanks, tabs, commas or "="; quotes hold separators. The texts
// are the sysop's and may hold macros.
#pragma once

#include <cstdint>
#include <string>

// Unit initialisation: installs the screen in WhoHook.
void WhoInit();
// WhoHook: saves the screen, runs who's online, restores the screen.
void ShowWhoOnline();

struct WhoSlot {
  std::uint8_t Column = 0;
  std::uint8_t Row = 0;
  std::string Name;       // at most 40
  std::string Group;      // at most 40
  std::string Rate;       // at most 5
  std::string Activity;   // at most 80
  std::uint32_t Checksum = 0;  // CRC-32 of the activity as last drawn
};

// The rate text of a USERON.MAR line rate: "Local", "ISDN!" or the number.
std::string WhoRateText(std::uint32_t rate);
