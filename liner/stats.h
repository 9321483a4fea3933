// The door-wide counters, VORLIN.STT (exactly 6 bytes, little-endian):
//   offset 0  Calls        runs of the door that passed start-up
//   offset 2  Lines        lines stored
//   offset 4  WriterCalls  runs in which at least one line was stored
// All three wrap at 65536. A new file holds 1, 1, 1.
#pragma once

#include <bitset>
#include <cstdint>
#include <string_view>

struct StatsRecord {
  std::uint16_t Calls = 0;
  std::uint16_t Lines = 0;
  std::uint16_t WriterCalls = 0;
};

inline constexpr std::uint32_t kStatsFileSize = 6;
inline constexpr std::string_view kStatsFileName = "VORLIN.STT";

// The counters as this run shows them: the file's values as last read or
// written, plus this run's counts that are not in the file yet.
extern StatsRecord Stats;

void DecodeStats(const std::uint8_t* bytes, StatsRecord& s);
void EncodeStats(const StatsRecord& s, std::uint8_t* bytes);
// WriterCalls as a percentage of Calls, rounded with halves up (1 of 8 is
// 13); 0 when Calls is 0.
int WriterShare(std::uint16_t calls, std::uint16_t writerCalls);

// Reads VORLIN.STT, creating it on a first start; this run's counts start
// at nothing.
bool LoadStats();
// This run's call (at start-up) and a stored line (with this run's writer
// call on its first line): each added to VORLIN.STT at once, under its lock,
// as a change to what the file holds, so that other nodes' changes since
// stay in. A count the file did not take waits for the next write.
void CountCall();
// CountCall in two steps, for the start: the call in the figures at once,
// in the file once the wall screen is out (its write waits for the disk).
void NoteCall();
void WriteNotedCall();
void CountStoredLine();
// Lines that came from other boards: added to the file's Lines at once (also
// when no door runs: the mail event's import) and to the figures in memory.
bool CountRemoteLines(std::uint16_t lines);
// The quit sequence: writes what a failed write left over (and the writer
// call of a run whose lines were counted without CountStoredLine); nothing is
// added twice.
void SaveStats();
// VORLIN.STT as read again (another node changed it): Stats becomes the
// file's counters plus what this run has not written yet.
void TakeStatsFile(const std::uint8_t* bytes);
// The line figure ends in column 78 of row 19, the writers' share in column
// 56 of row 20 (its percent sign, if any, is VORLIN.ANS's).
inline constexpr int kLineFigureEnd = 78;
inline constexpr std::uint8_t kLineFigureRow = 19;
inline constexpr int kShareFigureEnd = 56;
inline constexpr std::uint8_t kShareFigureRow = 20;
void DrawStats();
void DrawLineFigure();
void DrawShareFigure();
// The columns a figure of `value` ending in `lastColumn` covers.
std::bitset<81> FigureColumns(int lastColumn, std::int32_t value);
