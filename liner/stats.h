// The door-wide counters, VORLIN.STT (exactly 6 bytes, little-endian):
//   offset 0  Calls        runs of the door that passed start-up
//   offset 2  Lines        lines stored
//   offset 4  WriterCalls  runs in which at least one line was stored
// All three wrap at 65536. A new file holds 1, 1, 1.
#pragma once

#include <cstdint>
#include <string_view>

struct StatsRecord {
  std::uint16_t Calls = 0;
  std::uint16_t Lines = 0;
  std::uint16_t WriterCalls = 0;
};

inline constexpr std::uint32_t kStatsFileSize = 6;
inline constexpr std::string_view kStatsFileName = "VORLIN.STT";

// The counters as this run shows them: the file's values at start-up plus
// this run's own counts.
extern StatsRecord Stats;

void DecodeStats(const std::uint8_t* bytes, StatsRecord& s);
void EncodeStats(const StatsRecord& s, std::uint8_t* bytes);
// WriterCalls as a percentage of Calls, rounded with halves up (1 of 8 is
// 13); 0 when Calls is 0.
int WriterShare(std::uint16_t calls, std::uint16_t writerCalls);

// Reads VORLIN.STT, creating it on a first start.
bool LoadStats();
// This run's call (added at start-up) and its stored line.
void CountCall();
void CountStoredLine();
// Lines that came from other boards: added to the file's Lines at once (also
// when no door runs: the mail event's import) and to the figures in memory.
bool CountRemoteLines(std::uint16_t lines);
// Adds this run's counts (one call, its lines, one writer call when
// LinesThisCall is above 0) to the file's current values.
void SaveStats();
void DrawStats();
